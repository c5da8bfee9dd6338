#!/usr/bin/env bash
# Converts OpenAir files and compiles their maps with mkgmap, all in one mkgmap run (one Java
# start instead of one per map), then checks every map: mkgmap exits 0, logs no line with
# "Exception:" or "SEVERE (global)", and writes a non-empty image for it. When the shared run
# fails, each map is compiled again on its own, so that the failure names its map.
# The line splitter's SEVERE lines ("... is about to be split (routing will be broken)") concern
# routing, which an airspace map has none of: they are counted, not failed.
# usage: check_mkgmap.sh ZELKOR WORKDIR JOBS --example FILE.txt [OPTION...]
#        check_mkgmap.sh ZELKOR WORKDIR JOBS --corpus CORPUS_DIR [OPTION...]
# The OPTIONs are given to zelkor for every conversion.
# ZELKOR_CORPUS_DIR in the environment takes the place of CORPUS_DIR. Exits 77 (skipped) when
# mkgmap is not on PATH, or, for --corpus, when there is no corpus folder.
set -u
export LC_ALL=C
zelkor=$1 work=$2 jobs=$3 mode=$4 source=$5
shift 5
options=("$@")
SKIPPED=77
TIMEOUT_S=300
FIRST_MAP_NUMBER=42200100
# A run of a few seconds: the quick compiler alone and one collector thread take half the CPU
# time of the Java defaults. A Java that knows neither option ignores them.
export JAVA_TOOL_OPTIONS="${JAVA_TOOL_OPTIONS:-} -XX:+IgnoreUnrecognizedVMOptions -XX:TieredStopAtLevel=1 -XX:+UseSerialGC"

if ! command -v mkgmap >/dev/null; then
  echo "SKIPPED: mkgmap is not on PATH (Debian: apt-get install mkgmap)"
  exit $SKIPPED
fi
if [ "$mode" = --example ]; then
  inputs=("$source")
else
  corpus=${ZELKOR_CORPUS_DIR:-$source}
  if [ ! -d "$corpus" ]; then
    echo "SKIPPED: no OpenAir corpus at $corpus (give a folder of OpenAir .txt files as" \
      "ZELKOR_CORPUS_DIR=DIR in the environment of ctest, or to cmake as -DZELKOR_CORPUS_DIR=DIR)"
    exit $SKIPPED
  fi
  shopt -s nullglob
  inputs=("$corpus"/*.txt)
  if [ ${#inputs[@]} -eq 0 ]; then echo "FAIL: no *.txt file in $corpus"; exit 1; fi
fi
maps=$work/maps
rm -rf "$work" && mkdir -p "$maps" || exit 1

failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# The converted maps; mkgmap names the image of the Nth one FIRST_MAP_NUMBER + N.
names=()
for input in "${inputs[@]}"; do
  name=$(basename "$input" .txt)
  cat "$input" >"$maps/$name.txt" || exit 1
  stdout=$(cd "$maps" && "$zelkor" "${options[@]}" "$name.txt")
  status=$?
  if [ "$status" -ne 0 ] || [ -n "$stdout" ] || [ ! -s "$maps/$name.mp" ]; then
    fail "$name.txt: conversion failed (exit status $status, output: $stdout)"
  else
    names+=("$name")
  fi
done

# compile LOG OUTDIR FIRST NAME...: one mkgmap run over the maps NAME.mp; prints what went wrong
# with the run as a whole, if anything did.
compile() {
  local log=$1 out=$2 number=$3
  shift 3
  local args=() name
  for name in "$@"; do
    args+=("--mapname=$number" "$name.mp")
    number=$((number + 1))
  done
  (cd "$maps" && timeout --kill-after=10 $TIMEOUT_S mkgmap --output-dir="$out" --max-jobs="$jobs" "${args[@]}") \
    >"$log" 2>&1
  local status=$?
  if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    echo "mkgmap did not finish within $TIMEOUT_S s"
  elif [ $status -ne 0 ]; then
    echo "mkgmap exit status $status"
  elif grep -q -E 'Exception:|SEVERE \(global\)' "$log"; then
    echo "mkgmap reported an error"
  fi
}

# image_of OUTDIR NUMBER: the image's size in bytes, or nothing when it is missing or empty.
image_of() { [ -s "$1/$2.img" ] && stat -c %s "$1/$2.img"; }

# Harmless line-splitter lines are counted per map; any other SEVERE line is shown.
report_severe() {
  local log=$1 name=$2 split other
  split=$(grep -c -F "SEVERE (LineSizeSplitterFilter): $name.mp:" "$log")
  other=$(grep -F 'SEVERE' "$log" | grep -v -F -e 'SEVERE (LineSizeSplitterFilter)' -e 'SEVERE (global)' |
    grep -F "$name.mp")
  if [ "$split" -gt 0 ]; then echo "     $name.mp: $split SEVERE line(s) of the line splitter (harmless: routing only)"; fi
  if [ -n "$other" ]; then printf '%s\n' "$other" | sed -n '1,10p' | sed "s/^/     $name.mp: /"; fi
}

if [ ${#names[@]} -gt 0 ]; then
  started=$(date +%s%N)
  problem=$(compile "$work/mkgmap.log" "$work/img" $FIRST_MAP_NUMBER "${names[@]}")
  milliseconds=$((($(date +%s%N) - started) / 1000000))
  number=$FIRST_MAP_NUMBER
  for name in "${names[@]}"; do
    bytes=$(image_of "$work/img" $number)
    if [ -z "$problem" ] && [ -n "$bytes" ]; then
      echo "ok   $name.mp: $bytes bytes of map ($number.img)"
      report_severe "$work/mkgmap.log" "$name"
    else
      # The shared run went wrong: this map alone tells whether it is one of the causes.
      alone=$work/alone/$name
      mkdir -p "$alone" || exit 1
      why=$(compile "$alone/mkgmap.log" "$alone/img" $FIRST_MAP_NUMBER "$name")
      if [ -z "$why" ] && [ -z "$(image_of "$alone/img" $FIRST_MAP_NUMBER)" ]; then
        why="mkgmap wrote no or an empty $FIRST_MAP_NUMBER.img"
      fi
      if [ -n "$why" ]; then
        fail "$name.mp: $why; mkgmap's log ($alone/mkgmap.log):"
        sed -n '1,40p' "$alone/mkgmap.log" | sed "s/^/  | /"
      else
        echo "ok   $name.mp: compiles on its own"
      fi
    fi
    number=$((number + 1))
  done
  if [ -n "$problem" ]; then
    echo "the shared mkgmap run failed ($problem; log: $work/mkgmap.log)"
    failures=$((failures + 1))
  fi
fi
if [ "$failures" -gt 0 ]; then echo "$failures problems in ${#inputs[@]} maps"; exit 1; fi
echo "mkgmap compiled ${#names[@]} map(s) in one run of $milliseconds ms:" "${names[@]/%/.mp}"
