#!/usr/bin/env python3
"""Checks the labels of corpus maps made with the template "n" (the name alone) against the
names of their input, read here with Python's own codecs.

A file is UTF-8 when it starts with a byte-order mark or when its first line with a byte beyond
ASCII is valid UTF-8. Then every label, decoded from the map's code page, must be the name
decoded as UTF-8 (NFC), read once more when it was encoded twice (its characters as bytes of
code page 1252, or Latin-1 for those 1252 lacks, are UTF-8 beyond ASCII), each letter the page lacks replaced by its base letter (the first
character of its decomposition) and anything else the page lacks by '?'. In any other file
every label must be the name's bytes as they are.

usage: check_labels.py INPUT MAP CODE_PAGE [LOST CHANGED]
LOST and CHANGED, when given, are the numbers of labels that must lose letters and of labels
whose bytes must differ from their name's.
"""

import re
import sys
import unicodedata


def lines_of(data):
    if data.startswith(b"\xef\xbb\xbf"):
        return True, re.split(rb"\r\n|\r|\n", data[3:])
    return False, re.split(rb"\r\n|\r|\n", data)


def is_utf8(bom, lines):
    if bom:
        return True
    for line in lines:
        line = line.split(b"\0")[0]
        if max(line, default=0) >= 0x80:
            try:
                line.decode("utf-8")
                return True
            except UnicodeDecodeError:
                return False
    return False


def in_page(c, codec):
    try:
        c.encode(codec)
        return True
    except UnicodeEncodeError:
        return False


def inner_text(text):
    raw = b""
    for c in text:
        if in_page(c, "cp1252"):
            raw += c.encode("cp1252")
        elif ord(c) < 0x100:
            raw += bytes([ord(c)])
        else:
            return text
    try:
        inner = raw.decode("utf-8")
    except UnicodeDecodeError:
        return text
    return unicodedata.normalize("NFC", inner) if max(raw, default=0) >= 0x80 else text


def name_text(name):
    return inner_text(unicodedata.normalize("NFC", name.decode("utf-8")))


def expected_text(name, codec):
    out = ""
    for c in name_text(name):
        if in_page(c, codec):
            out += c
        elif unicodedata.category(c).startswith("L") and in_page(unicodedata.normalize("NFD", c)[0], codec):
            out += unicodedata.normalize("NFD", c)[0]
        else:
            out += "?"
    return out


def main(argv):
    if len(argv) not in (4, 6):
        sys.stderr.write(__doc__)
        return 2
    data = open(argv[1], "rb").read()
    map_bytes = open(argv[2], "rb").read()
    codec = "cp" + argv[3]
    bom, lines = lines_of(data)
    utf8 = is_utf8(bom, lines)
    names = [line.split(b"\0")[0][3:].rstrip(b" ") for line in lines if line.split(b" ")[0].split(b"\t")[0] == b"AN"]
    labels = re.findall(rb"\r\nLabel=([^\r]*)\r\n", map_bytes)
    if b"\r\nCodePage=%s\r\n" % argv[3].encode() not in map_bytes:
        print("the map does not declare code page %s" % argv[3])
        return 1
    if len(names) != len(labels):
        print("%d labels for %d names" % (len(labels), len(names)))
        return 1
    lost = changed = 0
    for number, (name, label) in enumerate(zip(names, labels), 1):
        if utf8:
            want = expected_text(name, codec)
            got = label.decode(codec, "replace")
            if not all(in_page(c, codec) for c in name_text(name)):
                lost += 1
        else:
            want, got = name, label
        if got != want:
            print("label %d is %r, expected %r (name %r)" % (number, got, want, name))
            return 1
        changed += label != name
    print("%s: %d labels, %s, %d lose letters, %d differ from their name's bytes" %
          (argv[1], len(labels), "UTF-8" if utf8 else "copied", lost, changed))
    if len(argv) == 6 and (lost, changed) != (int(argv[4]), int(argv[5])):
        print("expected %s labels to lose letters and %s to differ" % (argv[4], argv[5]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
