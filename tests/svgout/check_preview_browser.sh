#!/usr/bin/env bash
# Renders the preview of FIXTURE in headless Chromium and reads two pixels of the screenshot with
# ImageMagick: one on the middle of the square's north edge must have the colour of class R, one
# far from every outline and every graticule line the background. The places come from
# tests/model/svg_model.py --probes.
# usage: check_preview_browser.sh ZELKOR FIXTURE WORKDIR
# Exits with 77 (the test is skipped) when chromium or convert is not on PATH, and in the short
# run: Chromium takes longer to start than the rest of the preview's tests take together. With
# ZELKOR_LONG_TESTS=1 (as CI runs it) it draws.
set -u
zelkor=$1 fixture=$2 work=$3

if [ "${ZELKOR_LONG_TESTS:-0}" != 1 ]; then
  echo "SKIPPED: the browser draws the preview in the long run only (ZELKOR_LONG_TESTS=1, as CI runs it)"
  exit 77
fi

for tool in chromium convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not on PATH (sudo apt-get install -y chromium imagemagick)"
    exit 77
  fi
done
rm -rf "$work" && mkdir -p "$work/profile" || exit 1
cp "$fixture" "$work/fixture.txt" || exit 1
(cd "$work" && "$zelkor" --svg fixture.txt) || { echo "FAIL: the conversion failed"; exit 1; }

height=$(sed -n 's/^<svg [^>]* height="\([0-9]*\)".*/\1/p' "$work/fixture.svg")
[ -n "$height" ] || { echo "FAIL: no height in the preview"; exit 1; }
sandbox=()
if [ "$(id -u)" -eq 0 ]; then sandbox=(--no-sandbox); fi  # Chromium's sandbox refuses to run as root
timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" "${sandbox[@]}" \
  --force-device-scale-factor=1 --window-size="1600,$height" --screenshot="$work/fixture.png" \
  "file://$work/fixture.svg" >"$work/chromium.log" 2>&1
status=$?
if [ "$status" -ne 0 ] || [ ! -s "$work/fixture.png" ]; then
  echo "FAIL: chromium exited with $status and made no screenshot"
  tail -n 20 "$work/chromium.log"
  exit 1
fi

# pixel X Y: the pixel's red, green and blue, as three numbers.
pixel() {
  convert "$work/fixture.png" -format "%[pixel:p{$1,$2}]" info: | tr -c '0-9,' ' ' | tr ',' ' '
}
# near NAME X Y R G B: the pixel within 8 of the colour in every channel.
failures=0
near() {
  local what=$1 x=$2 y=$3 r=$4 g=$5 b=$6 got
  read -r -a got <<<"$(pixel "$x" "$y")"
  if [ ${#got[@]} -lt 3 ]; then echo "FAIL: no pixel read at $x,$y"; failures=$((failures + 1)); return; fi
  local i want=("$r" "$g" "$b")
  for i in 0 1 2; do
    local d=$((got[i] - want[i]))
    if [ ${d#-} -gt 8 ]; then
      echo "FAIL: $what at $x,$y is (${got[*]:0:3}), expected ($r $g $b)"
      failures=$((failures + 1))
      return
    fi
  done
  echo "ok   $what at $x,$y is (${got[*]:0:3})"
}
near "the square's north edge (R, #dd1111)" 380 48 221 17 17
near "the background (#f6f8fa)" 400 1050 246 248 250
[ "$failures" -eq 0 ]
