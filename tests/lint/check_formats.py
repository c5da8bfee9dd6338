"""--format json and --format github on the fixtures, read back by Python and held against the
gnu format's warnings of the same run.

Usage: check_formats.py ZELKOR FIXTURE_DIR

json: every line of standard output is one JSON object with the keys file, check, message, and
line, column, lat, lon where they are known, nothing else; github: every line is
"::warning file=F,line=N[,col=C]::MESSAGE [CHECK]". Both say the same as the gnu format, line
for line, and standard error holds only the summary and the failure line.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

zelkor, fixtures = sys.argv[1:3]
os.chdir(fixtures)
GNU = re.compile(r"^(?P<file>[^:]+)(?::(?P<line>\d+))?: warning: (?P<message>.*) \[(?P<check>[a-z-]+)\]$")
GITHUB = re.compile(r"^::warning file=(?P<file>[^,:]+)(?:,line=(?P<line>\d+))?(?:,col=(?P<column>\d+))?::(?P<message>.*) \[(?P<check>[a-z-]+)\]$")
KEYS = {"file", "line", "column", "check", "message", "lat", "lon"}
PLACED = {"crossing-outline", "arc-start-jumps", "duplicate-airspace", "degenerate-outline", "tiny-outline"}
# The value of a limit stands at column 4, after "AL " or "AH ".
COLUMNED = {"limits-twice", "limits-upside-down", "limits-no-height"}
failures = []


def run(*args):
    return subprocess.run([zelkor, "--check", *args], capture_output=True, text=True, check=False)


def fail(text):
    failures.append(text)
    print("FAIL:", text)


seen_checks = set()
for name in sorted(n for n in os.listdir(".") if n.endswith(".txt")):
    gnu = run(name)
    lines = [l for l in gnu.stderr.splitlines() if ": warning: " in l]
    expected = []
    for l in lines:
        m = GNU.match(l)
        if not m:
            fail(f"{name}: gnu line not in the documented form: {l}")
            continue
        expected.append((m["file"], int(m["line"]) if m["line"] else None, m["check"], m["message"]))
    # What gnu prints besides the warnings, the failure line (on standard output) after the summary.
    summary = [l for l in gnu.stderr.splitlines() if ": warning: " not in l] + gnu.stdout.splitlines()

    js = run("--format", "json", name)
    got = []
    for l in js.stdout.splitlines():
        try:
            obj = json.loads(l)
        except json.JSONDecodeError as e:
            fail(f"{name}: not JSON: {l} ({e})")
            continue
        if not isinstance(obj, dict) or not {"file", "check", "message"} <= obj.keys() <= KEYS:
            fail(f"{name}: keys {sorted(obj)}")
            continue
        if ("lat" in obj) != (obj["check"] in PLACED) or ("lat" in obj) != ("lon" in obj):
            fail(f"{name}: place given or missing: {l}")
        if "lat" in obj and not (isinstance(obj["lat"], float) and -90 <= obj["lat"] <= 90 and -180 <= obj["lon"] <= 180):
            fail(f"{name}: not a place: {l}")
        if ("column" in obj) != (obj["check"] in COLUMNED) or obj.get("column", 4) != 4:
            fail(f"{name}: column: {l}")
        got.append((obj["file"], obj.get("line"), obj["check"], obj["message"]))
        seen_checks.add(obj["check"])
    if got != expected:
        fail(f"{name}: json says {got}, gnu {expected}")
    if js.stderr.splitlines() != summary or js.returncode != gnu.returncode:
        fail(f"{name}: json: standard error {js.stderr!r}, status {js.returncode}")

    gh = run("--format", "github", name)
    got = []
    for l in gh.stdout.splitlines():
        m = GITHUB.match(l)
        if not m:
            fail(f"{name}: github line not in the documented form: {l}")
            continue
        got.append((m["file"], int(m["line"]) if m["line"] else None, m["check"], m["message"]))
    if got != expected:
        fail(f"{name}: github says {got}, gnu {expected}")
    if gh.stderr.splitlines() != summary or gh.returncode != gnu.returncode:
        fail(f"{name}: github: standard error {gh.stderr!r}, status {gh.returncode}")

# The places of the bow ties, worked out by hand: the middles of their squares, one of them
# astride the antimeridian, one the second shape of its record.
crossings = [json.loads(l) for l in run("--format", "json", "crossing-outline.txt").stdout.splitlines()]
crossings = [c for c in crossings if c["check"] == "crossing-outline"]
if [(c["lat"], c["lon"]) for c in crossings] != [(48.05, 17.1), (49.05, 17.1), (10.5, 179.9), (46.05, 16.1)]:
    fail(f"crossing places: {crossings}")
# A file-level warning has no line; GitHub's properties escape ',' and ':', the message '%'.
# In a folder of its own: two runs of the tests at once must not share the file.
scratch = tempfile.mkdtemp(prefix="zelkor-lint-")
with open(os.path.join(scratch, "zelkor,lint:empty%.txt"), "w") as f:
    empty = f.name
gh = run("--format", "github", empty).stdout
if gh != f"::warning file={empty.replace(':', '%3A').replace(',', '%2C').replace('%.', '%25.')}::no airspace found [no-airspace]\n":
    fail(f"github escapes: {gh!r}")
js = run("--format", "json", empty).stdout
if json.loads(js) != {"file": empty, "check": "no-airspace", "message": "no airspace found"}:
    fail(f"json of a file-level warning: {js!r}")
os.remove(empty)
os.rmdir(scratch)
if len(seen_checks) < 9:
    fail(f"the fixtures name only {sorted(seen_checks)}")
sys.exit(1 if failures else 0)
