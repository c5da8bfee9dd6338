#!/usr/bin/env bash
# Converts a copy of every *.txt of CORPUS_DIR (the short run's share of them: corpus_share.sh) in WORKDIR and checks each map against its input:
# exit status 0, no output, only the known warnings, one [RGN40] block for every AN record that has a point, every line
# ended by CR LF, and every coordinate pair within -90..90 and -180..180.
# The record count is made here from the input alone, not by the converter. With python3, each map
# must also be byte for byte the one that the independent model in tests/model/ makes.
# The records whose label shows their type (AY) in place of an empty or UNC class are counted from
# the input and compared with the counts known for the ten corpus files.
# With --below FL100, the map and the notes must be the model's too: the model keeps the records
# whose lower limit it reads as below FL100, and those it can't read, and its reading agrees with
# every row of the altitude table (tests/common/altitude_cases.inc), which holds every AL and AH
# value of the corpus.
# usage: check_corpus.sh ZELKOR CORPUS_DIR WORKDIR
# ZELKOR_CORPUS_DIR in the environment takes the place of CORPUS_DIR. Exits with 77 (the test
# is skipped) when the corpus folder does not exist.
set -u
export LC_ALL=C
zelkor=$1 corpus=${ZELKOR_CORPUS_DIR:-$2} work=$3

if [ ! -d "$corpus" ]; then
  echo "SKIPPED: no OpenAir corpus at $corpus (give a folder of OpenAir .txt files as" \
    "ZELKOR_CORPUS_DIR=DIR in the environment of ctest, or to cmake as -DZELKOR_CORPUS_DIR=DIR)"
  exit 77
