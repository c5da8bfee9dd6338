#!/usr/bin/env bash
# Converts a copy of INPUT with --svg in WORKDIR, compares the preview with EXPECTED byte for byte
# and checks it with xmllint --noout (left out, with a note, where xmllint is missing).
# usage: check_preview_golden.sh ZELKOR INPUT EXPECTED WORKDIR
set -u
zelkor=$1 input=$2 expected=$3 work=$4
rm -rf "$work" && mkdir -p "$work" || exit 1
cp "$input" "$work/input.txt" || exit 1
stdout=$(cd "$work" && "$zelkor" --svg input.txt)
status=$?
if [ "$status" -ne 0 ]; then echo "FAIL: exit status $status, expected 0; output: $stdout"; exit 1; fi
if [ -n "$stdout" ]; then echo "FAIL: unexpected output: $stdout"; exit 1; fi
if ! cmp "$expected" "$work/input.svg"; then
  diff <(fold -w 200 "$expected") <(fold -w 200 "$work/input.svg") | head -n 20
  exit 1
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$work/input.svg" || { echo "FAIL: the preview is not well-formed XML"; exit 1; }
else
  echo "NOTE: xmllint is missing, so the preview was not checked as XML (sudo apt-get install -y libxml2-utils)"
fi
echo "the preview equals $(basename "$expected")"
