#!/usr/bin/env python3
"""An independent model of zelkor's --svg preview, for making the expected preview of a fixture.

It is written from the rules (tests/svgout/README.md for the picture; the conversion rules for
the records: line reading, the class slots, coordinates, circles, the label template and the
closing point) and shares no code with the program. It knows only the OpenAir lines that the
fixtures use (AC, AN, AL, AH, DP, V X=, DC and comment lines) and stops on any other.

    python3 svg_model.py FIXTURE.txt > FIXTURE.svg
    python3 svg_model.py --probes FIXTURE.txt    # pixels for the browser test
"""

import math
import sys

VERSION = "0.3c"

# The conversion's constants, as the conversion rules give them.
DEG_TO_RAD = 3.1415927 / 180
METRE_DEG = 3.14159265 / 180
DEG_LAT_PER_METRE = 1 / (6371000 * METRE_DEG)
STEPS_PER_TURN = 100
NAUTICAL_MILE_M = 1852.0

# The picture's constants, as tests/svgout/README.md gives them.
WIDTH = 1600
MAX_HEIGHT = 1600
MARGIN = 48
EMPTY_HEIGHT = 800
MIN_SPAN = 0.01
METRES_PER_DEGREE = 6371000.0 * math.pi / 180.0

CATEGORIES = [  # word, title, colour, classes
    ("prohibited", "Prohibited (P, GP)", "#990000", ["P", "GP"]),
    ("restricted", "Restricted (R)", "#dd1111", ["R"]),
    ("danger", "Danger (Q)", "#ee6622", ["Q"]),
    ("ctr", "Control zone (CTR)", "#0b3d91", ["CTR"]),
    ("tma", "Control area (TMA, CTA)", "#1f6fd1", ["TMA", "CTA"]),
    ("controlled", "Controlled (A to E)", "#5b9be6", ["A", "B", "C", "D", "E"]),
    ("gliding", "Gliding (W, GS, GSEC)", "#2e8b3a", ["W", "GS", "GSEC"]),
    ("mandatory", "Radio or transponder (RMZ, TMZ)", "#6f7f8f", ["RMZ", "TMZ"]),
    ("uncontrolled", "Uncontrolled (F, G)", "#7fae3e", ["F", "G"]),
    ("fir", "Flight information (FIR)", "#555555", ["FIR"]),
    ("other", "Other", "#909090", []),
]

STYLE = (
    "<style>\n"
    ".background{fill:#f6f8fa}\n"
    ".graticule line{stroke:#c5ccd3;stroke-width:1}\n"
    ".graticule text{font:11px sans-serif;fill:#5f6b76}\n"
    ".graticule .longitude{text-anchor:middle}\n"
    ".airspace{stroke-width:1.5;fill-opacity:0.15;stroke-linejoin:round;vector-effect:non-scaling-stroke}\n"
    ".names text{font:12px sans-serif;fill:#1d2429;text-anchor:middle;"
    "paint-order:stroke;stroke:#f6f8fa;stroke-width:3;stroke-linejoin:round}\n"
    ".scale path{fill:none;stroke:#1d2429;stroke-width:2}\n"
    ".scale text,.legend text{font:12px sans-serif;fill:#1d2429}\n"
    ".legend-box{fill:#ffffff;fill-opacity:0.85;stroke:#c5ccd3}\n"
    ".swatch{stroke-width:1.5;fill-opacity:0.15}\n"
)


def f5(x):
    return "%.5f" % x


# ---- the records -----------------------------------------------------------------------------

def lines_of(data):
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    lines, i, start = [], 0, 0
    while i < len(data):
        if data[i] in (10, 13):
            lines.append(data[start:i])
            i += 2 if data[i] == 13 and data[i + 1:i + 2] == b"\n" else 1
            start = i
        else:
            i += 1
    if start < len(data):
        lines.append(data[start:])
    return lines


