#!/usr/bin/env python3
"""The GeoJSON and the KML file of a fixture, checked against RFC 7946's rules, the property
schema, the map's outlines, GDAL's reading of both files and the heights worked out by hand.

usage: check_gis.py ZELKOR FIXTURE WORKDIR
"""
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gis_rules import check_collection, map_blocks, match_blocks, ogr_feature_count  # noqa: E402

KML = "{http://www.opengis.net/kml/2.2}"
FEET = 0.3048

# By hand from the fixture: 1500 ft = 457.2 m, 2000 ft = 609.6 m, FL 95 = 9500 ft = 2895.6 m,
# FL 660 = 66000 ft = 20116.8 m, 500 m.
CEILINGS = {
    "Ωmega Łódź CTR": ({"value": 0, "unit": "FT", "referenceDatum": "GND"}, {"value": 1500, "unit": "FT", "referenceDatum": "GND"}),
    "Delta": ({"value": 2000, "unit": "FT", "referenceDatum": "MSL"}, {"value": 95, "unit": "FL", "referenceDatum": "STD"}),
    "Romeo": ({"value": 95, "unit": "FL", "referenceDatum": "STD"}, {"value": 999, "unit": "FL", "referenceDatum": "STD"}),
    "Tango": ({"value": 1500, "unit": "FT", "referenceDatum": "GND"}, {"value": 95, "unit": "FL", "referenceDatum": "STD"}),
    "Cable": ({"value": 0, "unit": "FT", "referenceDatum": "GND"}, {"value": 500, "unit": "M", "referenceDatum": "GND"}),
    "Notam": (None, {"value": 100, "unit": "FL", "referenceDatum": "STD"}),
    "Prongs across 180": ({"value": 2000, "unit": "FT", "referenceDatum": "MSL"}, {"value": 95, "unit": "FL", "referenceDatum": "STD"}),
    "Two circles": ({"value": 0, "unit": "FT", "referenceDatum": "GND"}, {"value": 50, "unit": "FL", "referenceDatum": "STD"}),
    "Circle and cable": ({"value": 0, "unit": "FT", "referenceDatum": "GND"}, {"value": 50, "unit": "FL", "referenceDatum": "STD"}),
}
GEOMETRIES = {"Ωmega Łódź CTR": "Polygon", "Delta": "Polygon", "Romeo": "Polygon", "Tango": "Polygon",
              "Cable": "LineString", "Notam": "Polygon", "Prongs across 180": "MultiPolygon",
              "Two circles": "MultiPolygon", "Circle and cable": "GeometryCollection"}
# The east side of the prongs is one polygon with a notch; the west side two prongs.
POLYGONS_ACROSS = 3
GROUPS = {"Ωmega Łódź CTR": "control zone", "Delta": "controlled", "Romeo": "restricted", "Tango": "control area",
          "Cable": "danger", "Notam": "controlled", "Prongs across 180": "gliding",
          "Two circles": "restricted", "Circle and cable": "danger"}

# KML: (floor mode, floor metres), (roof mode, roof metres); a GND floor makes one extruded roof.
HEIGHTS = {
    "Ωmega Łódź CTR": (None, ("relativeToGround", 1500 * FEET)),
    "Delta": (("absolute", 2000 * FEET), ("absolute", 9500 * FEET)),
    "Romeo": (("absolute", 9500 * FEET), ("absolute", 66000 * FEET)),
    "Tango": (("relativeToGround", 1500 * FEET), ("absolute", 9500 * FEET)),
    "Prongs across 180": (("absolute", 2000 * FEET), ("absolute", 9500 * FEET)),
}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def check_geojson(work, blocks):
    text = open(os.path.join(work, "fixture.geojson"), encoding="utf-8").read()
    for problem in check_collection(text):
        fail(problem)
    features = json.loads(text)["features"]
    if len(features) != len(CEILINGS):
        fail(f"{len(features)} features for the fixture's {len(CEILINGS)} records")
    problems, labels = match_blocks(features, blocks)
    for problem in problems:
        fail(problem)
    for feature, label in zip(features, labels):
        p = feature["properties"]
        name = p["name"]
        if name not in CEILINGS:
            fail(f"unexpected name {name!r}")
            continue
        lower, upper = CEILINGS[name]
        if p["lowerCeiling"] != lower or p["upperCeiling"] != upper:
            fail(f"{name}: ceilings {p['lowerCeiling']}, {p['upperCeiling']}, expected {lower}, {upper}")
        if p["group"] != GROUPS[name]:
            fail(f"{name}: group {p['group']!r}, expected {GROUPS[name]!r}")
        if feature["geometry"]["type"] != GEOMETRIES[name]:
            fail(f"{name}: a {feature['geometry']['type']}, expected a {GEOMETRIES[name]}")
        # The map's label, whose Ω the code page lacks, read back; the GeoJSON keeps the letter.
        if p["label"].replace("Ω", "?") != label:
            fail(f"{name}: label {p['label']!r} against the map's {label!r}")
    first = features[0]["properties"]
    expected = {"class": "CTR", "type": None, "frequency": {"value": "123.450", "name": "Łódź Tower"},
                "callsign": "Łódź Tower", "transponderCode": "7000", "id": "ctr-1",
                "label": "CTR GND - Ωmega Łódź CTR", "source": "fixture.txt:3"}
    for key, value in expected.items():
        if first.get(key) != value:
            fail(f"first feature: {key} is {first.get(key)!r}, expected {value!r}")
    across = [f for f in features if f["properties"]["name"] == "Prongs across 180"][0]["geometry"]
    if len(across["coordinates"]) != POLYGONS_ACROSS:
        fail(f"the outline across 180 makes {len(across['coordinates'])} polygons, expected {POLYGONS_ACROSS}")


