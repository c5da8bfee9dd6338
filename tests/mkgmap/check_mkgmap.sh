#!/usr/bin/env bash
# Converts OpenAir files with each group's line type and a TYP file (--typ), and compiles their
# maps and TYP files with mkgmap, all in one mkgmap run (one Java start instead of one per map),
# then checks every map: mkgmap exits 0, logs no line with "Exception:" or "SEVERE (global)", and
# writes a non-empty image and TYP for it. When the shared run fails, each map is compiled again
# on its own, so that the failure names its map. With READ_BACK=1 in the environment the images
# are then read back with mkgmap's own reader classes (ReadBack.java, compiled against
# mkgmap.jar): every (type, label) pair of a map, its label points' included, must come back, and
# no other; mkgmap drops outlines under about 100 m, whose pairs may be gone; and every line of
# every level of the image must have two points or more. Without javac the read-back is left
# out, with a NOTE. The maps are all written in code page 1250, the one of the shared run.
# The line splitter's SEVERE lines ("... is about to be split (routing will be broken)") concern
# routing, which an airspace map has none of: they are counted, not failed.
# READBACK_CLASSES in the environment: a folder where ReadBack is compiled already. LONG_ONLY=1:
# skipped (77) unless ZELKOR_LONG_TESTS=1.
# usage: check_mkgmap.sh ZELKOR WORKDIR JOBS --example FILE.txt [--also OPTION] [OPTION...]
#        check_mkgmap.sh ZELKOR WORKDIR JOBS --corpus CORPUS_DIR [--also OPTION] [OPTION...]
# The OPTIONs are given to zelkor for every conversion. With --also, every file is converted a
# second time with OPTION added too (as NAME_OPTION.mp), and its map compiled in the same run.
# MERGED (below) adds maps of several inputs.
# ZELKOR_CORPUS_DIR in the environment takes the place of CORPUS_DIR. Exits 77 (skipped) when
# mkgmap is not on PATH, or, for --corpus, when there is no corpus folder.
set -u
export LC_ALL=C
zelkor=$1 work=$2 jobs=$3 mode=$4 source=$5
shift 5
also=()
if [ "${1:-}" = --also ]; then also=("$2"); shift 2; fi
options=("$@")
SKIPPED=77
TIMEOUT_S=300
FIRST_MAP_NUMBER=42200100
here=$(cd "$(dirname "$0")" && pwd)
MKGMAP_JAR=${MKGMAP_JAR:-/usr/share/mkgmap/mkgmap.jar}
# The TYP files' family, as zelkor writes it by default, and their code page.
FAMILY_ID=4220
CODE_PAGE=1250
# A run of a few seconds: the quick compiler alone and one collector thread take half the CPU
# time of the Java defaults. A Java that knows neither option ignores them.
export JAVA_TOOL_OPTIONS="${JAVA_TOOL_OPTIONS:-} -XX:+IgnoreUnrecognizedVMOptions -XX:TieredStopAtLevel=1 -XX:+UseSerialGC"

if [ "${LONG_ONLY:-0}" = 1 ] && [ "${ZELKOR_LONG_TESTS:-0}" != 1 ]; then
  echo "SKIPPED: compiled in the long run only (ZELKOR_LONG_TESTS=1, as CI runs it)"
  exit $SKIPPED
