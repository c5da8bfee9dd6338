#!/usr/bin/env bash
# Compiles ReadBack.java and ReadLabels.java against mkgmap.jar once, into CLASSES, for the tests that read images
# back. Without javac or mkgmap.jar there is nothing to compile: those tests say so themselves.
# usage: compile_reader.sh CLASSES
set -u
classes=$1
MKGMAP_JAR=${MKGMAP_JAR:-/usr/share/mkgmap/mkgmap.jar}
export JAVA_TOOL_OPTIONS="${JAVA_TOOL_OPTIONS:-} -XX:+IgnoreUnrecognizedVMOptions -XX:TieredStopAtLevel=1 -XX:+UseSerialGC"
rm -rf "$classes"
if ! command -v javac >/dev/null || [ ! -r "$MKGMAP_JAR" ]; then
  echo "no javac or no $MKGMAP_JAR: nothing compiled"
  exit 0
fi
mkdir -p "$classes" || exit 1
if ! javac -d "$classes" -cp "$MKGMAP_JAR" "$(dirname "$0")/ReadBack.java" "$(dirname "$0")/ReadLabels.java"; then
  echo "FAIL: ReadBack.java or ReadLabels.java does not compile against $MKGMAP_JAR"
  rm -rf "$classes"
  exit 1
fi
echo "compiled ReadBack and ReadLabels into $classes"
