#!/usr/bin/env bash
# A UTF-8 corpus file's names come back from its compiled map: zelkor writes the map with the
# name alone as the label, mkgmap compiles it with --code-page=1250, and mkgmap's own reader
# (ReadLabels.java) reads the labels back. They must be the source's names, decoded as UTF-8 and
# brought to NFC, in the upper case that mkgmap gives them, and nothing else but mkgmap's own.
# usage: check_readback.sh ZELKOR WORKDIR CORPUS_DIR
# ZELKOR_CORPUS_DIR in the environment takes the place of CORPUS_DIR. Exits 77 (skipped) without
# mkgmap, a Java that runs a source file (a JDK), python3 or the corpus file.
# READBACK_CLASSES in the environment: a folder where ReadLabels is compiled already.
set -u
export LC_ALL=C
zelkor=$1 work=$2 corpus=${ZELKOR_CORPUS_DIR:-$3}
SKIPPED=77
input=$corpus/cz-wpa.txt
jar=/usr/share/mkgmap/mkgmap.jar
reader=$(cd "$(dirname "$0")" && pwd)/ReadLabels.java
export JAVA_TOOL_OPTIONS="${JAVA_TOOL_OPTIONS:-} -XX:+IgnoreUnrecognizedVMOptions -XX:TieredStopAtLevel=1 -XX:+UseSerialGC"

if ! command -v mkgmap >/dev/null || [ ! -f "$jar" ]; then
  echo "SKIPPED: mkgmap is not installed at $jar (Debian: apt-get install mkgmap)"
  exit $SKIPPED
fi
# The reader compiled once for every test, or compiled here from its source as it starts.
classes=${READBACK_CLASSES:-}
run_reader=(java -cp "$jar" "$reader")
if [ -n "$classes" ] && [ -s "$classes/ReadLabels.class" ]; then
  run_reader=(java -cp "$jar:$classes" ReadLabels)
elif ! java --list-modules 2>/dev/null | grep -q '^jdk.compiler'; then
  echo "SKIPPED: this Java can't run a source file, which needs a JDK (Debian: apt-get install default-jdk-headless)"
  exit $SKIPPED
fi
if ! command -v python3 >/dev/null; then
  echo "SKIPPED: no python3, which reads the source's names (Debian: apt-get install python3)"
  exit $SKIPPED
fi
if [ ! -f "$input" ]; then
  echo "SKIPPED: no corpus file $input (give the corpus folder as ZELKOR_CORPUS_DIR=DIR in the" \
    "environment of ctest, or to cmake as -DZELKOR_CORPUS_DIR=DIR)"
  exit $SKIPPED
fi
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$zelkor" -o names.mp n "$input" || { echo "FAIL: zelkor failed"; exit 1; }
if ! mkgmap --output-dir=img --code-page=1250 --mapname=42200100 names.mp >mkgmap.log 2>&1 || [ ! -s img/42200100.img ]; then
  echo "FAIL: mkgmap failed:"
  sed -n '1,20p' mkgmap.log
  exit 1
fi
"${run_reader[@]}" img/42200100.img >labels.txt 2>reader.log || { echo "FAIL: the reader failed:"; cat reader.log; exit 1; }
python3 - "$input" labels.txt <<'PYTHON'
import re, sys, unicodedata
data = open(sys.argv[1], "rb").read()
names = [line[3:].rstrip(b" ") for line in re.split(rb"\r\n|\r|\n", data) if line.startswith(b"AN ")]
want = {unicodedata.normalize("NFC", name.decode("utf-8")).upper() for name in names}
got = set(open(sys.argv[2], encoding="utf-8").read().split("\n")) - {"", "PROGRAM LICENCED UNDER GPL V2"}
accented = sum(1 for name in want if max(map(ord, name)) >= 0x80)
if got != want:
    print("FAIL: names not read back: %s" % sorted(want - got)[:10])
    print("FAIL: labels that are no name: %s" % sorted(got - want)[:10])
    sys.exit(1)
print("ok   %s: all %d names read back from the map, %d of them with accents" % (sys.argv[1], len(want), accented))
PYTHON
