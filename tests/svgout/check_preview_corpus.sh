#!/usr/bin/env bash
# Converts a copy of EXAMPLE and of every *.txt of CORPUS_DIR (the short run's share of them:
# corpus_share.sh) with --svg in WORKDIR, twice, and
# checks each preview against its map: one airspace outline per map block, in map order, with
# the block's pairs as its points (longitude first), the same bytes on the second run, and
# well-formed XML (xmllint --noout, left out with a note where it is missing), and for the corpus
# files listed below, the number of outlines of some groups.
# usage: check_preview_corpus.sh ZELKOR EXAMPLE CORPUS_DIR WORKDIR
# ZELKOR_CORPUS_DIR in the environment takes the place of CORPUS_DIR. Without a corpus only the
# example is checked, with a note.
set -u
export LC_ALL=C
zelkor=$1 example=$2 corpus=${ZELKOR_CORPUS_DIR:-$3} work=$4
rm -rf "$work" && mkdir -p "$work" || exit 1

inputs=("$example")
if [ -d "$corpus" ]; then
  mapfile -t -O 1 inputs < <(bash "$(dirname "$0")/../corpus/corpus_share.sh" "$corpus")
else
  echo "NOTE: no OpenAir corpus at $corpus, so only the example was checked (give a folder of OpenAir" \
    ".txt files as ZELKOR_CORPUS_DIR=DIR in the environment of ctest, or to cmake as -DZELKOR_CORPUS_DIR=DIR)"
fi
xmllint=1
if ! command -v xmllint >/dev/null; then
  xmllint=0
  echo "NOTE: xmllint is missing, so the previews were not checked as XML (sudo apt-get install -y libxml2-utils)"
fi

# The map's blocks, one line each: the Data0 pairs as "longitude,latitude" separated by blanks.
map_outlines() {
  awk 'BEGIN { RS = "\r\n" }
    substr($0, 1, 6) == "Data0=" {
      pairs = substr($0, 8, length($0) - 8)   # without "Data0=(" and the last ")"
      n = split(pairs, pair, /\),\(/)
      line = ""
      for (i = 1; i <= n; i++) {
        split(pair[i], c, ",")
        line = line (i > 1 ? " " : "") c[2] "," c[1]
      }
      print line
    }' "$1"
}
# The preview's outlines, one line each: the points of the path's d attribute.
preview_outlines() {
  sed -n 's/^<path class="airspace [a-z]*" d="M\([^"Z]*\)Z\{0,1\}"><title>.*<\/title><\/path>$/\1/p' "$1"
}

run() {  # run NAME: converts NAME.txt in the work folder; prints a problem, if any
  local stdout status
  stdout=$(cd "$work" && "$zelkor" --svg "$1.txt")
  status=$?
  if [ "$status" -ne 0 ]; then echo "exit status $status, expected 0; output: $stdout"; elif [ -n "$stdout" ]; then echo "unexpected output: $stdout"; fi
}

# Known for the corpus: the French openAIP file writes its restricted, prohibited and danger areas
# as AC UNC with AY R, P or Q, and each must be drawn under its own group.
declare -A group_counts=([fr-openaip-2025]="restricted=590 prohibited=76 danger=79")
check_groups() {  # check_groups NAME PREVIEW: prints a problem, if any
  local want group count
  for want in ${group_counts[$1]-}; do
    group=${want%=*}
    count=$(grep -c "^<path class=\"airspace $group\" " "$2")
    [ "$count" -eq "${want#*=}" ] || { echo "$count $group outlines, expected ${want#*=}"; return; }
  done
}

failures=0
for input in "${inputs[@]}"; do
  name=$(basename "$input" .txt)
  cat "$input" >"$work/$name.txt" || exit 1
  problem=$(run "$name")
  if [ -z "$problem" ]; then
    blocks=$(grep -c $'^\[RGN40\]\r$' "$work/$name.mp")
    paths=$(grep -c '<path class="airspace ' "$work/$name.svg")
    map_outlines "$work/$name.mp" >"$work/$name.map-points"
    preview_outlines "$work/$name.svg" >"$work/$name.svg-points"
    mv "$work/$name.mp" "$work/$name.first.mp" && mv "$work/$name.svg" "$work/$name.first.svg" || exit 1
    if [ "$paths" -ne "$blocks" ]; then
      problem="$paths airspace paths for $blocks map blocks"
    elif [ "$(wc -l <"$work/$name.svg-points")" -ne "$blocks" ]; then
      problem="$(wc -l <"$work/$name.svg-points") of $paths airspace paths have the expected form"
    elif ! cmp -s "$work/$name.map-points" "$work/$name.svg-points"; then
      line=$(cmp "$work/$name.map-points" "$work/$name.svg-points" | sed -n 's/.* line \([0-9]*\)$/\1/p')
      problem="the points of outline ${line:-?} differ from its map block's pairs"
    elif problem=$(check_groups "$name" "$work/$name.first.svg") && [ -n "$problem" ]; then
      :
    elif [ "$xmllint" -eq 1 ] && ! xmllint --noout "$work/$name.first.svg" 2>"$work/$name.xmllint"; then
      problem="not well-formed XML: $(head -n 3 "$work/$name.xmllint")"
    else
      problem=$(run "$name")
      if [ -z "$problem" ] && ! { cmp -s "$work/$name.first.mp" "$work/$name.mp" && cmp -s "$work/$name.first.svg" "$work/$name.svg"; }; then
        problem="a second run wrote other bytes"
      fi
    fi
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name.txt: $problem"
    failures=$((failures + 1))
  else
    echo "ok   $name.txt: $blocks outlines, the map's points, the same bytes twice"
  fi
done
if [ "$failures" -gt 0 ]; then echo "$failures of ${#inputs[@]} files failed"; exit 1; fi
echo "all ${#inputs[@]} previews checked"
