#!/usr/bin/env python3
"""Every real OpenAir file of the corpus to GeoJSON and KML: each GeoJSON file checked against
RFC 7946's rules, the schema and the map's outlines, and both files read back by GDAL with one
feature per map record.

usage: check_gis_corpus.py ZELKOR CORPUS_DIR WORKDIR (ZELKOR_CORPUS_DIR in the environment wins)
The short run reads its share of the corpus (corpus_share.sh).
"""
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus"))
from gis_rules import check_collection, map_blocks, match_blocks, ogr_feature_count  # noqa: E402
from corpus_share import corpus_share  # noqa: E402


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
    sources = corpus_share(corpus) if os.path.isdir(corpus) else []
    if not sources:
        print(f"SKIPPED: no OpenAir corpus at {corpus} (give a folder of OpenAir .txt files as "
              "ZELKOR_CORPUS_DIR=DIR in the environment of ctest, or to cmake as -DZELKOR_CORPUS_DIR=DIR)")
        return 77
    gdal = shutil.which("ogrinfo") is not None
    if not gdal:
        print("NOTE: ogrinfo is not on PATH (sudo apt-get install -y gdal-bin): GDAL's reading is not checked")
    jobs = [(s, gdal) for s in sources]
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
