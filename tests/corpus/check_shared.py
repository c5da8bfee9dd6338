#!/usr/bin/env python3
"""Pairs of corpus files that cover the same country, converted into one map each: the map must be
byte for byte the one the model makes of the pair (tests/model/zelkor_model.py, whose reading of
the shared records measures the outlines with shapely), the notes that count the records left out
must be the model's, and the counts the ones known for these files. The short run takes the
pairs whose files are both in its share of the corpus (corpus_share.sh).

usage: check_shared.py ZELKOR CORPUS_DIR WORKDIR (ZELKOR_CORPUS_DIR in the environment wins)"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "model"))
import zelkor_model  # noqa: E402
from corpus_share import corpus_share  # noqa: E402

# first file, second file, records of the second also in the first. The Czech and the Slovak
# files share no name at all; the two French files share most of France.
PAIRS = [("cz-all-2026", "sk-lzbb", 0), ("fr-ffvp-2026", "fr-openaip-2025", 1086)]


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    zelkor, corpus, work = argv[1], os.environ.get("ZELKOR_CORPUS_DIR", argv[2]), argv[3]
    if not all(os.path.exists(os.path.join(corpus, f + ".txt")) for pair in PAIRS for f in pair[:2]):
        print("SKIPPED: the corpus at %s lacks the files of %s (give the folder as ZELKOR_CORPUS_DIR=DIR)"
              % (corpus, ", ".join(f + ".txt" for pair in PAIRS for f in pair[:2])))
        return 77
    read = {os.path.basename(path)[:-len(".txt")] for path in corpus_share(corpus)}
    pairs = [pair for pair in PAIRS if pair[0] in read and pair[1] in read]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = 0
    # The program converts the pairs while the model reads them.
    runs = []
    for first, second, _ in pairs:
        names = [first + ".txt", second + ".txt"]
        for name in names:
            shutil.copyfile(os.path.join(corpus, name), os.path.join(work, name))
        runs.append(subprocess.Popen([zelkor, "-o", first + "+" + second + ".mp"] + names, cwd=work,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE))
    for (first, second, known), process in zip(pairs, runs):
        names = [first + ".txt", second + ".txt"]
        map_name = first + "+" + second
        files = [(name.encode(), open(os.path.join(work, name), "rb").read()) for name in names]
        want_map, want_errors, counts = zelkor_model.convert_files(files, map_name=map_name.encode())
        stdout, stderr = process.communicate()
        run = subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)
        have_notes = [line for line in run.stderr.splitlines() if b" also in " in line]
        want_notes = [line for err in want_errors for line in err.splitlines() if b" also in " in line]
        left_out = sum(n for file_counts in counts for _, n in file_counts)
        problems = []
        if run.returncode != 0 or run.stdout:
            problems.append("exit status %d, output %r" % (run.returncode, run.stdout[:200]))
        with open(os.path.join(work, map_name + ".mp"), "rb") as f:
            if f.read() != want_map:
                problems.append("the map is not the model's")
        if have_notes != want_notes:
            problems.append("notes %r, the model's %r" % (have_notes, want_notes))
        if left_out != known:
            problems.append("the model leaves out %d records, %d known" % (left_out, known))
        if problems:
            failures += 1
            print("FAIL %s: %s" % (map_name, "; ".join(problems)))
        else:
            print("ok   %s: %d records of %s also in %s left out" % (map_name, left_out, names[1], names[0]))
    if not pairs:
        print("NOTE: no pair of files in the short run's share of the corpus")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
