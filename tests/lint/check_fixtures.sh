#!/usr/bin/env bash
# Each fixture NAME.txt under --check: its standard error must be NAME.expected byte for byte (the
# warnings worked out by hand from the fixture's coordinates and limits; see README.md), standard
# output the failure line, and the status 1; or, for an empty NAME.expected, nothing and 0.
# Usage: check_fixtures.sh ZELKOR FIXTURE_DIR WORK_DIR
set -u
zelkor=$1 fixtures=$2 work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$fixtures" || exit 1
failed=0
for input in *.txt; do
    name=${input%.txt}
    "$zelkor" --check "$input" >"$work/$name.out" 2>"$work/$name.err"
    status=$?
    if [ -s "$name.expected" ]; then want_status=1 want_out=$'error: Warnings found, no map written!\n'; else want_status=0 want_out=; fi
    [ "$status" = "$want_status" ] || { echo "FAIL: $input: exit status $status, expected $want_status"; failed=1; }
    printf '%s' "$want_out" | cmp -s - "$work/$name.out" || { echo "FAIL: $input: standard output differs"; failed=1; }
    if ! cmp -s "$name.expected" "$work/$name.err"; then
        echo "FAIL: $input: warnings differ"
        diff "$name.expected" "$work/$name.err"
        failed=1
    fi
done
# The findings of --format json are the run's output: when they can't be written, the run fails
# and says so.
if [ -w /dev/full ]; then
    "$zelkor" --check --format json limits.txt >/dev/full 2>"$work/full.err"
    status=$?
    [ "$status" = 1 ] && grep -qx 'error: Unsuccessful file writing!' "$work/full.err" &&
        grep -qx 'zelkor: cannot write warnings to <stdout>: No space left on device' "$work/full.err" ||
        { echo "FAIL: --format json onto a full device: status $status, $(cat "$work/full.err")"; failed=1; }
fi
exit $failed
