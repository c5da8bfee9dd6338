#!/usr/bin/env bash
# Draws the KML file of FIXTURE with CesiumJS (from npm) in headless Chromium, on its software
# WebGL (SwiftShader), from a local folder without any network: the README's picture. Not a test:
# the volumes were looked at by eye.
# usage: draw_kml_cesium.sh ZELKOR FIXTURE NODE_MODULES WORKDIR PNG
set -eu
zelkor=$1 fixture=$2 modules=$3 work=$4 picture=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/page" "$work/profile"
cp "$fixture" "$work/fixture.txt"
(cd "$work" && "$zelkor" --kml fixture.txt >/dev/null 2>&1)
cp -r "$modules/cesium/Build/Cesium" "$work/page/Cesium"
cp "$here/cesium_page.html" "$work/page/index.html"
cp "$work/fixture.kml" "$work/page/fixture.kml"
sandbox=()
if [ "$(id -u)" -eq 0 ]; then sandbox=(--no-sandbox); fi  # Chromium's sandbox refuses to run as root
chromium --headless "${sandbox[@]}" --use-angle=swiftshader --enable-unsafe-swiftshader --ignore-gpu-blocklist \
  --disable-quic --no-first-run --disable-background-networking --allow-file-access-from-files \
  --user-data-dir="$work/profile" --virtual-time-budget=20000 --window-size=900,500 \
  --screenshot="$picture" "file://$work/page/index.html" >"$work/chromium.log" 2>&1