fi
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
  mapfile -t inputs < <(bash "$here/../corpus/corpus_share.sh" "$corpus")
  if [ ${#inputs[@]} -eq 0 ]; then echo "FAIL: no *.txt file in $corpus"; exit 1; fi
fi
maps=$work/maps
rm -rf "$work" && mkdir -p "$maps" || exit 1

failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# The converted maps; mkgmap names the image of the Nth one FIRST_MAP_NUMBER + N.
names=()
# convert INPUT NAME OPTION...: INPUT converted as NAME.mp and NAME.typ.txt.
convert() {
  local input=$1 name=$2 stdout status
  shift 2
  cat "$input" >"$maps/$name.txt" || exit 1
  # One mkgmap run compiles every map in one code page: each map is written in it, rather than in
  # the page its labels would take by itself.
  stdout=$(cd "$maps" && "$zelkor" --typ --code-page "$CODE_PAGE" "$@" "$name.txt")
  status=$?
  if [ "$status" -ne 0 ] || [ -n "$stdout" ] || [ ! -s "$maps/$name.mp" ] || [ ! -s "$maps/$name.typ.txt" ]; then
    fail "$name.txt: conversion failed (exit status $status, output: $stdout)"
  else
    names+=("$name")
  fi
}
# ZELKOR_LONG_TESTS=1 in the environment (as CI runs it): the corpus also with the --also option
# and the MERGED pairs. Without it the corpus is compiled as written alone, which takes half as
# long: the other maps differ from those in their shapes or in how many files they join.
merged=${MERGED:-}
if [ "$mode" = --corpus ] && [ "${ZELKOR_LONG_TESTS:-0}" != 1 ] && { [ ${#also[@]} -gt 0 ] || [ -n "$merged" ]; }; then
  echo "NOTE: the corpus compiled as written only, not also with ${also[*]:-no other option} nor merged ($merged) (ZELKOR_LONG_TESTS=1: all of them)"
  also=() merged=
fi
for input in "${inputs[@]}"; do
  name=$(basename "$input" .txt)
  convert "$input" "$name" "${options[@]}"
  if [ ${#also[@]} -gt 0 ]; then convert "$input" "${name}_${also[0]#--}" "${also[@]}" "${options[@]}"; fi
done

# MERGED in the environment, for --corpus: names FIRST+SECOND of corpus files converted into one map
# each (-o FIRST+SECOND.mp FIRST.txt SECOND.txt), compiled in the same run.
for pair in $merged; do
  first=${pair%%+*} second=${pair#*+}
  [ -s "$maps/$first.txt" ] && [ -s "$maps/$second.txt" ] || { fail "$pair: no $first.txt or $second.txt in the corpus"; continue; }
  stdout=$(cd "$maps" && "$zelkor" --typ --code-page "$CODE_PAGE" "${options[@]}" -o "$pair.mp" "$first.txt" "$second.txt" 2>/dev/null)
  status=$?
  if [ "$status" -ne 0 ] || [ -n "$stdout" ] || [ ! -s "$maps/$pair.mp" ] || [ ! -s "$maps/$pair.typ.txt" ]; then
    fail "$pair.mp: conversion failed (exit status $status, output: $stdout)"
  else
    names+=("$pair")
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
  for name in "$@"; do args+=("$name.typ.txt"); done
  # Made here: mkgmap's threads may each try to make it, and one then fails.
  mkdir -p "$out" || { echo "cannot make the folder $out"; return; }
  (cd "$maps" && timeout --kill-after=10 $TIMEOUT_S mkgmap --output-dir="$out" --max-jobs="$jobs" \
    --family-id=$FAMILY_ID --code-page=$CODE_PAGE --lower-case "${args[@]}") >"$log" 2>&1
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
    if [ -z "$problem" ] && [ -n "$bytes" ] && [ ! -s "$work/img/$name.typ.typ" ]; then
      fail "$name.typ.txt: mkgmap wrote no $name.typ.typ"
    elif [ -z "$problem" ] && [ -n "$bytes" ]; then
      echo "ok   $name.mp: $bytes bytes of map ($number.img) and its TYP"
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
# read_back: every image read back; each map's pairs compared with its image's.
read_back() {
  if ! command -v javac >/dev/null || ! command -v java >/dev/null || [ ! -r "$MKGMAP_JAR" ]; then
    echo "NOTE: the images were not read back: javac, java or $MKGMAP_JAR is missing (Debian: apt-get install default-jdk-headless mkgmap)"
    return
  fi
  # The reader compiled once for every test (READBACK_CLASSES), or here when it was not.
  local classes=${READBACK_CLASSES:-}
  if [ -z "$classes" ] || [ ! -s "$classes/ReadBack.class" ]; then
    classes=$work/classes
    if ! javac -d "$classes" -cp "$MKGMAP_JAR" "$here/ReadBack.java" >"$work/javac.log" 2>&1; then
      fail "ReadBack.java does not compile against $MKGMAP_JAR:"; sed 's/^/  | /' "$work/javac.log"; return
    fi
  fi
  local images=() number=$FIRST_MAP_NUMBER name
  for name in "${names[@]}"; do images+=("$work/img/$number.img"); number=$((number + 1)); done
  if ! java -cp "$MKGMAP_JAR:$classes" ReadBack --to-files "${images[@]}" >"$work/readback.log" 2>&1; then
    fail "the images could not be read back:"; sed -n '1,20p' "$work/readback.log" | sed 's/^/  | /'; return
  fi
  number=$FIRST_MAP_NUMBER
  for name in "${names[@]}"; do
    local read=$work/img/$number.img.pairs lost extra
    awk -v required=1 -f "$here/map_pairs.awk" "$maps/$name.mp" | sort -u >"$work/$name.required"
    awk -v required=0 -f "$here/map_pairs.awk" "$maps/$name.mp" | sort -u >"$work/$name.all"
    sort -u "$read" >"$work/$name.read"
    # Every line of every level keeps a line's worth of points, at its level's resolution.
    local thin
    thin=$(awk -F '\t' '$4 < 2 { n++ } END { print n + 0 }' "$work/img/$number.img.levels")
    [ "$thin" -eq 0 ] || fail "$name.mp: $thin lines of the image's levels have fewer than two points"
    [ "$(cut -f1 "$work/img/$number.img.levels" | sort -u | wc -l)" -ge 2 ] || fail "$name.mp: the image has no level but the finest"
    lost=$(comm -23 "$work/$name.required" "$work/$name.read")
    extra=$(comm -13 "$work/$name.all" "$work/$name.read")
    if [ -n "$lost" ] || [ -n "$extra" ]; then
      fail "$name.mp: the image does not hold the map's (type, label) pairs"
      [ -z "$lost" ] || printf '%s\n' "$lost" | sed -n '1,10p' | sed 's/^/  | missing: /'
      [ -z "$extra" ] || printf '%s\n' "$extra" | sed -n '1,10p' | sed 's/^/  | not in the map: /'
    else
      echo "ok   $name.mp: $(wc -l <"$work/$name.read") (type, label) pairs read back (lines and label points), types $(cut -f1 "$work/$name.read" | sort -u | tr '\n' ' ')"
    fi
    number=$((number + 1))
  done
}
if [ "${READ_BACK:-0}" = 1 ] && [ "$failures" -eq 0 ] && [ ${#names[@]} -gt 0 ]; then read_back; fi
if [ "$failures" -gt 0 ]; then echo "$failures problems in ${#inputs[@]} maps"; exit 1; fi
echo "mkgmap compiled ${#names[@]} map(s) in one run of $milliseconds ms:" "${names[@]/%/.mp}"
