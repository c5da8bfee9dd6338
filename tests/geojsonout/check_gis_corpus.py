#!/usr/bin/env python3
"""Every real OpenAir file of the corpus to GeoJSON and KML: each GeoJSON file checked against
RFC 7946's rules, the schema and the map's outlines, and both files read back by GDAL with one
feature per map record.

usage: check_gis_corpus.py ZELKOR CORPUS_DIR WORKDIR (ZELKOR_CORPUS_DIR in the environment wins)
GDAL reads back every file when ZELKOR_LONG_TESTS=1 (as CI runs it), else every third, since each
of its runs takes a tenth of a second to start.
"""
import glob
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gis_rules import check_collection, map_blocks, match_blocks, ogr_feature_count  # noqa: E402


# In the short run GDAL reads back one file in this many.
SHORT_RUN_SHARE = 3


def check_file(zelkor, source, work, read_back):
    stem = os.path.splitext(os.path.basename(source))[0]
    problems = []
    result = subprocess.run([zelkor, "--geojson", "--kml", "-o", os.path.join(work, stem + ".mp"), source],
                            capture_output=True)
    if result.returncode != 0:
        return [f"{stem}: the conversion failed"]
    blocks = map_blocks(os.path.join(work, stem + ".mp"))
    text = open(os.path.join(work, stem + ".geojson"), encoding="utf-8").read()
    problems += [f"{stem}: {p}" for p in check_collection(text)[:5]]
    features = json.loads(text)["features"]
    # Every block of the map belongs to one feature, in order: a record is one feature.
    problems += [f"{stem}: {p}" for p in match_blocks(features, blocks)[0]]
    kml = open(os.path.join(work, stem + ".kml"), encoding="utf-8").read().count("<Placemark>")
    if kml != len(features):
        problems.append(f"{stem}.kml: {kml} placemarks for {len(features)} records")
    if read_back:
        for suffix in (".geojson", ".kml"):
            count = ogr_feature_count(os.path.join(work, stem + suffix))
            if count != len(features):
                problems.append(f"{stem}{suffix}: ogrinfo reads {count} features, the map has {len(features)} records")
    return problems


def main():
    zelkor, corpus, work = sys.argv[1], os.environ.get("ZELKOR_CORPUS_DIR") or sys.argv[2], sys.argv[3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    sources = sorted(glob.glob(os.path.join(corpus, "*.txt")))
    if not sources:
        print(f"SKIPPED: no OpenAir corpus at {corpus} (give a folder of OpenAir .txt files as "
              "ZELKOR_CORPUS_DIR=DIR in the environment of ctest, or to cmake as -DZELKOR_CORPUS_DIR=DIR)")
        return 77
    gdal = shutil.which("ogrinfo") is not None
    every = 1 if os.environ.get("ZELKOR_LONG_TESTS") == "1" else SHORT_RUN_SHARE
    if not gdal:
        print("NOTE: ogrinfo is not on PATH (sudo apt-get install -y gdal-bin): GDAL's reading is not checked")
    elif every > 1:
        print(f"NOTE: GDAL read back one corpus file in {every} (ZELKOR_LONG_TESTS=1: all of them)")
    jobs = [(s, gdal and i % every == 0) for i, s in enumerate(sources)]
    with ThreadPoolExecutor(max_workers=2) as pool:
        problems = [p for found in pool.map(lambda job: check_file(zelkor, job[0], work, job[1]), jobs) for p in found]
    for p in problems:
        print("FAIL: " + p)
    if problems:
        return 1
    print(f"ok   {len(sources)} corpus files to GeoJSON and KML")
    return 0


if __name__ == "__main__":
    sys.exit(main())
