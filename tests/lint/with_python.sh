#!/usr/bin/env bash
# Runs a Python script with the first of python3 and /usr/bin/python3 that has MODULE (Debian's
# python3-shapely is only in the system's Python); skips the test when none has it.
# Usage: with_python.sh MODULE SCRIPT ARGS...
module=$1
shift
for python in python3 /usr/bin/python3; do
  if command -v "$python" >/dev/null && "$python" -c "import $module" 2>/dev/null; then exec "$python" "$@"; fi
done
echo "SKIPPED: no python3 with the module $module (apt-get install python3-${module%%.*})"
exit 77
