#!/usr/bin/env bash
# Run by ctest after its summary (CTEST_CUSTOM_POST_TEST): lists every line of the run's test
# output that starts with "SKIPPED: " or "NOTE: ", with its test's name, so that the reasons for
# skipped and reduced tests show without -V. ctest keeps the run's log as LastTest.log.tmp
# (LastTest_DATE.log.tmp for a dashboard) until this step is over; the newest log is this run's.
# usage: list_skips.sh TESTING_TEMPORARY_DIR
set -u
export LC_ALL=C
dir=$1
log=$(ls -t "$dir"/LastTest.log.tmp "$dir"/LastTest_*.log.tmp "$dir"/LastTest.log "$dir"/LastTest_*.log 2>/dev/null | head -n 1)
[ -n "$log" ] || exit 0

# A test's entry names it on a line "N/M Testing: NAME"; its output stands between the line of
# dashes after "Output:" and a line "<end of output>" (ctest ends an unended last line).
lines=$(awk '
  in_output {
    if ($0 == "<end of output>") in_output = 0
    else if ($0 ~ /^(SKIPPED|NOTE): /) print "  " name ": " $0
    next
  }
  /^[0-9]+\/[0-9]+ Testing: / { name = substr($0, index($0, " Testing: ") + 10); next }
  $0 == "Output:" { getline; in_output = 1 }
' "$log" | sort)
if [ -n "$lines" ]; then
  echo
  echo "Skipped and reduced tests, and why:"
  printf '%s\n' "$lines"
fi
exit 0
