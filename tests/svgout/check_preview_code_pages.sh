#!/usr/bin/env bash
# The preview reads the labels' bytes in the code page the map declares: for each code page, a
# label of every byte from 0x20 to 0xFF, copied into the map as it is (the file is 8-bit), must
# come out of the preview as Python's codec for that page decodes it, with U+FFFD for the bytes
# the page leaves undefined and for DEL, and &, < and > escaped.
# usage: check_preview_code_pages.sh ZELKOR WORKDIR
set -u
zelkor=$1 work=$2
if ! command -v python3 >/dev/null; then
  echo "SKIPPED: no python3, whose codecs are what the preview is checked against (Debian: apt-get install python3)"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
# The first line beyond ASCII starts with 0x80, which is no UTF-8: the bytes are copied.
python3 -c '
import sys
name = bytes(range(0x80, 0x100)) + bytes(range(0x20, 0x80))
sys.stdout.buffer.write(b"AC D\r\nAN " + name + b"\r\nDP 48:10:00 N 017:05:00 E\r\n")' >in.txt || exit 1
failures=0
for page in 1250 1251 1252 1253 1254 1257; do
  if ! "$zelkor" --svg --code-page "$page" n in.txt >out.txt 2>&1; then
    echo "FAIL $page: zelkor failed: $(cat out.txt)"
    failures=$((failures + 1))
    continue
  fi
  if ! python3 - "$page" in.svg <<'PYTHON'
import re, sys
page, svg = sys.argv[1], open(sys.argv[2], encoding="utf-8").read()
name = bytes(range(0x80, 0x100)) + bytes(range(0x20, 0x80))
want = ""
for b in name:
    try:
        c = bytes([b]).decode("cp" + page)
    except UnicodeDecodeError:
        c = "\ufffd"
    want += "\ufffd" if b == 0x7F else c
want = want.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
got = re.search(r'<path class="airspace [a-z_]+" d="[^"]*"><title>(.*?)</title>', svg, re.S).group(1)
if got != want:
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w:
            print("FAIL %s: character %d is U+%04X, expected U+%04X" % (page, i, ord(g), ord(w)))
            break
    else:
        print("FAIL %s: %d characters, expected %d" % (page, len(got), len(want)))
    sys.exit(1)
print("ok   %s: all %d bytes decoded as Python's cp%s codec decodes them" % (page, len(name), page))
PYTHON
  then
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ]
