"""RFC 7946's rules for the GeoJSON file, its property schema, the map's blocks, and how GDAL
counts the features of a file: shared by the fixture's check and the corpus's."""
import json
import re
import subprocess

PROPERTIES = ["name", "class", "type", "frequency", "callsign", "transponderCode", "id",
              "lowerCeiling", "upperCeiling", "group", "label", "source"]
GROUP_NAMES = {"prohibited", "restricted", "danger", "control zone", "control area", "controlled", "gliding",
               "radio or transponder", "uncontrolled", "flight information", "other"}
UNITS = {"FT", "M", "FL"}
DATUMS = {"GND", "MSL", "STD"}
FIVE_DECIMALS = re.compile(r"-?\d+\.\d{5}$")
COORDINATES = re.compile(r'"coordinates":(\[[-0-9.,\[\]]*\])')


def ring_area(ring):
    """Twice the signed area in degrees: positive when the ring runs counter-clockwise."""
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(ring, ring[1:]))


def check_position(p, problems):
    if len(p) != 2 or not -180 <= p[0] <= 180 or not -90 <= p[1] <= 90:
        problems.append(f"position {p} is no [longitude, latitude]")


def check_line(line, problems):
    for p in line:
        check_position(p, problems)
    for a, b in zip(line, line[1:]):
        # RFC 7946 3.1.9: no edge goes round the back of the globe.
        if abs(a[0] - b[0]) > 180:
            problems.append(f"edge {a} to {b} crosses the antimeridian")


def check_polygon(polygon, problems):
    for ring in polygon:
        check_line(ring, problems)
        if len(ring) < 4 or ring[0] != ring[-1]:
            problems.append(f"ring of {len(ring)} positions is not closed")
        elif ring_area(ring) <= 0:
            problems.append(f"outer ring starting at {ring[0]} runs clockwise")


def check_ceiling(value, problems):
    if value is None:
        return
    if set(value) != {"value", "unit", "referenceDatum"} or not isinstance(value["value"], (int, float)) or \
            value["unit"] not in UNITS or value["referenceDatum"] not in DATUMS:
        problems.append(f"ceiling {value} is not of the schema")


def check_properties(p, problems):
    if list(p) != PROPERTIES:
        problems.append(f"properties {list(p)}, expected {PROPERTIES}")
        return
    for key in ("name", "class", "type", "callsign", "transponderCode", "id"):
        if p[key] is not None and (not isinstance(p[key], str) or not p[key]):
            problems.append(f"{key} {p[key]!r} is neither a text nor null")
    f = p["frequency"]
    if f is not None and (set(f) != {"value", "name"} or not isinstance(f["value"], str) or
                          (f["name"] is not None and f["name"] != p["callsign"])):
        problems.append(f"frequency {f} is not of the schema")
    check_ceiling(p["lowerCeiling"], problems)
    check_ceiling(p["upperCeiling"], problems)
    if p["group"] not in GROUP_NAMES:
        problems.append(f"group {p['group']!r} is none of the README's")
    if not isinstance(p["label"], str):
        problems.append(f"label {p['label']!r} is no text")
    if not re.fullmatch(r".+:[1-9][0-9]*", p["source"] or ""):
        problems.append(f"source {p['source']!r} is no FILE:LINE")


def check_collection(text):
    """The problems of a GeoJSON text, as messages."""
    problems = []
    for numbers in COORDINATES.findall(text):
        for number in re.findall(r"[-0-9.]+", numbers):
            if not FIVE_DECIMALS.match(number):
                problems.append(f"coordinate {number} has not five decimals")
                break
    data = json.loads(text)
    if data.get("type") != "FeatureCollection" or set(data) != {"type", "features"}:
        problems.append("not a FeatureCollection")
        return problems
    for feature in data["features"]:
        if feature.get("type") != "Feature" or set(feature) != {"type", "properties", "geometry"}:
            problems.append("not a Feature")
            continue
        check_properties(feature["properties"], problems)
        g = feature["geometry"]
        kind, c = g["type"], g["coordinates"]
        if kind == "Point":
            check_position(c, problems)
        elif kind == "LineString":
            check_line(c, problems)
            if len(c) != 2 or c[0] == c[1]:
                problems.append("a LineString of other than two distinct points")
        elif kind == "MultiLineString":
            for line in c:
                check_line(line, problems)
        elif kind == "Polygon":
            check_polygon(c, problems)
        elif kind == "MultiPolygon":
            check_polygon_sides(c, problems)
        else:
            problems.append(f"geometry {kind}")
    return problems


def check_polygon_sides(polygons, problems):
    """RFC 7946 3.1.9: each polygon on one side of the antimeridian, the sides meeting on it."""
    if len(polygons) < 2:
        problems.append("a MultiPolygon of one polygon")
    for polygon in polygons:
        check_polygon(polygon, problems)
        longitudes = [p[0] for ring in polygon for p in ring]
        if not (all(x >= 0 for x in longitudes) or all(x <= 0 for x in longitudes)):
            problems.append("a polygon on both sides of the antimeridian")
        if not any(abs(x) == 180 for x in longitudes):
            problems.append("a polygon of a cut outline that does not reach the antimeridian")


def map_blocks(path):
    """The map's records: (label, [piece, ...]), each piece a list of [longitude, latitude]. A
    record's pieces are consecutive blocks of the same label when the later ones start on 180."""
    records = []
    label = None
    for line in open(path, encoding="cp1250", newline="").read().split("\r\n"):
        if line.startswith("Label="):
            label = line[len("Label="):]
        elif line.startswith("Data0="):
            pairs = re.findall(r"\(([-0-9.]+),([-0-9.]+)\)", line)
            piece = [[float(lon), float(lat)] for lat, lon in pairs]
            starts_on_meridian = abs(piece[0][0]) == 180
            if records and records[-1][0] == label and starts_on_meridian and abs(records[-1][1][-1][-1][0]) == 180:
                records[-1][1].append(piece)
            else:
                records.append((label, [piece]))
    return records


def edges(line):
    return {tuple(sorted((tuple(a), tuple(b)))) for a, b in zip(line, line[1:]) if a != b}


def same_outline(geometry, pieces):
    """The feature draws the map's outline: the same points in the same order or the reverse, and
    for a cut outline the same edges, less those along the meridian that close each side."""
    kind, c = geometry["type"], geometry["coordinates"]
    if kind == "Polygon":
        ring = c[0]
        return len(pieces) == 1 and (ring == pieces[0] or ring == pieces[0][::-1])
    if kind == "LineString":
        points = {tuple(p) for p in pieces[0]}
        return len(pieces) == 1 and {tuple(p) for p in c} == points
    if kind == "Point":
        return tuple(c) in {tuple(p) for p in pieces[0]}
    if kind == "MultiPolygon":
        drawn = set()
        for polygon in c:
            drawn |= {e for e in edges(polygon[0]) if not (abs(e[0][0]) == 180 and e[0][0] == e[1][0])}
        mapped = set()
        for piece in pieces:
            mapped |= edges(piece)
        return drawn == mapped
    return True


def ogr_feature_count(path):
    """The features GDAL reads in the file, summed over its layers."""
    out = subprocess.run(["ogrinfo", "-ro", "-al", "-so", path], capture_output=True, text=True).stdout
    return sum(int(n) for n in re.findall(r"^Feature Count: (\d+)", out, re.M))
