#!/usr/bin/env bash
# The man page renders without a single warning, by groff and by mandoc, whichever are there.
# usage: check_man_lint.sh MAN_PAGE
# Exits 77 (skipped) when neither groff nor mandoc is installed.
set -u
page=$1
checked=() failed=0
if command -v groff >/dev/null; then
  out=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  status=$?
  if [ $status -ne 0 ] || [ -n "$out" ]; then echo "FAIL: groff -man -Tutf8 -ww -z (status $status):"; echo "$out"; failed=1; fi
  checked+=(groff)
fi
if command -v mandoc >/dev/null; then
  out=$(mandoc -Tlint "$page" 2>&1)
  status=$?
  if [ $status -ne 0 ] || [ -n "$out" ]; then echo "FAIL: mandoc -Tlint (status $status):"; echo "$out"; failed=1; fi
  checked+=(mandoc)
fi
if [ ${#checked[@]} -eq 0 ]; then
  echo "SKIPPED: neither groff nor mandoc is installed (Debian: apt-get install groff, or mandoc)"
  exit 77
fi
if [ "${checked[*]}" = groff ]; then echo "NOTE: checked with groff only: mandoc is not installed (Debian: apt-get install mandoc)"; fi
if [ "${checked[*]}" = mandoc ]; then echo "NOTE: checked with mandoc only: groff is not installed (Debian: apt-get install groff)"; fi
[ $failed -eq 0 ] && echo "no warnings from: ${checked[*]}"
exit $failed
