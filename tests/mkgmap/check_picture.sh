#!/usr/bin/env bash
# Builds one device map with --img (a real mkgmap) of one zone per airspace group and the zones of
# picture.txt, and draws it twice in a real Garmin map viewer (QMapShack, headless under Xvfb,
# through RENDER_IMG), both at once, at the viewer's default detail:
# - at 300 m a pixel: each group's day colour from the TYP file shows, the prohibited area wider
#   than the narrow lines; where a prohibited area shares its whole outline with a TMA, the
#   prohibited colour shows along it and the TMA's does not; and the labels of two named zones are
#   there, read from the picture by tesseract (OCR);
# - at 150 m a pixel: a circle of 5 NM lies within 2 pixels of the true circle all round.
# Exits 77 (skipped) when mkgmap, the viewer or what it needs is missing, and in the short run:
# the viewer takes 7 s to start and settle, mostly waiting, and a test that waits holds one of
# ctest's slots all the while. With ZELKOR_LONG_TESTS=1 (as CI runs it) it draws.
# usage: check_picture.sh ZELKOR WORKDIR GROUPS.txt PICTURE.txt RENDER_IMG
set -u
export LC_ALL=C
zelkor=$1 work=$2 groups=$3 picture=$4 render=$5
SKIPPED=77
# Pixels of a group's colour that a drawn outline gives at the least: at 300 m a pixel a 2-pixel
# line round a zone of 10' gives about 250, and a 1-pixel line, which is smoothed, hardly any.
MIN_PIXELS=50
export HEIGHT=512
# mkgmap's run is short: the quick compiler alone and one collector thread do it sooner.
export JAVA_TOOL_OPTIONS="${JAVA_TOOL_OPTIONS:-} -XX:+IgnoreUnrecognizedVMOptions -XX:TieredStopAtLevel=1 -XX:+UseSerialGC"

if [ "${ZELKOR_LONG_TESTS:-0}" != 1 ]; then
  echo "SKIPPED: the viewer draws the device map in the long run only (ZELKOR_LONG_TESTS=1, as CI runs it)"
  exit $SKIPPED
fi
for tool in mkgmap qmapshack Xvfb xdotool xwd convert python3 tesseract; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not on PATH (Debian: apt-get install mkgmap qmapshack xvfb x11-apps xdotool imagemagick python3 tesseract-ocr)"
    exit $SKIPPED
  fi
done
if [ ! -r "$render" ]; then
  echo "SKIPPED: no map renderer at $render"
  exit $SKIPPED
fi
rm -rf "$work" && mkdir -p "$work" || exit 1

cat "$groups" "$picture" >"$work/zones.txt" || exit 1
if ! stdout=$("$zelkor" --img -o "$work/zones.mp" "$work/zones.txt" 2>"$work/zelkor.stderr"); then
  echo "FAIL: zelkor --img failed: $stdout $(cat "$work/zelkor.stderr")"
  exit 1
fi
# The two views, drawn side by side: the groups, the shared outline and the named zones at zoom
# index 21 (300 m a pixel), and the circle at 19 (150 m a pixel).
WIDTH=640 ZOOM_INDEX=21 bash "$render" "$work/zones.img" "$work/zones.png" 16.95 47.95 18.35 48.65 >"$work/zones.log" 2>&1 &
zones=$!
WIDTH=512 ZOOM_INDEX=19 bash "$render" "$work/zones.img" "$work/circle.png" 18.75 48.6 19.25 48.9 >"$work/circle.log" 2>&1 &
circle=$!
drawn=1
wait $zones || drawn=0
wait $circle || drawn=0
if [ $drawn -eq 0 ]; then
  echo "FAIL: the map could not be drawn:"
  sed 's/^/  | /' "$work/zones.log" "$work/circle.log"
  exit 1
fi

failures=0
# The picture's colours and how many pixels each has, as "#rrggbb count" lines.
convert "$work/zones.png" -depth 8 -format %c histogram:info:- |
  sed -n 's/^ *\([0-9]*\):.* \(#[0-9A-Fa-f]\{6\}\) .*/\2 \1/p' | tr 'A-F' 'a-f' >"$work/colours"
# pixels COLOUR: how many pixels of the picture have exactly this colour.
pixels() { awk -v c="$1" '$1 == c { n = $2 } END { print n + 0 }' "$work/colours"; }
# The TYP file names each group's line type and day colour; every group has a zone in the input.
declare -A count colour_of
while read -r type colour; do
  n=$(pixels "$colour")
  count[$type]=$n
  colour_of[$type]=$colour
  if [ "$n" -lt $MIN_PIXELS ]; then
    echo "FAIL: line type $type: $n pixels of its day colour $colour"
    failures=$((failures + 1))
  else
    echo "ok   line type $type: $n pixels of $colour"
  fi
