#!/usr/bin/env bash
# Builds the device map of one zone per airspace group with --img (a real mkgmap), draws it in a
# real Garmin map viewer (QMapShack, headless under Xvfb, through RENDER_IMG) and checks that the
# picture shows each group's day colour from the TYP file, and the widest lines for the areas to
# keep out of. Exits 77 (skipped) when mkgmap, the viewer or what it needs is missing.
# usage: check_picture.sh ZELKOR WORKDIR GROUPS.txt RENDER_IMG
set -u
export LC_ALL=C
zelkor=$1 work=$2 groups=$3 render=$4
SKIPPED=77
# Pixels of a group's colour that a drawn outline gives at the least: on this canvas a 2-pixel
# line round a zone of 10' gives about 250, and a 1-pixel line, which is smoothed, hardly any.
MIN_PIXELS=50
# A small canvas is drawn and counted sooner.
export WIDTH=640 HEIGHT=512
# mkgmap's run is short: the quick compiler alone and one collector thread do it sooner.
export JAVA_TOOL_OPTIONS="${JAVA_TOOL_OPTIONS:-} -XX:+IgnoreUnrecognizedVMOptions -XX:TieredStopAtLevel=1 -XX:+UseSerialGC"

for tool in mkgmap qmapshack Xvfb xdotool xwd convert python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not on PATH (Debian: apt-get install mkgmap qmapshack xvfb x11-apps xdotool imagemagick python3)"
    exit $SKIPPED
  fi
done
if [ ! -r "$render" ]; then
  echo "SKIPPED: no map renderer at $render"
  exit $SKIPPED
fi
rm -rf "$work" && mkdir -p "$work" || exit 1

if ! stdout=$("$zelkor" --img -o "$work/groups.mp" "$groups" 2>"$work/zelkor.stderr"); then
  echo "FAIL: zelkor --img failed: $stdout $(cat "$work/zelkor.stderr")"
  exit 1
fi
if ! bash "$render" "$work/groups.img" "$work/groups.png" >"$work/render.log" 2>&1; then
  echo "FAIL: the map could not be drawn:"
  sed 's/^/  | /' "$work/render.log"
  exit 1
fi

failures=0
# The picture's colours and how many pixels each has, as "#rrggbb count" lines.
convert "$work/groups.png" -depth 8 -format %c histogram:info:- |
  sed -n 's/^ *\([0-9]*\):.* \(#[0-9A-Fa-f]\{6\}\) .*/\2 \1/p' | tr 'A-F' 'a-f' >"$work/colours"
# pixels COLOUR: how many pixels of the picture have exactly this colour.
pixels() { awk -v c="$1" '$1 == c { n = $2 } END { print n + 0 }' "$work/colours"; }
# The TYP file names each group's day colour; every group has one zone in the input.
declare -A count
while read -r type colour; do
  n=$(pixels "$colour")
  count[$type]=$n
  if [ "$n" -lt $MIN_PIXELS ]; then
    echo "FAIL: line type $type: $n pixels of its day colour $colour"
    failures=$((failures + 1))
  else
    echo "ok   line type $type: $n pixels of $colour"
  fi
done < <(tr -d '\r' <"$work/groups.typ.txt" | awk '/^Type=/ { type = substr($0, 6) } /^"1 c / { print type, substr($3, 1, 7) }')
[ ${#count[@]} -eq 11 ] || { echo "FAIL: ${#count[@]} line types in the TYP file, expected 11"; failures=$((failures + 1)); }
# Prohibited, restricted and danger areas (0x1e, 0x1c, 0x1d) are drawn wider than the narrowest.
for wide in 0x1e 0x1c 0x1d; do
  if [ "${count[$wide]:-0}" -le $((${count[0x18]:-0} * 3 / 2)) ]; then
    echo "FAIL: line type $wide (${count[$wide]:-0} pixels) is not drawn wider than 0x18 (${count[0x18]:-0} pixels)"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] || { echo "picture: $work/groups.png"; exit 1; }
echo "QMapShack draws every group of the device map in its colour"