fi
mapfile -t inputs < <(bash "$(dirname "$0")/corpus_share.sh" "$corpus")
if [ ${#inputs[@]} -eq 0 ]; then echo "FAIL: no *.txt file in $corpus"; exit 1; fi
rm -rf "$work" && mkdir -p "$work" || exit 1

# Prints the number of AN records that have at least one point. A line ends at CR LF, LF or CR;
# a UTF-8 byte-order mark before the first line is not part of it. The keyword is the text up to
# the first blank or tab, matched whole and case-sensitively. An AN line starts a record; a DP or
# DC line whose value starts with a number, a DB line with a comma, or a DA line with two, gives
# the record a point.
count_records_with_points() {
  awk 'BEGIN { RS = "\r\n|\r|\n" }
    NR == 1 && substr($0, 1, 3) == "\357\273\277" { $0 = substr($0, 4) }
    {
      keyword = $0; sub(/[ \t].*/, "", keyword)
      value = substr($0, 4)
      if (keyword == "AN") { records += has_point; has_point = 0; open = 1 }
      else if (!open) next
      else if ((keyword == "DP" || keyword == "DC") && value ~ /^[ \t]*[-+]?[0-9.]*[0-9]/) has_point = 1
      else if (keyword == "DB" && index(value, ",") > 0) has_point = 1
      else if (keyword == "DA" && value ~ /,.*,/) has_point = 1
    }
    END { print records + has_point }' "$1"
}

# Checks the map file's form and prints its number of [RGN40] blocks, or a message and fails.
check_map() {
  local tail_bytes
  tail_bytes=$(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n')
  if [ "$tail_bytes" != 0d0a ]; then echo "the file does not end in CR LF (last bytes: $tail_bytes)"; return 1; fi
  awk 'BEGIN { RS = "\n"; number = "^-?[0-9]+(\\.[0-9]+)?$" }
    function fail(why) { print "line " NR ": " why; failed = 1; exit 1 }
    {
      if (substr($0, length($0)) != "\r") fail("ends in LF without CR")
      line = substr($0, 1, length($0) - 1)
      if (index(line, "\r") > 0) fail("holds a CR that does not end it")
      if (line == "[RGN40]") blocks++
      if (substr(line, 1, 6) != "Data0=") next
      pairs = substr(line, 7)
      if (pairs !~ /^\(.*\)$/) fail("Data0 is not a list of pairs: " substr(pairs, 1, 60))
      n = split(substr(pairs, 2, length(pairs) - 2), pair, /\),\(/)
      for (i = 1; i <= n; i++) {
        if (split(pair[i], c, ",") != 2 || c[1] !~ number || c[2] !~ number)
          fail("pair " i " is not (latitude,longitude): (" pair[i] ")")
        if (c[1] + 0 < -90 || c[1] + 0 > 90 || c[2] + 0 < -180 || c[2] + 0 > 180)
          fail("pair " i " out of range: (" pair[i] ")")
      }
    }
    END { if (!failed) print blocks + 0 }' "$1"
}

model=$(dirname "$0")/../model/zelkor_model.py
have_python=0
if command -v python3 >/dev/null; then have_python=1; else echo "NOTE: no python3: the maps are not compared with the model's"; fi

# Prints the number of records with a point whose class, without blanks and tabs around it, is empty
# or UNC (in any case) and whose AY value holds more than blanks and tabs. A record starts at a header
# line after a shape line, at a second AC and at a second AN.
count_type_labels() {
  awk 'BEGIN { RS = "\r\n|\r|\n" }
    function strip(t) { gsub(/^[ \t]+|[ \t]+$/, "", t); return t }
    function finish() { if (points && (class == "" || toupper(class) == "UNC") && type != "") n++ }
    function start() { finish(); open = 1; shape = 0; points = 0; has_class = 0; has_name = 0; class = ""; type = "" }
    NR == 1 && substr($0, 1, 3) == "\357\273\277" { $0 = substr($0, 4) }
    {
      keyword = $0; sub(/[ \t].*/, "", keyword)
      header = keyword ~ /^(AC|AN|AL|AH|AY|AF|AG|AX|AI|AA|\*##)$/
      if (header && (!open || shape || (keyword == "AC" && has_class) || (keyword == "AN" && has_name))) start()
      if (keyword == "AC") { has_class = 1; class = strip(substr($0, 4)) }
      else if (keyword == "AN") has_name = 1
      else if (keyword == "AY") type = strip(substr($0, 4))
      else if (keyword ~ /^(DP|DC|DB|DA|DY)$/) { if (!open) start(); shape = 1; if (keyword != "DY") points = 1 }
    }
    END { finish(); print n + 0 }' "$1"
}
# Known for the corpus: the counts of an independent reading of the ten files.
declare -A type_labels=([fr-ffvp-2026]=910 [fr-openaip-2025]=972 [si-naviter-2025]=13)

# The only warnings the corpus gives: two DB arcs whose end points lie off their start's circle,
# and the two names of fr-openaip-2025.txt that were encoded twice as UTF-8.
declare -A known_warnings=(
  [au-2008]='au-2008.txt:8321: warning: DB arc follows its start point: end point 14.99 NM from the centre, start point 7.07 NM'
  [fr-ffvp-2026]='fr-ffvp-2026.txt:13002: warning: DB arc follows its start point: end point 1.55 NM from the centre, start point 1.65 NM'
  [fr-openaip-2025]='fr-openaip-2025.txt:84555: warning: AN line: text was encoded twice as UTF-8, read as its inner text
fr-openaip-2025.txt:85118: warning: AN line: text was encoded twice as UTF-8, read as its inner text'
)
expected_warnings() {
  if [ -n "${known_warnings[$1]+set}" ]; then
    local n
    n=$(printf '%s\n' "${known_warnings[$1]}" | wc -l)
    printf '%s\n%s' "${known_warnings[$1]}" "$1.txt: $n warning$([ "$n" -eq 1 ] || echo s)"
  fi
}

failures=0
for input in "${inputs[@]}"; do
  name=$(basename "$input" .txt)
  cat "$input" >"$work/$name.txt" || exit 1
  stdout=$(cd "$work" && "$zelkor" "$name.txt" 2>"$work/$name.stderr")
  status=$?
  problem="" kept=""
  if [ "$status" -ne 0 ]; then
    problem="exit status $status, expected 0; output: $stdout"
  elif [ -n "$stdout" ]; then
    problem="unexpected output: $stdout"
  elif [ "$(grep -v -F "$name.txt: note: " "$work/$name.stderr")" != "$(expected_warnings "$name")" ]; then
    problem="warnings other than the known ones: $(head -n 5 "$work/$name.stderr")"
  elif [ ! -f "$work/$name.mp" ]; then
    problem="no map file $name.mp"
  else
    expected=$(count_records_with_points "$work/$name.txt")
    if ! blocks=$(check_map "$work/$name.mp"); then
      problem="$name.mp: $blocks"
    elif [ "$blocks" -ne "$expected" ]; then
      problem="$blocks [RGN40] blocks, expected $expected (AN records with a point)"
    elif [ -n "${type_labels[$name]+set}" ] && [ "$(count_type_labels "$work/$name.txt")" -ne "${type_labels[$name]}" ]; then
      problem="$(count_type_labels "$work/$name.txt") records labelled with their type, expected ${type_labels[$name]}"
    elif [ "$have_python" = 1 ]; then
      below=(--below FL100)
      below_stdout=$(cd "$work" && "$zelkor" "${below[@]}" -o "$name.below.mp" "$name.txt" 2>"$work/$name.below.stderr")
      below_status=$?
      if ! python3 "$model" "$work/$name.txt" "$work/$name.model.mp" "$work/$name.model.stderr" --name "$name.txt" \
        --also "$work/$name.below.model.mp" "$work/$name.below.model.stderr" "${below[@]}"; then
        problem="the model failed"
      elif ! cmp -s "$work/$name.model.mp" "$work/$name.mp"; then
        problem="the map differs from the model's: $(cmp "$work/$name.model.mp" "$work/$name.mp")"
      elif ! cmp -s "$work/$name.model.stderr" "$work/$name.stderr"; then
        problem="the warnings or notes differ from the model's: $(diff "$work/$name.model.stderr" "$work/$name.stderr" | head -n 5)"
      elif [ "$below_status" -ne 0 ] || [ -n "$below_stdout" ]; then
        problem="${below[*]}: exit status $below_status, output: $below_stdout"
      elif ! cmp -s "$work/$name.below.model.mp" "$work/$name.below.mp"; then
        problem="${below[*]}: the map differs from the model's: $(cmp "$work/$name.below.model.mp" "$work/$name.below.mp")"
      elif ! cmp -s "$work/$name.below.model.stderr" "$work/$name.below.stderr"; then
        problem="${below[*]}: the notes differ from the model's: $(diff "$work/$name.below.model.stderr" "$work/$name.below.stderr" | head -n 5)"
      else
        kept=$(grep -c '^\[RGN40\]' "$work/$name.below.mp")
      fi
    fi
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name.txt: $problem"
    failures=$((failures + 1))
  else
    echo "ok   $name.txt: $blocks blocks${kept:+, $kept below FL100}"
  fi
done
if [ "$failures" -gt 0 ]; then echo "$failures of ${#inputs[@]} corpus files failed"; exit 1; fi
echo "all ${#inputs[@]} corpus files converted and checked"