done < <(tr -d '\r' <"$work/zones.typ.txt" | awk '/^\[/ { line = $0 == "[_line]" } line && /^Type=/ { type = substr($0, 6) }
  line && /^"1 c / { print type, substr($3, 1, 7) }')
[ ${#count[@]} -eq 11 ] || { echo "FAIL: ${#count[@]} line types in the TYP file, expected 11"; failures=$((failures + 1)); }
# Prohibited (0x29), solid and widest, against gliding (0x1c), narrow and solid; restricted and
# danger (0x28, 0x27), as wide but dashed, still give more pixels than a narrow line.
if [ "${count[0x29]:-0}" -le $((${count[0x1c]:-0} * 3 / 2)) ]; then
  echo "FAIL: line type 0x29 (${count[0x29]:-0} pixels) is not drawn wider than 0x1c (${count[0x1c]:-0} pixels)"
  failures=$((failures + 1))
fi
for wide in 0x28 0x27; do
  if [ "${count[$wide]:-0}" -le "${count[0x1c]:-0}" ]; then
    echo "FAIL: line type $wide (${count[$wide]:-0} pixels) is not drawn wider than 0x1c (${count[0x1c]:-0} pixels)"
    failures=$((failures + 1))
  fi
done

# The shared outline, and the circle, measured on the pictures.
if ! python3 - "$work/zones.png" "$work/circle.png" "${colour_of[0x29]:-}" "${colour_of[0x1f]:-}" "${colour_of[0x26]:-}" <<'PYTHON'
import math, subprocess, sys
zones_png, circle_png, prohibited, tma, ctr = sys.argv[1:6]
R = 6378137.0  # the viewer's Web Mercator

def picture(path):
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    magic, w, h, top, data = ppm.split(maxsplit=4)
    return int(w), int(h), data

def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))

def near(data, i, c):
    return all(abs(data[3 * i + k] - c[k]) < 40 for k in range(3))

def mercator_y(lat):
    return R * math.log(math.tan(math.pi / 4 + math.radians(lat) / 2))

def to_pixel(lon, lat, bbox, w, h, scale):
    # As the renderer centres the view: the middle longitude, the latitude of the middle in Mercator.
    west, south, east, north = bbox
    centre_y = (mercator_y(south) + mercator_y(north)) / 2
    return (w / 2 + R * math.radians(lon - (west + east) / 2) / scale, h / 2 - (mercator_y(lat) - centre_y) / scale)

failed = False
# Along the shared outline (18.00 to 18.15 E, 48.0 to 48.1 N), a band of 5 pixels each side.
w, h, data = picture(zones_png)
x0, y1 = to_pixel(18.0, 48.0, (16.95, 47.95, 18.35, 48.65), w, h, 300.0)
x1, y0 = to_pixel(18.15, 48.1, (16.95, 47.95, 18.35, 48.65), w, h, 300.0)
band = 5
red = blue = 0
for y in range(int(y0) - band, int(y1) + band + 1):
    for x in range(int(x0) - band, int(x1) + band + 1):
        if x0 + band < x < x1 - band and y0 + band < y < y1 - band:
            continue  # the inside, where the label point's dot is
        i = y * w + x
        red += near(data, i, rgb(prohibited))
        blue += near(data, i, rgb(tma))
if red < 100 or blue > red // 20:
    print("FAIL: along the outline the prohibited area shares with a TMA: %d pixels of the prohibited colour, %d of the TMA's" % (red, blue))
    failed = True
else:
    print("ok   shared outline: %d pixels of the prohibited colour along it, %d of the TMA's" % (red, blue))
# The circle: the mean distance from the true centre of its line's pixels, in each 5-degree
# sector, is the true radius to within 2 pixels.
w, h, data = picture(circle_png)
scale = 150.0
cx, cy = to_pixel(19.0, 48.75, (18.75, 48.6, 19.25, 48.9), w, h, scale)
radius = 5 * 1852.0 / math.cos(math.radians(48.75)) / scale
sectors = {}
for i in range(w * h):
    if near(data, i, rgb(ctr)):
        x, y = i % w + 0.5, i // w + 0.5
        d = math.hypot(x - cx, y - cy)
        if d > radius / 2:  # not the label point's dot
            sectors.setdefault(int(math.degrees(math.atan2(y - cy, x - cx)) % 360 // 5), []).append(d)
worst = max((abs(sum(v) / len(v) - radius) for v in sectors.values()), default=float("inf"))
if len(sectors) < 72 or worst > 2.0:
    print("FAIL: the 5 NM circle at 150 m a pixel: %d of 72 sectors drawn, up to %.2f pixels off its true radius of %.1f" % (len(sectors), worst, radius))
    failed = True
else:
    print("ok   the 5 NM circle at 150 m a pixel lies within %.2f pixels of its true radius of %.1f all round" % (worst, radius))
sys.exit(1 if failed else 0)
PYTHON
then
  failures=$((failures + 1))
fi

# The labels, read by OCR: the named zones' ("C GND - KESTREL", "D GND - MERLIN").
tesseract "$work/zones.png" "$work/ocr" >"$work/ocr.log" 2>&1
for name in KESTREL MERLIN; do
  if grep -q "$name" "$work/ocr.txt"; then
    echo "ok   the label of $name is read from the picture"
  else
    echo "FAIL: the label of $name is not in the picture; OCR read: $(tr '\n' ' ' <"$work/ocr.txt")"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] || { echo "pictures: $work/zones.png $work/circle.png"; exit 1; }
echo "QMapShack draws every group in its colour, the prohibited area on top, the labels, and the circle round"