def kml_polygons(placemark):
    found = []
    for polygon in placemark.iter(KML + "Polygon"):
        mode = polygon.findtext(KML + "altitudeMode")
        extrude = polygon.findtext(KML + "extrude") == "1"
        text = polygon.find(f"{KML}outerBoundaryIs/{KML}LinearRing/{KML}coordinates").text
        heights = {float(p.split(",")[2]) for p in text.split()}
        found.append((mode, extrude, heights))
    return found


def check_kml(work, blocks):
    path = os.path.join(work, "fixture.kml")
    if shutil.which("xmllint"):
        result = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
        if result.returncode != 0:
            fail("xmllint: " + result.stderr.strip())
    else:
        print("NOTE: xmllint is not on PATH (sudo apt-get install -y libxml2-utils): the KML is read by Python only")
    root = ET.parse(path).getroot()
    placemarks = list(root.iter(KML + "Placemark"))
    if len(placemarks) != len(CEILINGS):
        fail(f"{len(placemarks)} placemarks for the fixture's {len(CEILINGS)} records")
    folders = [f.findtext(KML + "name") for f in root.iter(KML + "Folder")]
    if len(folders) != len(set(folders)) or len(folders) != len(set(GROUPS.values())):
        fail(f"folders {folders}: one a group expected")
    for placemark in placemarks:
        description = placemark.findtext(KML + "description")
        name = [n for n in HEIGHTS if n in description] if description else []
        polygons = kml_polygons(placemark)
        if not name:
            continue
        floor, roof = HEIGHTS[name[0]]
        if floor is None:
            want = {(roof[0], True, round(roof[1], 2))}
            got = {(m, e, round(h, 2)) for m, e, hs in polygons for h in hs}
            if got != want:
                fail(f"{name[0]}: extruded roof {sorted(got)}, expected {sorted(want)}")
            continue
        flat = [(m, hs) for m, e, hs in polygons if len(hs) == 1]
        walls = [(m, hs) for m, e, hs in polygons if len(hs) == 2]
        levels = {(m, round(next(iter(hs)), 2)) for m, hs in flat}
        want = {(floor[0], round(floor[1], 2)), (roof[0], round(roof[1], 2))}
        if levels != want:
            fail(f"{name[0]}: floor and roof {sorted(levels)}, expected {sorted(want)}")
        wall_modes = {m for m, hs in walls}
        wall_heights = {tuple(sorted(round(h, 2) for h in hs)) for m, hs in walls}
        if wall_modes != {roof[0]} or wall_heights != {(round(floor[1], 2), round(roof[1], 2))}:
            fail(f"{name[0]}: walls {wall_modes} {wall_heights}, expected the roof's mode from floor to roof")
    notam = [p for p in placemarks if "Notam" in (p.findtext(KML + "name") or "")][0]
    lines = list(notam.iter(KML + "LineString"))
    if kml_polygons(notam) or len(lines) != 1 or lines[0].findtext(KML + "altitudeMode") != "clampToGround":
        fail("a record with a limit not understood must lie on the ground as its outline")


def main():
    zelkor, fixture, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(fixture, os.path.join(work, "fixture.txt"))
    result = subprocess.run([zelkor, "--geojson", "--kml", "fixture.txt"], cwd=work, capture_output=True)
    if result.returncode != 0:
        print("FAIL: the conversion failed: " + result.stderr.decode(errors="replace"))
        return 1
    blocks = map_blocks(os.path.join(work, "fixture.mp"))
    check_geojson(work, blocks)
    check_kml(work, blocks)
    if shutil.which("ogrinfo"):
        for name in ("fixture.geojson", "fixture.kml"):
            count = ogr_feature_count(os.path.join(work, name))
            if count != len(CEILINGS):
                fail(f"ogrinfo reads {count} features in {name}, the fixture has {len(CEILINGS)} records")
        shown = subprocess.run(["ogrinfo", "-al", os.path.join(work, "fixture.geojson")], capture_output=True, text=True).stdout
        for line in ("name (String) = Ωmega Łódź CTR", "group (String) = control zone", "source (String) = fixture.txt:3",
                     "transponderCode (String) = 7000"):
            if line not in shown:
                fail(f"ogrinfo -al shows no line {line!r}")
    else:
        print("NOTE: ogrinfo is not on PATH (sudo apt-get install -y gdal-bin): GDAL's reading is not checked")
    if failures:
        return 1
    print("ok   the GeoJSON and the KML file of the fixture")
    return 0


if __name__ == "__main__":
    sys.exit(main())
