# Prints the (type, label) pairs of a Polish-format map as "TYPE<tab>LABEL", one per block, as a
# device reads them back: the label without blanks at either end, and the bytes that code page
# 1250 leaves undefined as "?". With -v required=1 only the blocks whose outline spans at least
# MIN_SPAN degrees are printed, since mkgmap drops smaller ones; a label point ([POI]) is always.
# usage: awk -v required=0|1 -f map_pairs.awk MAP.mp
BEGIN {
  RS = "\r\n"
  MIN_SPAN = 0.001  # about 100 m
  undefined = sprintf("[%c%c%c%c%c]", 129, 131, 136, 144, 152)
}
/^\[/ { point = $0 == "[POI]" }
/^Type=/ { type = substr($0, 6) }
/^Label=/ {
  label = substr($0, 7)
  sub(/^[ \t]+/, "", label)
  sub(/[ \t]+$/, "", label)
  gsub(undefined, "?", label)
}
/^Data0=/ {
  data = substr($0, 7)
  gsub(/[()]/, "", data)
  n = split(data, numbers, ",")
  min_lat = max_lat = numbers[1]; min_lon = max_lon = numbers[2]
  for (i = 1; i < n; i += 2) {
    lat = numbers[i] + 0; lon = numbers[i + 1] + 0
    if (lat < min_lat) min_lat = lat; if (lat > max_lat) max_lat = lat
    if (lon < min_lon) min_lon = lon; if (lon > max_lon) max_lon = lon
  }
  if (!required || point || max_lat - min_lat >= MIN_SPAN || max_lon - min_lon >= MIN_SPAN) print type "\t" label
}
