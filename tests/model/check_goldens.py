#!/usr/bin/env python3
"""Checks the model against the worked examples of the conversion rules, then runs it over every
golden case of tests/golden/cases.cmake and compares its map and standard error with the
committed files byte for byte.

usage: check_goldens.py GOLDEN_DIR [--write]
--write writes the model's files instead of comparing (for a new or changed case; read what it
wrote by hand before committing it).
"""

import math
import os
import re
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zelkor_model as model  # noqa: E402


def fixed(p):
    return "(%.5f,%.5f)" % p


def self_check():
    """The worked examples; returns a list of failures."""
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append("%s: got %r, expected %r" % (what, got, want))

    expect("48:10:00 N 017:05:00 E", model.parse_coordinate(b"48:10:00 N 017:05:00 E"),
           (48.166666666666664, 17.083333333333332))
    expect("48:10:30.5 S 017:05:00 W", model.parse_coordinate(b"48:10:30.5 S 017:05:00 W"),
           (-48.17513888888889, -17.083333333333332))
    expect("45.5 N 6.3333 E", model.parse_coordinate(b"45.5 N 6.3333 E"), (45.5, 6.3333))
    for bad in (b"garbage", b"45 30 00 N 006 20 00 E", b"45:30:00 X 006:20:00 Q", b"-48:10:00 N 017:05:00 E",
                b"48:61:00 N 017:00:00 E", b"48:10:2e1 N 017:05:00 E"):
        expect(bad.decode(), model.parse_coordinate(bad), None)
    expect("42:40:60 accepted", model.parse_coordinate(b"42:40:60 N 017:00:00 E") is not None, True)

    expect("DEG_TO_RAD", model.DEG_TO_RAD, 0.01745329277777778)
    expect("RAD_TO_DEG", model.RAD_TO_DEG, 57.29577866666166)
    expect("METRES_PER_DEG_LAT", model.METRES_PER_DEG_LAT, 111194.92651750002)
    expect("DEG_LAT_PER_METRE", model.DEG_LAT_PER_METRE, 8.993216069463552e-06)

    centre = (48.0, 17.0)
    expect("K", round(model.lon_scale(centre), 6), 74403.927582)
    circle = model.circle_points(centre, 9260.0)
    expect("circle size", len(circle), 101)
    for i, want in ((0, "(48.00000,17.12446)"), (25, "(48.08328,17.00000)"), (50, "(48.00000,16.87554)"),
                    (75, "(47.91672,17.00000)"), (100, "(48.00000,17.12446)")):
        expect("circle point %d" % i, fixed(circle[i]), want)

    cw, radius, _ = model.arc_points(centre, (48.1, 17.0), (48.0, 17.15), -1)
    expect("arc clockwise n", len(cw) - 2, 24)
    expect("arc radius", round(radius, 5), 11119.49265)
    ccw, _, _ = model.arc_points(centre, (48.1, 17.0), (48.0, 17.15), 1)
    expect("arc counter-clockwise n", len(ccw) - 2, 75)
    north, east, south, west = (48.1, 17.0), (48.0, 17.15), (47.9, 17.0), (48.0, 16.85)
    for a, b, n in ((north, east, 24), (east, south, 24), (south, west, 25), (west, north, 25), (north, north, 0)):
        expect("quarter %r -> %r" % (a, b), len(model.arc_points(centre, a, b, -1)[0]) - 2, n)
    expect("nearly a full turn", int((100 * 359.99999999999994) * model.ONE_OVER_FULL_TURN), 100)

    # DA 5,0,90 around 48:00:00 N 017:00:00 E.
    start, end = model.bearing_points(centre, 5 * 1852.0, 0.0, 90.0)
    da, _, _ = model.arc_points(centre, start, end, -1)
    expect("DA clockwise size", len(da), 26)
    expect("DA clockwise points", [fixed(p) for p in da[:3] + da[-2:]],
           ["(48.08328,17.00000)", "(48.08311,17.00782)", "(48.08262,17.01560)", "(48.00523,17.12421)",
            "(48.00000,17.12446)"])
    da, _, _ = model.arc_points(centre, start, end, 1)
    expect("DA counter-clockwise size", len(da), 77)
    expect("DA counter-clockwise points", [fixed(p) for p in da[:2]], ["(48.08328,17.00000)", "(48.08311,16.99219)"])

    # The record block of the worked example.
    lines = b"\r\n".join([b"AC C", b"AN TMA ONE", b"AL FL65   ", b"AH FL95", b"DP 48:10:00 N 017:05:00 E",
                          b"DP 48:12:00 N 017:06:00 E", b"DP 48:06:00 N 017:12:00 E"]) + b"\r\n"
    got, err = model.convert(lines)
    expect("worked block", got[len(model.HEADER):],
           b"[RGN40]\r\nType=0x07\r\nLabel=C FL65 - TMA ONE\r\nLevels=3\r\n"
           b"Data0=(48.16667,17.08333),(48.20000,17.10000),(48.10000,17.20000),(48.16667,17.08333)\r\n"
           b"[END-RGN40]\r\n\r\n\r\n")
    expect("worked block warnings", err, b"")

    # A warning and the summary.
    got, err = model.convert(b"AN X\r\nDP garbage\r\n", name=b"a.txt")
    expect("warnings", err, b'a.txt:2: warning: DP line ignored: coordinates not understood: "garbage"\n'
                            b'a.txt:1: warning: AN record not written: it has no points: "X"\n'
                            b"a.txt: warning: no airspace found\n"
                            b"a.txt: 3 warnings\n")
    got, err = model.convert(b"")
    expect("empty input", got, model.HEADER + model.TRAILER)
    expect("empty input warnings", err, b"input.txt: warning: no airspace found\ninput.txt: 1 warning\n")

    failures += altitude_table_check()

    # The US file's two E4 records, where the real files are at hand.
    us = os.path.join(CORPUS, "us-ksgu-2024.txt")
    if os.path.exists(us):
        with open(us, "rb") as f:
            got, err = model.convert(f.read())
        counts = [line.count(b"(") - 1 for line in got.split(b"\r\n") if line.startswith(b"Data0=")]
        expect("US E4 records", counts[1:], [11, 18])
        expect("US warnings", err, b"")
    else:
        print("NOTE: the US corpus file is absent; its E4 record counts were not checked")
    return failures


