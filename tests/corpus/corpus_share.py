"""The corpus files a Python check reads: those that corpus_share.sh chooses, which also names
in a NOTE the files that the short run leaves out."""

import os
import subprocess


def corpus_share(corpus):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus_share.sh")
    run = subprocess.run(["bash", script, corpus], stdout=subprocess.PIPE, check=True)
    return run.stdout.decode().splitlines()
