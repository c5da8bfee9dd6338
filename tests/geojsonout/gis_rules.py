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


MERIDIAN = 179.99999  # a piece may end on a point that prints like its crossing of 180 degrees


def check_geometry(g, problems):
    kind, c = g["type"], g.get("coordinates")
    if kind == "Point":
        check_position(c, problems)
    elif kind == "MultiPoint":
        for p in c:
            check_position(p, problems)
    elif kind == "LineString":
        check_line(c, problems)
        if len(c) < 2 or c[0] == c[1]:
            problems.append("a LineString of fewer than two distinct points")
    elif kind == "MultiLineString":
        for line in c:
            check_line(line, problems)
    elif kind == "Polygon":
        check_polygon(c, problems)
    elif kind == "MultiPolygon":
        for polygon in c:
            check_polygon(polygon, problems)
            longitudes = [p[0] for ring in polygon for p in ring]
            # RFC 7946 3.1.9: a polygon that meets the antimeridian lies on one side of it.
            if any(abs(x) >= MERIDIAN for x in longitudes) and not (all(x >= 0 for x in longitudes) or all(x <= 0 for x in longitudes)):
                problems.append("a polygon on both sides of the antimeridian")
    elif kind == "GeometryCollection":
        for part in g["geometries"]:
            check_geometry(part, problems)
    else:
        problems.append(f"geometry {kind}")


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
        check_geometry(feature["geometry"], problems)
    return problems


def map_blocks(path):
    """The map's blocks, in order: (label, [[longitude, latitude], ...])."""
    blocks = []
    label = None
    for line in open(path, encoding="cp1250", newline="").read().split("\r\n"):
        if line.startswith("Label="):
            label = line[len("Label="):]
        elif line.startswith("Data0="):
            pairs = re.findall(r"\(([-0-9.]+),([-0-9.]+)\)", line)
            blocks.append((label, [[float(lon), float(lat)] for lat, lon in pairs]))
    return blocks


def edges(line):
    return {tuple(sorted((tuple(a), tuple(b)))) for a, b in zip(line, line[1:]) if a != b}


def on_meridian_edge(e):
    return abs(e[0][0]) >= MERIDIAN and abs(e[1][0]) >= MERIDIAN and (e[0][0] > 0) == (e[1][0] > 0)


def geometry_edges(g):
    """The edges a geometry draws, less those along the meridian that close a side."""
    kind, c = g["type"], g.get("coordinates")
    lines = {"Point": [], "MultiPoint": [], "LineString": [c], "MultiLineString": c,
             "Polygon": c, "MultiPolygon": [ring for polygon in c for ring in polygon] if kind == "MultiPolygon" else []}
    if kind == "GeometryCollection":
        found = set()
        for part in g["geometries"]:
            found |= geometry_edges(part)
        return found
    found = set()
    for line in lines[kind]:
        found |= edges(line)
    return {e for e in found if not on_meridian_edge(e)}


def match_blocks(features, blocks):
    """Each feature's blocks of the map, in order: the blocks whose edges together are the edges
    it draws (at least one a feature). A Polygon of one block is that block's points, in its order
    or the reverse. Returns the problems, and the label of each feature's first block."""
    problems, labels = [], []
    k = 0
    for f in features:
        want = geometry_edges(f["geometry"])
        got, first = set(), k
        while k < len(blocks) and (k == first or got != want):
            more = edges(blocks[k][1])
            if not more <= want or (k > first and not more):
                break
            got |= more
            k += 1
        source = f["properties"]["source"]
        if k == first or got != want:
            problems.append(f"{source}: the geometry is not the map's outline")
            return problems, labels
        g = f["geometry"]
        if g["type"] == "Polygon" and k == first + 1:
            ring, block = g["coordinates"][0], blocks[first][1]
            if ring != block and ring != block[::-1]:
                problems.append(f"{source}: the ring is not the map's block in its order or the reverse")
        labels.append(blocks[first][0])
    if k != len(blocks):
        problems.append(f"{len(blocks) - k} blocks of the map belong to no feature")
    return problems, labels


def ogr_feature_count(path):
    """The features GDAL reads in the file, summed over its layers."""
    out = subprocess.run(["ogrinfo", "-ro", "-al", "-so", path], capture_output=True, text=True).stdout
    return sum(int(n) for n in re.findall(r"^Feature Count: (\d+)", out, re.M))
