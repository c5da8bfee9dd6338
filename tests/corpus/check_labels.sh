#!/usr/bin/env bash
# The labels of the corpus maps: UTF-8 files are written in the declared code page, with the
# letters it lacks brought to their base letters, 8-bit and ASCII files byte for byte as they
# are (check_labels.py). The counts are those of an independent reading of the ten files: 37
# labels of fr-ffvp-2026.txt lose letters in code page 1250 and none in 1252, which the map takes
# by itself; the two double-encoded names of fr-openaip-2025.txt are read as their inner text
# and lose nothing in 1250; and the 68 non-ASCII names of cz-wpa.txt change and lose nothing.
# de-daec-2025.txt read as Latin-1 gives the map that auto gives. The checks of a file are left out
# when the short run does not read it (corpus_share.sh).
# usage: check_labels.sh ZELKOR CORPUS_DIR WORKDIR
# ZELKOR_CORPUS_DIR in the environment takes the place of CORPUS_DIR. Exits 77 (skipped)
# without the corpus folder or without python3.
set -u
zelkor=$1 corpus=${ZELKOR_CORPUS_DIR:-$2} work=$3
check=$(cd "$(dirname "$0")" && pwd)/check_labels.py
if [ ! -d "$corpus" ]; then
  echo "SKIPPED: no OpenAir corpus at $corpus (give a folder of OpenAir .txt files as" \
    "ZELKOR_CORPUS_DIR=DIR in the environment of ctest, or to cmake as -DZELKOR_CORPUS_DIR=DIR)"
  exit 77
fi
if ! command -v python3 >/dev/null; then
  echo "SKIPPED: no python3, whose codecs the labels are checked against (Debian: apt-get install python3)"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
declare -A known=([fr-ffvp-2026]="0 75" [fr-openaip-2025]="0 2" [cz-wpa]="0 68" [ch-flyland-2016]="0 0"
  [sk-lzbb]="0 0")
# The code page each map takes by itself: 1250 unless it lacks letters of the labels.
declare -A page=([fr-ffvp-2026]=1252)
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# convert NAME MAP [OPTION...]: the file's map with the name alone as its label.
convert() {
  local name=$1 map=$2
  shift 2
  "$zelkor" "$@" -o "$map" n "$corpus/$name.txt" >/dev/null 2>"$map.stderr" || fail "$name.txt: zelkor failed: $(cat "$map.stderr")"
}

mapfile -t inputs < <(bash "$(dirname "$check")/corpus_share.sh" "$corpus")
for input in "${inputs[@]}"; do
  name=$(basename "$input" .txt)
  convert "$name" "$name.mp"
  # shellcheck disable=SC2086
  python3 "$check" "$input" "$name.mp" "${page[$name]:-1250}" ${known[$name]:-} || fail "$name.txt"
  # The note counts the same labels; the corpus test checks the warnings.
  lost=${known[$name]:-0}
  lost=${lost%% *}
  notes=$(grep -a -F ": note: " "$name.mp.stderr")
  if [ "$lost" -eq 0 ]; then
    [ -z "$notes" ] || fail "$name.txt notes: $notes"
  elif [[ $notes != "$corpus/$name.txt: note: $lost labels lost letters that code page 1250 lacks ("* ]]; then
    fail "$name.txt: no note of $lost labels: $notes"
  fi
done

if [ -f fr-ffvp-2026.mp ]; then
  convert fr-ffvp-2026 ffvp-1252.mp --code-page 1252
  python3 "$check" "$corpus/fr-ffvp-2026.txt" ffvp-1252.mp 1252 0 75 || fail "fr-ffvp-2026.txt with --code-page 1252"
  ! grep -q -F ": note: " ffvp-1252.mp.stderr || fail "fr-ffvp-2026.txt with --code-page 1252 notes: $(cat ffvp-1252.mp.stderr)"
  cmp ffvp-1252.mp fr-ffvp-2026.mp || fail "fr-ffvp-2026.txt: the page taken by itself gives another map than --code-page 1252"
  # Given 1250, the map keeps it: 37 labels lose letters, and the note says so.
  convert fr-ffvp-2026 ffvp-1250.mp --code-page 1250
  python3 "$check" "$corpus/fr-ffvp-2026.txt" ffvp-1250.mp 1250 37 75 || fail "fr-ffvp-2026.txt with --code-page 1250"
  [[ $(grep -a -F ": note: " ffvp-1250.mp.stderr) == "$corpus/fr-ffvp-2026.txt: note: 37 labels lost letters that code page 1250 lacks ("* ]] ||
    fail "fr-ffvp-2026.txt with --code-page 1250: no note of 37 labels: $(cat ffvp-1250.mp.stderr)"
fi
if [ -f de-daec-2025.mp ]; then
  convert de-daec-2025 daec-latin1.mp --encoding latin1
  cmp daec-latin1.mp de-daec-2025.mp || fail "de-daec-2025.txt read as Latin-1 differs from its map under auto"
fi
[ $failures -eq 0 ]
