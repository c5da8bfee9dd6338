#!/usr/bin/env bash
# Converts a copy of every *.txt of CORPUS_DIR in WORKDIR and checks each map against its input:
# exit status 0, no output and no warning (empty standard error), one [RGN40] block for every AN record that has a point, every line
# ended by CR LF, and every coordinate pair within -90..90 and -180..180.
# The record count is made here from the input alone, not by the converter.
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
shopt -s nullglob
inputs=("$corpus"/*.txt)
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

failures=0
for input in "${inputs[@]}"; do
  name=$(basename "$input" .txt)
  cat "$input" >"$work/$name.txt" || exit 1
  stdout=$(cd "$work" && "$zelkor" "$name.txt" 2>"$work/$name.stderr")
  status=$?
  problem=""
  if [ "$status" -ne 0 ]; then
    problem="exit status $status, expected 0; output: $stdout"
  elif [ -n "$stdout" ]; then
    problem="unexpected output: $stdout"
  elif [ -s "$work/$name.stderr" ]; then
    problem="warnings, expected none: $(head -n 5 "$work/$name.stderr")"
  elif [ ! -f "$work/$name.mp" ]; then
    problem="no map file $name.mp"
  else
    expected=$(count_records_with_points "$work/$name.txt")
    if ! blocks=$(check_map "$work/$name.mp"); then
      problem="$name.mp: $blocks"
    elif [ "$blocks" -ne "$expected" ]; then
      problem="$blocks [RGN40] blocks, expected $expected (AN records with a point)"
    fi
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name.txt: $problem"
    failures=$((failures + 1))
  else
    echo "ok   $name.txt: $blocks blocks"
  fi
done
if [ "$failures" -gt 0 ]; then echo "$failures of ${#inputs[@]} corpus files failed"; exit 1; fi
echo "all ${#inputs[@]} corpus files converted and checked"
