#!/usr/bin/python3
"""Checks the label points of corpus maps written with --types: each record's blocks ([RGN40],
one for each piece of its outline) are followed by one [POI] of its group's point type, whose
point lies inside the record's outline (made valid first when it crosses itself), on it for an
outline of two points, or at it for one of one point; and counts the records of each group.

usage: check_label_points.py [--counts NAME=P,R,Q,CTR,TMA,CONTROLLED,GLIDING,MANDATORY,UNCONTROLLED,FIR,OTHER ...] MAP...
The counts given are those each map NAME.mp must have.
"""

import math
import re
import sys

from shapely.geometry import LineString, Point, Polygon
from shapely.validation import make_valid

# The points each group's label point has: 0x2800 (prohibited) to 0x280a (other).
GROUPS = 11
FIRST_POINT_TYPE = 0x2800
# The point is written to 5 decimals: up to about a metre off the centre GEOS found.
SLACK_DEG = 2e-5


def blocks(data):
    for m in re.finditer(rb"\[(RGN40|POI)\]\r\nType=(0x[0-9a-f]+)\r\n(?:[^\r]*\r\n)*?Data0=([^\r]*)\r\n", data):
        pairs = [float(v) for v in re.findall(rb"-?[0-9]+\.[0-9]+", m.group(3))]
        yield m.group(1), int(m.group(2), 16), list(zip(pairs[1::2], pairs[0::2]))  # (lon, lat)


def unwrapped(points, reference):
    return [(reference + ((lon - reference + 180) % 360 - 180), lat) for lon, lat in points]


def check(path, want):
    data = open(path, "rb").read()
    counts = [0] * GROUPS
    outline = []
    problems = 0
    records = 0
    for kind, code, points in blocks(data):
        if kind == b"RGN40":
            outline += points
            continue
        records += 1
        group = code - FIRST_POINT_TYPE
        if not 0 <= group < GROUPS or not outline:
            print("%s: record %d: point type 0x%x, %d points before it" % (path, records, code, len(outline)))
            return False
        counts[group] += 1
        reference = outline[0][0]
        ring = unwrapped(outline, reference)
        (x, y), = unwrapped(points, reference)
        distinct = list(dict.fromkeys(ring))
        if len(distinct) == 1:
            inside = math.dist(distinct[0], (x, y)) <= SLACK_DEG
        elif len(distinct) == 2:
            inside = LineString(distinct).distance(Point(x, y)) <= SLACK_DEG
        else:
            shape = Polygon(ring)
            if not shape.is_valid:
                shape = make_valid(shape)
            inside = shape.contains(Point(x, y)) or shape.distance(Point(x, y)) <= SLACK_DEG
        if not inside:
            problems += 1
            if problems <= 5:
                print("%s: record %d: label point %.5f,%.5f is outside its outline" % (path, records, y, x))
        outline = []
    if outline:
        print("%s: the last record has no label point" % path)
        return False
    print("%s: %d records, each label point inside its outline; groups %s" % (path, records, ",".join(map(str, counts))))
    if problems:
        return False
    if want is not None and counts != want:
        print("%s: groups %s, expected %s" % (path, counts, want))
        return False
    return True


def main(argv):
    expected = {}
    args = argv[1:]
    while len(args) >= 2 and args[0] == "--counts":
        name, numbers = args[1].split("=")
        expected[name] = [int(n) for n in numbers.split(",")]
        args = args[2:]
    if not args:
        sys.stderr.write(__doc__)
        return 2
    ok = True
    for path in args:
        name = re.sub(r"\.mp$", "", path.split("/")[-1])
        ok = check(path, expected.get(name)) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
