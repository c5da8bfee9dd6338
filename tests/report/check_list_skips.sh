#!/usr/bin/env bash
# Builds a small CTest project that writes its CTestCustom.cmake as zelkor's build does, runs
# ctest there, and checks what follows ctest's summary: every SKIPPED or NOTE line, and no other,
# with its test's name, whether the test passed, failed or was skipped, however long its output.
# usage: check_list_skips.sh REPORT_DIR WORKDIR
set -u
export LC_ALL=C
report=$1 work=$2
rm -rf "$work" && mkdir -p "$work/src" || exit 1

# Each test is a line of shell; "filler" prints a long output around a reason.
cat >"$work/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(skips NONE)
enable_testing()
include("$report/skip_report.cmake")
function(case name script)
  add_test(NAME \${name} COMMAND sh -c "filler() { i=0; while [ \\\$i -lt 100 ]; do echo filler line \\\$i; i=\\\$((i + 1)); done; }; \${script}")
  set_tests_properties(\${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
case(tool.absent "echo 'SKIPPED: no tool here (install it)'; exit 77")
case(data.reduced "filler; echo 'NOTE: ran without the data'; filler")
case(last.unended "filler; printf 'NOTE: the last line has no line end'")
case(broken.too "echo 'NOTE: reduced, and failing'; exit 1")
case(plain.pass "echo 'a NOTE: not at the start'; echo ' SKIPPED: indented'; echo 'NOTES: no'")
case(silent.pass "true")
CMAKE

if ! cmake -S "$work/src" -B "$work/build" >"$work/cmake.log" 2>&1; then
  cat "$work/cmake.log"
  echo "FAIL: the small project does not configure"
  exit 1
fi
(cd "$work" && ctest --test-dir build -j3 >ctest.out 2>&1)
# The expected lines after the summary, sorted by test name.
cat >"$work/expected" <<'TEXT'

Skipped and reduced tests, and why:
  broken.too: NOTE: reduced, and failing
  data.reduced: NOTE: ran without the data
  last.unended: NOTE: the last line has no line end
  tool.absent: SKIPPED: no tool here (install it)
TEXT
failed=0
# ctest's own lines come first; the list follows the last of them.
sed -n '/^The following tests FAILED:/,$p' "$work/ctest.out" | sed '1,/^[[:space:]]*[0-9]* - broken.too (Failed)$/d' |
  grep -v -e '^Errors while running CTest' -e '^Output from these tests' -e '^Use "--rerun-failed' >"$work/got"
if ! cmp -s "$work/expected" "$work/got"; then
  echo "FAIL: the list after the summary differs (expected, then got):"
  cat "$work/expected"
  echo "----"
  cat "$work/got"
  failed=1
fi
if ! grep -q -E '^[[:space:]]*[0-9]+ - tool.absent \(Skipped\)$' "$work/ctest.out"; then
  echo "FAIL: ctest did not count tool.absent as skipped"
  failed=1
fi
if [ $failed -ne 0 ]; then
  echo "ctest's output:"
  cat "$work/ctest.out"
  exit 1
fi
echo "the list after ctest's summary names all 4 skipped and reduced tests and nothing else"
