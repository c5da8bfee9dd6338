#!/usr/bin/env bash
# With SECONDS 0, runs the fuzz target once over every committed regression input and every seed
# (the golden inputs, the inputs in seeds/ and a few label templates), through REPLAY: the target
# built with the program's own compiler and without libFuzzer, which the build made already.
# With more, builds the conversion fuzzer with clang++ and libFuzzer (and AddressSanitizer and
# UndefinedBehaviorSanitizer), runs it once over every regression input, then fuzzes for SECONDS
# from a fresh seed corpus: the seeds above and the OpenAir files of the corpus folder cut into
# pieces of at most 4 KB.
# usage: run_fuzz.sh REPO_ROOT WORKDIR SECONDS CXX CORPUS_DIR REPLAY
# ZELKOR_CORPUS_DIR in the environment takes the place of CORPUS_DIR. Exits 77 (skipped) without
# clang++ and libFuzzer when SECONDS is more than 0.
set -uo pipefail
SKIPPED=77
root=$1 work=$2 seconds=$3 cxx=$4 shared=${ZELKOR_CORPUS_DIR:-$5} replay=$6
here=$root/tests/fuzz
rm -rf "$work" && mkdir -p "$work/obj" "$work/artifacts"

# The seeds; libFuzzer adds what it finds to them.
corpus=$work/corpus
mkdir -p "$corpus"
cp "$root"/tests/golden/*.txt "$here"/seeds/*.txt "$corpus"/
records=$root/tests/golden/records.txt
# A first byte 0x80 + N: the next N bytes are the label template.
{ printf '\x8a[c] n: L-H'; cat "$records"; } >"$corpus/template_records.txt"
{ printf '\x8d#, C, l..h, N'; cat "$records"; } >"$corpus/template_other_records.txt"
{ printf '\x80'; cat "$records"; } >"$corpus/template_empty_records.txt"
# 0xC1 first: the template is a --label format, the byte after it the --label-length, and the
# blocks have their groups' line types.
{ printf '\xc1\x98{name} {{x}} {frequency}\x0c'; cat "$records"; } >"$corpus/device_records.txt"
mapfile -t regressions < <(find "$here/regressions" -type f ! -name README.md 2>/dev/null | sort)

if [ "$seconds" -eq 0 ]; then
  mapfile -t seeds < <(find "$corpus" -type f | sort)
  if ! "$replay" "${regressions[@]}" "${seeds[@]}" >"$work/replay.log" 2>&1; then
    tail -n 60 "$work/replay.log" | sed 's/^/  | /'
    echo "FAILED: a regression input or a seed fails the fuzz target's checks (log: $work/replay.log)"
    exit 1
  fi
  echo "regression inputs and seeds: ${#regressions[@]} + ${#seeds[@]} passed"
  echo "NOTE: no fuzzing, the regression inputs and seeds were only replayed (configure with -DZELKOR_FUZZ_SECONDS=60 to fuzz, as CI does)"
  exit 0
fi

if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "SKIPPED: $cxx not found (Debian packages: clang, libclang-rt-14-dev)"
  exit $SKIPPED
fi
# libFuzzer comes with the compiler runtime package, which a bare clang install may lack. The
# probe is built while the precompiled header below is.
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' >"$work/probe.cpp"
"$cxx" -fsanitize=fuzzer,address,undefined "$work/probe.cpp" -o "$work/probe" >"$work/probe.log" 2>&1 &
probe=$!

# Every library source (not main.cpp) and the target, compiled in parallel; line tables are
# all the debug information that a sanitizer's report of a crash needs.
flags=(-std=c++20 -O1 -gline-tables-only -ffp-contract=off -fno-omit-frame-pointer
       "-fsanitize=fuzzer,address,undefined" -fno-sanitize-recover=all -I "$root/src")
mapfile -t sources < <(cd "$root" && find src -name '*.cpp' ! -path src/cli/main.cpp | sort)
sources+=(tests/fuzz/conversion_fuzzer.cpp)
started=$SECONDS
# The system headers that the sources include take most of each compile: parsed once, into a
# precompiled header. Without one (it failed to build) each source parses them itself.
(cd "$root" && grep -h '^#include <' $(find src -name '*.h') "${sources[@]}") | sort -u >"$work/system.h"
precompiled=()
if "$cxx" "${flags[@]}" -x c++-header "$work/system.h" -o "$work/system.h.pch" >"$work/pch.log" 2>&1; then
  precompiled=(-include-pch "$work/system.h.pch")
fi
if ! wait $probe; then
  echo "SKIPPED: $cxx cannot build with -fsanitize=fuzzer,address,undefined (Debian package: libclang-rt-14-dev):"
  cat "$work/probe.log"
  exit $SKIPPED
fi
pids=() objects=()
for src in "${sources[@]}"; do
  obj=$work/obj/${src//\//_}.o
  objects+=("$obj")
  "$cxx" "${flags[@]}" "${precompiled[@]}" -c "$root/$src" -o "$obj" &
  pids+=($!)
done
built=0
for pid in "${pids[@]}"; do wait "$pid" || built=1; done
fuzzer=$work/conversion_fuzzer
# GeographicLib draws the --geodesic shapes; libutf8proc normalizes the decoded texts; GEOS checks
# outlines.
if [ $built -ne 0 ] || ! "$cxx" "${flags[@]}" "${objects[@]}" -lGeographicLib -lutf8proc -lgeos_c -o "$fuzzer"; then
  echo "FAILED: building the fuzz target"
  exit 1
fi
echo "built $fuzzer from ${#sources[@]} sources in $((SECONDS - started)) s"

# Committed regression inputs, each run once.
if [ ${#regressions[@]} -gt 0 ]; then
  if ! "$fuzzer" "${regressions[@]}" >"$work/regressions.log" 2>&1; then
    # Indented, so that no line of libFuzzer's passes for one of the NOTE or SKIPPED lines of this test.
    tail -n 120 "$work/regressions.log" | sed 's/^/  | /'
    echo "FAILED: a regression input in tests/fuzz/regressions/ fails again (log: $work/regressions.log)"
    exit 1
  fi
  echo "regression inputs: ${#regressions[@]} passed"
else
  echo "regression inputs: none"
fi
pieces=0
if [ -d "$shared" ]; then
  for file in "$shared"/*.txt; do
    [ -f "$file" ] || continue
    split -C 4096 -d -a 4 "$file" "$corpus/$(basename "$file" .txt)-"
  done
  pieces=$(find "$corpus" -name '*-[0-9][0-9][0-9][0-9]' | wc -l)
else
  echo "NOTE: seeded without the real OpenAir files: no corpus at $shared (give a folder of OpenAir" \
    ".txt files as ZELKOR_CORPUS_DIR=DIR in the environment of ctest, or to cmake as -DZELKOR_CORPUS_DIR=DIR)"
fi
echo "seed corpus: $(find "$corpus" -type f | wc -l) inputs ($pieces pieces of corpus files); fuzzing for $seconds s"

log=$work/fuzz.log
"$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$corpus" >"$log" 2>&1
status=$?
if [ $status -ne 0 ]; then
  tail -n 150 "$log" | sed 's/^/  | /'
  echo "FAILED: libFuzzer exit status $status; the input that failed:"
  ls -l "$work/artifacts/"
  echo "copy it into tests/fuzz/regressions/ once the fault is understood (full log: $log)"
  exit 1
fi
grep -E '^(stat::|Done )' "$log"
echo "fuzzing: no crash and no failed map check in $seconds s"
