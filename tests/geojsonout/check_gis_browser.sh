#!/usr/bin/env bash
# Draws the GeoJSON of FIXTURE with Leaflet in headless Chromium, from a local folder without any
# network, and counts the paths Leaflet drew: one per feature, in the colours of their groups.
# With a fifth argument, a PNG, it takes a screenshot instead (for the README's picture).
# usage: check_gis_browser.sh ZELKOR FIXTURE WORKDIR [NODE_MODULES [PNG]]
# Leaflet comes from npm: ZELKOR_NODE_MODULES in the environment, else NODE_MODULES, is the
# node_modules folder that holds it. Exits with 77 (skipped) without chromium or Leaflet.
set -u
zelkor=$1 fixture=$2 work=$3 picture=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
modules=${ZELKOR_NODE_MODULES:-${4:-}}
leaflet=$modules/leaflet/dist
if ! command -v chromium >/dev/null; then
  echo "SKIPPED: chromium is not on PATH (sudo apt-get install -y chromium)"
  exit 77
fi
if [ -z "$modules" ] || [ ! -f "$leaflet/leaflet.js" ]; then
  echo "SKIPPED: no Leaflet in ZELKOR_NODE_MODULES='$modules' (npm install --prefix DIR leaflet@1.9.4, then" \
    "cmake -DZELKOR_NODE_MODULES=DIR/node_modules or the same in the environment of ctest)"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work/profile" "$work/page" || exit 1
cp "$fixture" "$work/fixture.txt" || exit 1
(cd "$work" && "$zelkor" --geojson fixture.txt >/dev/null 2>&1) || { echo "FAIL: the conversion failed"; exit 1; }
cp -r "$leaflet" "$work/page/leaflet" && cp "$here/leaflet_page.html" "$work/page/index.html" || exit 1
{ printf 'const DATA = '; cat "$work/fixture.geojson"; printf ';\n'; } >"$work/page/data.js" || exit 1
# Leaflet draws a feature as one path, a GeometryCollection as one path a geometry.
features=$(python3 -c 'import json,sys; print(sum(len(f["geometry"].get("geometries", [0])) for f in json.load(open(sys.argv[1]))["features"]))' "$work/fixture.geojson")

sandbox=()
if [ "$(id -u)" -eq 0 ]; then sandbox=(--no-sandbox); fi  # Chromium's sandbox refuses to run as root
action=(--dump-dom)
[ -n "$picture" ] && action=(--screenshot="$picture" --window-size=420,640)
timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --allow-file-access-from-files --user-data-dir="$work/profile" \
  "${sandbox[@]}" --virtual-time-budget=5000 "${action[@]}" "file://$work/page/index.html" >"$work/dom.html" 2>"$work/chromium.log"
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: chromium exited with $status"
  tail -n 20 "$work/chromium.log"
  exit 1
fi
[ -n "$picture" ] && exit 0
drawn=$(sed -n 's/.*<title>drawn \([0-9]*\)<\/title>.*/\1/p' "$work/dom.html")
if [ "$drawn" != "$features" ]; then
  echo "FAIL: Leaflet drew ${drawn:-no} paths, expected $features"
  exit 1
fi
# Each group's colour from the one table, as the preview draws it.
strokes=$(grep -o 'stroke="#[0-9a-f]*"' "$work/dom.html" | sort -u | tr '\n' ' ')
for colour in '#0b3d91' '#5b9be6' '#dd1111' '#1f6fd1' '#ee6622' '#2e8b3a'; do
  case $strokes in
    *"stroke=\"$colour\""*) ;;
    *) echo "FAIL: no path drawn in $colour (drawn: $strokes)"; exit 1 ;;
  esac
done
echo "ok   Leaflet drew $drawn paths, one a feature and one a geometry of a collection"
