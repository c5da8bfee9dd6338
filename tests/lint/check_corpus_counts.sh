#!/usr/bin/env bash
# Every *.txt of the corpus under --check --format json: the findings counted by check must be
# those of corpus_counts.txt, and the status 1 for a file with findings, 0 without.
# Usage: check_corpus_counts.sh ZELKOR CORPUS_DIR COUNTS_FILE
# ZELKOR_CORPUS_DIR in the environment takes the place of CORPUS_DIR; without it the test is skipped.
set -u
export LC_ALL=C
zelkor=$1 corpus=${ZELKOR_CORPUS_DIR:-$2} counts=$3
if [ ! -d "$corpus" ]; then
  echo "SKIPPED: no OpenAir corpus at $corpus (give a folder of OpenAir .txt files as ZELKOR_CORPUS_DIR=DIR)"
  exit 77
fi
failed=0
got=
for input in "$corpus"/*.txt; do
  name=${input##*/}
  findings=$(cd "$corpus" && "$zelkor" --check --format json "$name" 2>/dev/null)
  status=$?
  want_status=0
  [ -z "$findings" ] || want_status=1
  [ "$status" = "$want_status" ] || { echo "FAIL: $name: status $status, expected $want_status"; failed=1; }
  [ -z "$findings" ] || got+=$(printf '%s\n' "$findings" | sed -n 's/^{"file":"\([^"]*\)".*"check":"\([a-z-]*\)".*/\1 \2/p')$'\n'
done
got=$(printf '%s' "$got" | sort | uniq -c | awk '{ print $2, $3, $1 }')
want=$(grep -v '^#' "$counts" | sort)
if [ "$got" != "$want" ]; then
  echo "FAIL: the corpus findings differ from $counts (< expected, > found):"
  diff <(printf '%s\n' "$want") <(printf '%s\n' "$got")
  failed=1
fi
exit $failed
