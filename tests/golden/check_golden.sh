#!/usr/bin/env bash
# Converts a copy of INPUT in WORKDIR and compares the map with EXPECTED byte for byte, and the
# standard error with EXPECTED_STDERR (which need not exist: then it must be empty). The exit
# status must be 0 and standard output empty: warnings change neither.
# usage: check_golden.sh ZELKOR INPUT EXPECTED EXPECTED_STDERR WORKDIR (--default | --template TEMPLATE) [OPTION...]
# The OPTIONs go on the command line before the template.
set -u
zelkor=$1 input=$2 expected=$3 expected_stderr=$4 work=$5
shift 5
rm -rf "$work" && mkdir -p "$work"
cp "$input" "$work/input.txt"
args=()
if [ "$1" = --template ]; then args=("$2"); fi
shift 2
args=("$@" "${args[@]}")
stdout=$(cd "$work" && "$zelkor" "${args[@]}" input.txt 2>"$work/stderr.txt")
status=$?
failed=0
if [ "$status" -ne 0 ]; then echo "exit status $status, expected 0; output: $stdout"; failed=1; fi
if [ -n "$stdout" ]; then echo "unexpected output: $stdout"; failed=1; fi
if ! cmp "$expected" "$work/input.mp"; then
  diff <(tr '\r' '~' <"$expected" | fold -w 200) <(tr '\r' '~' <"$work/input.mp" | fold -w 200) | head -n 20
  failed=1
fi
if [ -f "$expected_stderr" ]; then
  if ! cmp "$expected_stderr" "$work/stderr.txt"; then
    diff "$expected_stderr" "$work/stderr.txt" | head -n 20
    failed=1
  fi
elif [ -s "$work/stderr.txt" ]; then
  echo "unexpected standard error (no $(basename "$expected_stderr") for this case):"
  head -n 20 "$work/stderr.txt"
  failed=1
fi
exit $failed