ALTITUDE_ROW = re.compile(r'^\s*\{"((?:[^"\\]|\\.)*)", (\w+), ([0-9.]+|UNLIMITED_FEET), (ft|m)\},\s*$')
ALTITUDE_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common", "altitude_cases.inc")


CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "corpus", "openair")


def corpus_limits():
    """Every distinct AL and AH value of the corpus files, or None without the corpus."""
    if not os.path.isdir(CORPUS):
        return None
    values = set()
    for name in sorted(os.listdir(CORPUS)):
        if not name.endswith(".txt"):
            continue
        with open(os.path.join(CORPUS, name), "rb") as f:
            for line in model.split_lines(f.read()):
                if line[:3] in (b"AL ", b"AH ") and len(line) >= 4:
                    values.add(line[3:])
    return values


def altitude_table_check():
    """The model's reading of every row of the altitude table, which must hold every AL and AH
    value of the corpus; returns a list of failures."""
    failures = []
    rows = 0
    texts = set()
    with open(ALTITUDE_TABLE, encoding="ascii") as f:
        for line in f:
            m = ALTITUDE_ROW.match(line)
            if not m:
                continue
            rows += 1
            text = m.group(1).encode().decode("unicode_escape").encode("latin-1")
            texts.add(text)
            reference, number, unit = m.group(2), m.group(3), m.group(4)
            feet = math.inf if number == "UNLIMITED_FEET" else float(number) / (0.3048 if unit == "m" else 1)
            got = model.read_altitude(text)
            if got[0] != reference or (reference != "not_understood" and not math.isclose(got[1], feet, rel_tol=1e-12)):
                failures.append("altitude %r: got %r, expected %s %r" % (text, got, reference, feet))
    if rows < 700:
        failures.append("altitude table: only %d rows read" % rows)
    limits = corpus_limits()
    if limits is None:
        print("NOTE: the corpus is absent; the altitude table was not checked against its limits")
    else:
        for value in sorted(limits - texts):
            failures.append("altitude table: no row for the corpus limit %r" % value)
    return failures


CASE = re.compile(r'^zelkor_golden\((\w+)(.*)\)\s*$')


def cases(golden_dir):
    with open(os.path.join(golden_dir, "cases.cmake")) as f:
        for line in f:
            m = CASE.match(line)
            if not m:
                continue
            name, rest = m.group(1), m.group(2)
            template = model.DEFAULT_TEMPLATE
            t = re.search(r'TEMPLATE "([^"]*)"', rest)
            if t:
                template = t.group(1).encode()
            i = re.search(r'INPUT (\w+)', rest)
            o = re.search(r'OPTIONS (.*)$', rest)
            options = shlex.split(o.group(1)) if o else []
            settings = {"encoding": "auto", "code_page": None, "filters": []}
            for key, value in zip(options[::2], options[1::2]):
                if key == "--encoding":
                    settings["encoding"] = value
                elif key == "--code-page":
                    settings["code_page"] = int(value)
                else:
                    settings["filters"] += [key.encode(), value.encode()]
            yield name, (i.group(1) if i else name), template, settings


def read(path):
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    golden_dir = argv[1]
    write = "--write" in argv[2:]
    failures = self_check()
    for f in failures:
        print("FAIL model:", f)
    if failures:
        print("the model does not reproduce the worked examples; golden files not checked")
        return 1
    print("model: every worked example reproduced")
    passed = failed = 0
    for name, input_name, template, settings in cases(golden_dir):
        with open(os.path.join(golden_dir, input_name + ".txt"), "rb") as f:
            data = f.read()
        map_bytes, err = model.convert(data, template, encoding=settings["encoding"], code_page=settings["code_page"],
                                       options=settings["filters"])
        map_path = os.path.join(golden_dir, name + ".mp")
        err_path = os.path.join(golden_dir, name + ".stderr")
        if write:
            with open(map_path, "wb") as f:
                f.write(map_bytes)
            if err:
                with open(err_path, "wb") as f:
                    f.write(err)
            elif os.path.exists(err_path):
                os.remove(err_path)
            print("wrote", name)
            continue
        problems = []
        if read(map_path) != map_bytes:
            problems.append("map differs from %s.mp" % name)
        if read(err_path) != err:
            problems.append("standard error differs from %s.stderr" % name)
        if problems:
            failed += 1
            print("FAIL %s: %s" % (name, "; ".join(problems)))
        else:
            passed += 1
    if not write:
        print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