def atof(text):
    text = text.lstrip()
    best = 0.0
    for end in range(1, len(text) + 1):
        try:
            best = float(text[:end])
        except ValueError:
            pass
    return best


def coordinate(text):
    """D:M:S H D:M:S H, as the coordinate rules read it (the form the fixtures use)."""
    parts = text.split()
    if len(parts) != 4:
        sys.exit("svg_model: coordinate form not modelled: %r" % text)
    values = []
    for dms, hemisphere, negative in ((parts[0], parts[1], "Ss"), (parts[2], parts[3], "Ww")):
        d, m, s = (atof(p) for p in dms.split(":"))
        sign = -1.0 if hemisphere[0] in negative else 1.0
        values.append(((s * 0.0002777777777777778 + m * 0.016666666666666666) + d) * sign)
    return values[0], values[1]


def circle(centre, radius_m):
    lat_c, lon_c = centre
    k = math.cos(lat_c * DEG_TO_RAD) * 6371000 * METRE_DEG
    points = []
    for i in range(STEPS_PER_TURN + 1):
        theta = 360.0 if i == STEPS_PER_TURN else (i / float(STEPS_PER_TURN)) * 360
        points.append((math.sin(theta * DEG_TO_RAD) * radius_m * DEG_LAT_PER_METRE + lat_c,
                       math.cos(theta * DEG_TO_RAD) * radius_m / k + lon_c))
    return points


def records_of(data, template="c l - n"):
    """(label bytes, class bytes, points with the closing one) for every record with a point."""
    out = []
    pending_class = current_class = b""
    class_shift = False
    record = None
    centre = (0.0, 0.0)

    def finish(rec, klass):
        if not rec["points"]:
            return
        fields = {"c": klass.rstrip(b" "), "l": rec["low"].rstrip(b" "), "h": rec["high"].rstrip(b" "),
                  "n": rec["name"].rstrip(b" "), "#": b""}
        label = b""
        for ch in template:
            label += fields.get(ch.lower(), ch.encode("latin-1"))
        out.append((label, klass.rstrip(b" "), rec["points"] + [rec["points"][0]]))

    for line in lines_of(data):
        keyword = line.split(b" ")[0].split(b"\t")[0]
        value = line[3:]
        if keyword == b"*" or line == b"":
            continue
        if keyword == b"AC":
            if class_shift:
                class_shift = False
                current_class = pending_class
            pending_class = value
        elif keyword == b"AN":
            if record is not None:
                finish(record, current_class)
            record = {"name": value, "low": b"", "high": b"", "points": []}
            class_shift = True
        elif keyword == b"AL":
            record["low"] = value
        elif keyword == b"AH":
            record["high"] = value
        elif keyword == b"DP":
            record["points"].append(coordinate(value.decode("ascii")))
        elif keyword == b"V" and line[2:4] == b"X=":
            centre = coordinate(line[4:].decode("ascii"))
        elif keyword == b"DC":
            record["points"].extend(circle(centre, atof(value.decode("ascii")) * NAUTICAL_MILE_M))
        else:
            sys.exit("svg_model: line not modelled: %r" % line)
    if record is not None:
        finish(record, pending_class)
    return out


# ---- the picture -----------------------------------------------------------------------------

def label_text(label):
    text = ""
    for ch in label.decode("cp1250", errors="replace"):
        if ord(ch) < 0x20 or ord(ch) == 0x7F:
            ch = "\ufffd"
        text += {"&": "&amp;", "<": "&lt;", ">": "&gt;"}.get(ch, ch)
    return text


def category_of(klass):
    name = klass.decode("latin-1").strip(" \t").upper()
    for index, (_, _, _, classes) in enumerate(CATEGORIES):
        if name in classes:
            return index
    return len(CATEGORIES) - 1


def bounds_of(points):
    lats = [p[0] for p in points]
    lons = [p[1] for p in points]
    return min(lats), max(lats), min(lons), max(lons)


