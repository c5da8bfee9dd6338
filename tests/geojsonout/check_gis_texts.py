#!/usr/bin/env python3
"""The texts of the GeoJSON and the KML file are UTF-8: a decoded file's letters as they were
read, even those the map's code page lacks; the bytes of an 8-bit file in --encoding when given,
else in the code page the map declares (1250 unless --code-page says otherwise).

usage: check_gis_texts.py ZELKOR WORKDIR
"""
import json
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

KML = "{http://www.opengis.net/kml/2.2}"
SQUARE = b"DP 50:00:00 N 010:00:00 E\nDP 50:00:00 N 010:10:00 E\nDP 50:10:00 N 010:10:00 E\n"

# (what, the AN line's bytes, options, the name and the label expected)
CASES = [
    ("an 8-bit file in code page 1250, as the map declares", b"\xa3\xf3d\x9f", [], "Łódź", "R GND - Łódź"),
    ("an 8-bit file under --code-page 1252, which the map then declares", b"\xa3\xf3d\x9f", ["--code-page", "1252"], "£ódŸ", "R GND - £ódŸ"),
    ("--encoding cp1253: decoded, not brought to the map's code page", b"\xc1\xe8\xde\xed\xe1", ["--encoding", "cp1253"], "Αθήνα", "R GND - Αθήνα"),
    # The map is read again in the page that holds è; the GIS files are written once, in Unicode.
    ("UTF-8 of a Western page, whose map is written again in 1252", "Crèche".encode(), [], "Crèche", "R GND - Crèche"),
    ("UTF-8 beyond every code page", "Ωmega ☂".encode(), [], "Ωmega ☂", "R GND - Ωmega ☂"),
    ("--label-length counts characters", "Łódź Tower".encode(), ["--label", "{name}", "--label-length", "5"], "Łódź Tower", "Łódź"),
    ("a template's own UTF-8 letters", "Łódź".encode(), ["--template", "n – c"], "Łódź", "Łódź – R"),
    ("a template's bytes that are no UTF-8, read as the map reads them", "Łódź".encode(), ["--template", b"n \xe8 c"], "Łódź", "Łódź č R"),
    ("quotes, backslashes and controls escaped", b'say "hi" \\ \x01 \tend', [], 'say "hi" \\ \x01 \tend', 'R GND - say "hi" \\ \x01 \tend'),
]


def main():
    zelkor, work = sys.argv[1:3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = 0
    for i, (what, name, options, want_name, want_label) in enumerate(CASES):
        stem = f"case{i}"
        with open(os.path.join(work, stem + ".txt"), "wb") as f:
            f.write(b"AC R\nAN " + name + b"\nAL GND\nAH FL 50\n" + SQUARE)
        result = subprocess.run([zelkor, "--geojson", "--kml", *options, stem + ".txt"], cwd=work, capture_output=True)
        if result.returncode != 0:
            print(f"FAIL: {what}: the conversion failed: {result.stderr.decode(errors='replace')}")
            failures += 1
            continue
        try:
            features = json.load(open(os.path.join(work, stem + ".geojson"), encoding="utf-8"))["features"]
        except ValueError as e:
            print(f"FAIL: {what}: the GeoJSON is not JSON: {e}")
            failures += 1
            continue
        placemarks = list(ET.parse(os.path.join(work, stem + ".kml")).getroot().iter(KML + "Placemark"))
        if len(features) != 1 or len(placemarks) != 1:
            print(f"FAIL: {what}: {len(features)} features and {len(placemarks)} placemarks, expected one of each")
            failures += 1
            continue
        properties = features[0]["properties"]
        got = (properties["name"], properties["label"])
        # XML can't hold the control character: the KML has U+FFFD in its place.
        placemark = placemarks[0]
        kml_name = placemark.findtext(KML + "name")
        if got != (want_name, want_label) or kml_name != want_label.replace("\x01", "\ufffd"):
            print(f"FAIL: {what}: name and label {got}, KML name {kml_name!r}, expected {(want_name, want_label)}")
            failures += 1
        else:
            print(f"ok   {what}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
