#!/usr/bin/env bash
# Runs check_shared.py with a Python that has shapely; skipped (77) without one.
# usage: check_shared.sh ZELKOR CORPUS_DIR WORKDIR
set -u
for python in python3 /usr/bin/python3; do
  if command -v "$python" >/dev/null && "$python" -c 'import shapely.geometry' 2>/dev/null; then
    exec "$python" "$(dirname "$0")/check_shared.py" "$@"
  fi
done
echo "SKIPPED: no python3 with shapely, which measures the outlines (Debian: apt-get install python3-shapely)"
exit 77