def projection(bounds):
    if bounds is None:
        return 1.0, 1.0, 0.0, 0.0, EMPTY_HEIGHT
    south, north, west, east = bounds
    m = (south + north) / 2.0
    k = math.cos(m * (math.pi / 180.0))
    x_span = max((east - west) * k, MIN_SPAN)
    y_span = max(north - south, MIN_SPAN)
    d = min(float(WIDTH - 2 * MARGIN) / x_span, float(MAX_HEIGHT - 2 * MARGIN) / y_span)
    a = d * k
    h = math.ceil(y_span * d) + 2 * MARGIN
    e = WIDTH / 2.0 - (west + east) / 2.0 * a
    f = h / 2.0 + m * d
    return a, d, e, f, h


def angle(minutes, positive, negative):
    whole = abs(minutes)
    text = "%d\u00b0" % (whole // 60)
    if whole % 60:
        text += "%02d\u2032" % (whole % 60)
    if minutes > 0:
        text += positive
    elif minutes < 0:
        text += negative
    return text


def line_range(low, high, limit, step):
    low, high = max(low, -limit), min(high, limit)
    if low > high:
        return range(0)
    return range(math.ceil(low * 60.0 / step), math.floor(high * 60.0 / step) + 1)


def graticule(a, d, e, f, h):
    west, east = (0.0 - e) / a, (WIDTH - e) / a
    south, north = (f - h) / d, f / d
    step = 3600
    for candidate in (1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600):
        if len(line_range(west, east, 180.0, candidate)) <= 12 and len(line_range(south, north, 90.0, candidate)) <= 12:
            step = candidate
            break
    out = ""
    for k in line_range(west, east, 180.0, step):
        x = a * (k * step / 60.0) + e
        out += '<line x1="%s" y1="0" x2="%s" y2="%d"/>\n' % (f5(x), f5(x), h)
        if MARGIN <= x <= WIDTH - MARGIN:
            out += '<text class="longitude" x="%s" y="30">%s</text>\n' % (f5(x), angle(k * step, "E", "W"))
    for k in line_range(south, north, 90.0, step):
        y = f - d * (k * step / 60.0)
        out += '<line x1="0" y1="%s" x2="1600" y2="%s"/>\n' % (f5(y), f5(y))
        if MARGIN <= y <= h - MARGIN:
            out += '<text x="6" y="%s">%s</text>\n' % (f5(y - 4.0), angle(k * step, "N", "S"))
    return out


def scale_bar(d, h):
    px_per_metre = d / METRES_PER_DEGREE
    length = 10
    for power in [10 ** n for n in range(1, 8)]:
        for mantissa in (1, 2, 5):
            if mantissa * power <= 50000000 and mantissa * power * px_per_metre <= (WIDTH - 2 * MARGIN) / 4.0:
                length = mantissa * power
    end = MARGIN + length * px_per_metre
    text = "%d km" % (length // 1000) if length >= 1000 else "%d m" % length
    return ('<g class="scale">\n<path d="M48,%dV%dH%sV%d"/>\n<text x="%s" y="%d">%s</text>\n</g>\n'
            % (h - 26, h - 20, f5(end), h - 26, f5(end + 8.0), h - 16, text))


def legend(counts):
    present = [i for i, n in enumerate(counts) if n]
    out = '<g class="legend">\n<rect class="legend-box" x="1252" y="48" width="300" height="%d"/>\n' % (
        12 + 20 * max(len(present), 1))
    if not present:
        out += '<text x="1262" y="66">No airspace</text>\n'
    for row, i in enumerate(present):
        word, title = CATEGORIES[i][0], CATEGORIES[i][1]
        out += '<rect class="swatch %s" x="1262" y="%d" width="14" height="14"/>\n' % (word, 54 + 20 * row)
        out += '<text x="1284" y="%d">%s: %d</text>\n' % (66 + 20 * row, title, counts[i])
    return out + "</g>\n"


def names(records, a, d, e, f, h):
    columns, rows = 200, math.ceil(h / 8)
    covered = set()
    out = ""
    for label, _, points in records:
        if not label:
            continue
        south, north, west, east = bounds_of(points)
        cx = a * ((west + east) / 2.0) + e
        cy = f - d * ((south + north) / 2.0)
        width = len(label) * (0.6 * 12.0)
        if width > (east - west) * a or 24.0 > (north - south) * d:
            continue

        def cell(px, cells):
            return int(min(max(math.floor(px / 8), 0), cells - 1))
        box = {(r, c) for r in range(cell(cy - 9.0, rows), cell(cy + 9.0, rows) + 1)
               for c in range(cell(cx - width / 2.0, columns), cell(cx + width / 2.0, columns) + 1)}
        if box & covered:
            continue
        covered |= box
        out += '<text x="%s" y="%s">%s</text>\n' % (f5(cx), f5(cy + 4.0), label_text(label))
    return out


def preview(records):
    every = [p for _, _, points in records for p in points]
    a, d, e, f, h = projection(bounds_of(every) if every else None)
    counts = [0] * len(CATEGORIES)
    size = ' width="1600" height="%d" viewBox="0 0 1600 %d"' % (h, h)
    transform = ' transform="matrix(%s,0,0,%s,%s,%s)"' % (f5(a), f5(-d), f5(e), f5(f))
    out = '<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg"'
    out += size.ljust(64) + ">\n"
    out += "<title>Airspaces written by zelkor %s</title>\n" % VERSION
    out += STYLE + "".join(".%s{stroke:%s;fill:%s}\n" % (w, c, c) for w, _, c, _ in CATEGORIES) + "</style>\n"
    out += '<rect class="background" width="100%" height="100%"/>\n<use href="#graticule"/>\n'
    out += '<g class="airspaces"' + transform.ljust(128) + ">\n"
    for label, klass, points in records:
        category = category_of(klass)
        counts[category] += 1
        d_text = "M" + " ".join("%s,%s" % (f5(lon), f5(lat)) for lat, lon in points) + "Z"
        out += '<path class="airspace %s" d="%s"><title>%s</title></path>\n' % (
            CATEGORIES[category][0], d_text, label_text(label))
    out += '</g>\n<g class="names">\n' + (names(records, a, d, e, f, h) if every else "") + "</g>\n"
    out += '<defs>\n<g id="graticule" class="graticule">\n' + (graticule(a, d, e, f, h) if every else "")
    out += "</g>\n</defs>\n"
    if every:
        out += scale_bar(d, h)
    out += legend(counts) + "</svg>\n"
    return out, (a, d, e, f, h)


def probes(records, transform):
    """The pixels of the first outline's four edges, at their middles, with where the edge lies
    within its pixel (0.5: through the pixel's centre, which a 1.5 px line covers whole), and
    where the outlines lie on the canvas."""
    a, d, e, f, h = transform
    _, _, points = records[0]
    south, north, west, east = bounds_of(points)
    middle_x, middle_y = a * (west + east) / 2.0 + e, f - d * (south + north) / 2.0
    for name, x, y in (("west", a * west + e, middle_y), ("east", a * east + e, middle_y),
                       ("north", middle_x, f - d * north), ("south", middle_x, f - d * south)):
        print("%s edge: pixel %d %d (x %.3f, y %.3f)" % (name, math.floor(x), math.floor(y), x, y))
    every = [p for _, _, pts in records for p in pts]
    s, n, w, east = bounds_of(every)
    print("canvas 1600 x %d; outlines within x %.1f..%.1f, y %.1f..%.1f" % (
        h, a * w + e, a * east + e, f - d * n, f - d * s))


def main(argv):
    show_probes = argv[1:2] == ["--probes"]
    path = argv[2] if show_probes else argv[1]
    with open(path, "rb") as source:
        records = records_of(source.read())
    text, transform = preview(records)
    if show_probes:
        probes(records, transform)
    else:
        sys.stdout.buffer.write(text.encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv)
