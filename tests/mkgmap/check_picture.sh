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
# Pixels of a group's colour that a drawn outline gives at the least: a 2-pixel line round a
# zone of 10' gives about 500.
MIN_PIXELS=100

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
# pixels COLOUR: how many pixels of the picture have exactly this colour.
pixels() { convert "$work/groups.png" -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:round(mean*w*h)]' info:; }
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
