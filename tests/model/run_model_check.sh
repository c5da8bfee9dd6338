#!/usr/bin/env bash
# Runs the independent model over every golden case and compares with the committed files.
# usage: run_model_check.sh GOLDEN_DIR. Exits 77 (skipped) without python3.
set -u
if ! command -v python3 >/dev/null 2>&1; then
  echo "SKIPPED: python3 not found, so the model was not checked against the golden files (Debian package: python3)"
  exit 77
fi
exec python3 "$(dirname "$0")/check_goldens.py" "$1"
