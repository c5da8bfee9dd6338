#!/usr/bin/env bash
# Converts the bundled example and every *.txt of CORPUS_DIR, each in its own folder of WORKDIR,
# and compiles each map with mkgmap, up to JOBS at a time. A map fails when mkgmap exits non-zero,
# runs past 120 s, writes no or an empty 42200100.img, or logs a line with "Exception:" or
# "SEVERE (global)". Other SEVERE lines are printed for the reader but do not fail the map.
# usage: check_mkgmap.sh ZELKOR EXAMPLE CORPUS_DIR WORKDIR JOBS
# Exits with 77 (the test is skipped) when mkgmap is not on PATH. Without CORPUS_DIR only the
# example is compiled.
set -u
export LC_ALL=C
zelkor=$1 example=$2 corpus=$3 work=$4 jobs=$5

if ! command -v mkgmap >/dev/null; then
  echo "SKIPPED: mkgmap is not on PATH (Debian: apt-get install mkgmap)"
  exit 77
fi
inputs=("$example")
if [ -d "$corpus" ]; then
  shopt -s nullglob
  inputs+=("$corpus"/*.txt)
else
  echo "note: no OpenAir corpus at $corpus, only the example is compiled"
fi
rm -rf "$work" && mkdir -p "$work" || exit 1

failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# Converts and compiles one input in WORKDIR/NAME; mkgmap's exit status goes to its file status.
compile() {
  local name=$1 dir=$work/$1 started
  started=$(date +%s%N)
  (cd "$dir" && timeout --kill-after=10 120 mkgmap --output-dir=img --mapname=42200100 "$name.mp" \
    >mkgmap.stdout 2>mkgmap.stderr)
  echo $? >"$dir/status"
  echo $((($(date +%s%N) - started) / 1000000)) >"$dir/milliseconds"
}

names=()
running=0
for input in "${inputs[@]}"; do
  name=$(basename "$input" .txt)
  dir=$work/$name
  mkdir -p "$dir" && cat "$input" >"$dir/$name.txt" || exit 1
  stdout=$(cd "$dir" && "$zelkor" "$name.txt")
  status=$?
  if [ "$status" -ne 0 ] || [ -n "$stdout" ] || [ ! -s "$dir/$name.mp" ]; then
    fail "$name.txt: conversion failed (exit status $status, output: $stdout)"
    continue
  fi
  names+=("$name")
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
  compile "$name" &
  running=$((running + 1))
done
wait

for name in "${names[@]}"; do
  dir=$work/$name
  status=$(cat "$dir/status")
  log=("$dir/mkgmap.stdout" "$dir/mkgmap.stderr")
  severe=$(grep -h 'SEVERE' "${log[@]}" | grep -v -F 'SEVERE (global)')
  if [ -n "$severe" ]; then
    count=$(printf '%s\n' "$severe" | wc -l)
    printf '%s\n' "$severe" | sed -n '1,10p' | sed "s/^/  $name: /"
    if [ "$count" -gt 10 ]; then echo "  $name: ... $((count - 10)) more SEVERE lines in $dir/mkgmap.stderr"; fi
  fi
  problem=""
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    problem="mkgmap did not finish within 120 s"
  elif [ "$status" -ne 0 ]; then
    problem="mkgmap exit status $status"
  elif [ ! -s "$dir/img/42200100.img" ]; then
    problem="mkgmap wrote no or an empty 42200100.img"
  elif grep -q -E 'Exception:|SEVERE \(global\)' "${log[@]}"; then
    problem="mkgmap reported an error"
  fi
  if [ -n "$problem" ]; then
    fail "$name.mp: $problem; mkgmap's log:"
    sed -n '1,40p' "${log[@]}" | sed "s/^/  | /"
  else
    echo "ok   $name.mp: $(stat -c %s "$dir/img/42200100.img") bytes of map in $(cat "$dir/milliseconds") ms"
  fi
done
if [ "$failures" -gt 0 ]; then echo "$failures of ${#inputs[@]} maps failed"; exit 1; fi
echo "mkgmap compiled all ${#inputs[@]} maps"
