#!/usr/bin/env bash
# The label points of the corpus maps written with --types: every record's point lies inside its
# outline, as shapely (Debian's python3-shapely, GEOS underneath, but read from the map's text)
# sees it, and each file has the records of each group that an independent reading gives (the
# model's group rule in tests/model/zelkor_model.py, run once over the ten files; the README lists
# the same counts).
# usage: check_label_points.sh ZELKOR CORPUS_DIR WORKDIR
# ZELKOR_CORPUS_DIR in the environment takes the place of CORPUS_DIR. Exits 77 (skipped) without
# the corpus folder or without shapely.
set -u
zelkor=$1 corpus=${ZELKOR_CORPUS_DIR:-$2} work=$3
check=$(cd "$(dirname "$0")" && pwd)/check_label_points.py
python=/usr/bin/python3
if [ ! -d "$corpus" ]; then
  echo "SKIPPED: no OpenAir corpus at $corpus (give a folder of OpenAir .txt files as" \
    "ZELKOR_CORPUS_DIR=DIR in the environment of ctest, or to cmake as -DZELKOR_CORPUS_DIR=DIR)"
  exit 77
fi
if ! "$python" -c 'import shapely.validation' 2>/dev/null; then
  echo "SKIPPED: $python has no shapely, which the label points are checked with (Debian: apt-get install python3-shapely)"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work" || exit 1
# Prohibited, restricted, danger, ctr, tma, controlled, gliding, mandatory, uncontrolled, fir, other.
counts=(
  au-2008=1,331,141,0,0,185,0,0,0,4,0
  ch-flyland-2016=162,22,30,34,84,2,0,0,0,0,0
  cz-all-2026=11,84,45,11,30,12,76,0,0,0,0
  cz-wpa=0,0,0,83,0,144,0,0,0,0,0
  de-daec-2025=0,135,116,74,12,155,86,97,2,0,0
  fr-ffvp-2026=345,487,37,90,432,0,162,31,0,0,27
  fr-openaip-2025=76,590,79,89,432,1,134,32,0,111,102
  si-naviter-2025=1,8,8,16,23,0,0,2,0,0,0
  sk-lzbb=3,40,2,27,20,1,8,2,0,1,0
  us-ksgu-2024=0,0,0,0,0,3,0,0,0,0,0
)
args=()
for c in "${counts[@]}"; do args+=(--counts "$c"); done
maps=()
mapfile -t inputs < <(bash "$(dirname "$check")/corpus_share.sh" "$corpus")
for input in "${inputs[@]}"; do
  name=$(basename "$input" .txt)
  if ! "$zelkor" --types -o "$work/$name.mp" "$input" >/dev/null 2>"$work/$name.stderr"; then
    echo "FAIL $name.txt: zelkor --types failed: $(head -n 3 "$work/$name.stderr")"
    exit 1
  fi
  maps+=("$work/$name.mp")
done
[ ${#maps[@]} -gt 0 ] || { echo "FAIL: no *.txt file in $corpus"; exit 1; }
"$python" "$check" "${args[@]}" "${maps[@]}"
