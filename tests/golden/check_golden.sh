#!/usr/bin/env bash
# Converts a copy of INPUT in WORKDIR and compares the map with EXPECTED byte for byte.
# usage: check_golden.sh ZELKOR INPUT EXPECTED WORKDIR (--default | --template TEMPLATE)
set -u
zelkor=$1 input=$2 expected=$3 work=$4
shift 4
rm -rf "$work" && mkdir -p "$work"
cp "$input" "$work/input.txt"
args=()
if [ "$1" = --template ]; then args=("$2"); fi
stdout=$(cd "$work" && "$zelkor" "${args[@]}" input.txt)
status=$?
if [ "$status" -ne 0 ]; then echo "exit status $status, expected 0; output: $stdout"; exit 1; fi
if [ -n "$stdout" ]; then echo "unexpected output: $stdout"; exit 1; fi
if ! cmp "$expected" "$work/input.mp"; then
  diff <(tr '\r' '~' <"$expected" | fold -w 200) <(tr '\r' '~' <"$work/input.mp" | fold -w 200) | head -n 20
  exit 1
fi
