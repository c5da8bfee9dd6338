#!/usr/bin/env bash
# Prints the corpus files that a test reads, one path a line, in name order: every *.txt of
# CORPUS_DIR with ZELKOR_LONG_TESTS=1 in the environment (as CI runs it), else the short run's
# share: the smallest files first, while they come to SHORT_RUN_BYTES in all, and always one at
# least. The checkers' time grows with the bytes they read, and the two largest files of the
# corpus are three quarters of its bytes. A NOTE on standard error says when files are left out.
# usage: corpus_share.sh CORPUS_DIR
set -u
export LC_ALL=C
corpus=$1
# The five smallest files of the shared corpus, from under 1 kB to 174 kB: a tenth of its bytes.
SHORT_RUN_BYTES=400000

shopt -s nullglob
files=("$corpus"/*.txt)
if [ "${ZELKOR_LONG_TESTS:-0}" = 1 ] || [ ${#files[@]} -le 1 ]; then
  [ ${#files[@]} -eq 0 ] || printf '%s\n' "${files[@]}"
  exit 0
fi
# Smallest first (by name where sizes tie); then the kept ones back in name order.
kept=() left=0 total=0
while IFS=$'\t' read -r bytes file; do
  if [ ${#kept[@]} -eq 0 ] || [ $((total + bytes)) -le $SHORT_RUN_BYTES ]; then
    kept+=("$file") total=$((total + bytes))
  else
    left=$((left + 1))
  fi
done < <(for file in "${files[@]}"; do printf '%s\t%s\n' "$(stat -L -c %s "$file")" "$file"; done | sort -t $'\t' -k1,1n -k2)
if [ $left -gt 0 ]; then
  echo "NOTE: the short run reads the ${#kept[@]} smallest of the ${#files[@]} corpus files (ZELKOR_LONG_TESTS=1: all of them)" >&2
fi
printf '%s\n' "${kept[@]}" | sort
