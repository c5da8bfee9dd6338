"""The crossings that --check finds, found again by shapely in the maps of the corpus.

Usage: check_crossings_shapely.py ZELKOR CORPUS_DIR WORK_DIR

Each corpus file (the short run's share of them: corpus_share.sh) is converted as usual; shapely reads each outline of the map (degrees to five
decimals, as a device gets them) and finds every pair of its edges that cross (DE-9IM "crosses":
their insides meet in a point, which a touch at a corner and a run back along the outline are
not). Those are compared with the crossing-outline findings of --check --format json: each one
of either side must have one of the other within 0.0002 degrees. A crossing within two metres
of a corner is left out of the comparison on both sides: the map's rounding may make or unmake it.
"""
import json
import math
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus"))
from corpus_share import corpus_share  # noqa: E402

try:
    from shapely.geometry import LineString, Point
except ImportError:
    print("SKIPPED: Python's shapely is missing (apt-get install python3-shapely)")
    sys.exit(77)

zelkor, corpus, work = sys.argv[1:4]
corpus = os.environ.get("ZELKOR_CORPUS_DIR") or corpus
if not os.path.isdir(corpus):
    print(f"SKIPPED: no OpenAir corpus at {corpus} (give a folder of OpenAir .txt files as ZELKOR_CORPUS_DIR=DIR)")
    sys.exit(77)
os.makedirs(work, exist_ok=True)
METRES_PER_DEGREE = 111195.0
NEAR_CORNER_M = 2.0
SAME_PLACE_DEG = 0.0002
DATA = re.compile(r"\(([-0-9.]+),([-0-9.]+)\)")


def metres(a, b):
    """Distance of two (lat, lon) places on a local flat earth."""
    dy = (a[0] - b[0]) * METRES_PER_DEGREE
    dx = (a[1] - b[1]) * METRES_PER_DEGREE * math.cos(math.radians((a[0] + b[0]) / 2))
    return math.hypot(dx, dy)


def outlines(map_path):
    with open(map_path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("Data0="):
                yield [(float(a), float(b)) for a, b in DATA.findall(line)]


def crossings(points):
    """(lat, lon, near_corner) of every crossing of two edges of the outline."""
    ring = [p for i, p in enumerate(points) if i == 0 or p != points[i - 1]]
    if len(ring) < 4 or LineString([(lon, lat) for lat, lon in ring]).is_simple:
        return []
    edges = [(ring[i], ring[i + 1]) for i in range(len(ring) - 1)]
    boxes = sorted(range(len(edges)), key=lambda i: min(edges[i][0][1], edges[i][1][1]))
    found = []
    for n, i in enumerate(boxes):
        a0, a1 = edges[i]
        east = max(a0[1], a1[1])
        for j in boxes[n + 1:]:
            b0, b1 = edges[j]
            if min(b0[1], b1[1]) > east:
                break
            if abs(i - j) == 1 or {i, j} == {0, len(edges) - 1}:
                continue
            la = LineString([(a0[1], a0[0]), (a1[1], a1[0])])
            lb = LineString([(b0[1], b0[0]), (b1[1], b1[0])])
            if not la.crosses(lb):
                continue
            at = la.intersection(lb)
            if not isinstance(at, Point):
                continue
            place = (at.y, at.x)
            near = min(metres(place, c) for c in (a0, a1, b0, b1)) < NEAR_CORNER_M
            found.append((place[0], place[1], near))
    return found


failures = 0
total = 0
for source in corpus_share(corpus):
    name = os.path.basename(source)
    map_path = os.path.join(work, name[:-4] + ".mp")
    subprocess.run([zelkor, "-o", map_path, source], stderr=subprocess.DEVNULL, check=False)
    theirs = [c for outline in outlines(map_path) for c in crossings(outline)]
    run = subprocess.run([zelkor, "--check", "--format", "json", source], capture_output=True, text=True, check=False)
    ours = [json.loads(line) for line in run.stdout.splitlines()]
    ours = [(f["lat"], f["lon"]) for f in ours if f["check"] == "crossing-outline"]

    def close(p, q):
        return abs(p[0] - q[0]) <= SAME_PLACE_DEG and abs(p[1] - q[1]) <= SAME_PLACE_DEG

    for p in ours:
        if not any(close(p, (q[0], q[1])) for q in theirs):
            print(f"FAIL: {name}: zelkor finds a crossing near {p} that shapely does not")
            failures += 1
    for q in theirs:
        if not q[2] and not any(close((q[0], q[1]), p) for p in ours):
            print(f"FAIL: {name}: shapely finds a crossing near {q[:2]} that zelkor does not")
            failures += 1
    total += len(ours)
    print(f"{name}: {len(ours)} crossings, shapely {len(theirs)} ({sum(1 for q in theirs if q[2])} near a corner)")
if total == 0:
    print("FAIL: no crossing in the corpus at all: nothing was compared")
    failures += 1
sys.exit(1 if failures else 0)
