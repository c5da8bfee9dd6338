#!/usr/bin/env bash
# Every example command of the README, of docs/ and of the man page's EXAMPLES runs and exits as
# the text says: with 0, or with N when the line ends in a comment that says "exits with N".
# A command is a line of the README or of docs/*.md that starts with four blanks and "zelkor ",
# or a line of the man page's EXAMPLES between .EX and .EE that starts with "zelkor". They run
# in order in one scratch folder (WORK_DIR/run), where every input they name (a word ending in .txt) is the
# bundled example, every folder of an output exists, and mkgmap and xdg-open are stand-ins.
# A README line "    cp FILE ..." checks that the commands before it made FILE.
# usage: check_examples.sh ZELKOR SOURCE_DIR WORK_DIR
set -u
export LC_ALL=C
zelkor=$1 src=$2 work=$3

rm -rf "$work" && mkdir -p "$work/bin" "$work/run" && cd "$work" || exit 1
ln -s "$zelkor" bin/zelkor
# The stand-in mkgmap writes what the real one would leave in its --output-dir.
cat >bin/mkgmap <<'EOF'
#!/bin/bash
for a; do case $a in --output-dir=*) out=${a#*=} ;; esac; done
printf 'stand-in image\n' >"$out/gmapsupp.img"
EOF
printf '#!/bin/sh\nexit 0\n' >bin/xdg-open
chmod +x bin/mkgmap bin/xdg-open
export PATH="$work/bin:$PATH"

# One command a line, "SOURCE<tab>COMMAND".
{
  for text in "$src/README.md" "$src"/docs/*.md; do
    [ -f "$text" ] || continue
    name=${text#"$src/"}
    sed -n -e 's/^    \(zelkor .*\)$/\1/p' -e 's/^    \(cp .*\)$/\1/p' "$text" | sed "s|^|$name\t|"
  done
  # Man page: continuation lines (ending in \e) are joined; \- is a dash and \e a backslash.
  awk '/^\.SH / { on = ($2 == "EXAMPLES"); next }
       on && /^\.EX/ { ex = 1; next } on && /^\.EE/ { ex = 0; next }
       on && ex { if (held != "") { $0 = held " " $0; held = "" }
                  if (/\\e$/) { sub(/ *\\e$/, ""); held = $0; next }
                  if (/^zelkor /) print }' "$src/man/zelkor.1" |
    sed -e 's/\\-/-/g' -e 's/\\e/\\/g' -e 's|^|man/zelkor.1\t|'
} >commands
cd run || exit 1

count() { grep -c -e "$1" ../commands; }
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# Guard against finding nothing: both texts hold examples, and both convert for a device.
[ "$(grep -c '^README.md	zelkor .*--img' ../commands)" -ge 1 ] || fail "no zelkor --img example found in README.md"
[ "$(grep -c '^man/zelkor.1	zelkor .*--img' ../commands)" -ge 1 ] || fail "no zelkor --img example found in the man page's EXAMPLES"

# The inputs and the output folders that the commands name.
example=$src/examples/fictional.txt
for input in $(cut -f2 ../commands | grep -o -E '[^ <>"]+\.txt\b' | sort -u); do
  mkdir -p "$(dirname "$input")" && cp "$example" "$input"
done
for output in $(cut -f2 ../commands | grep -o -E '[A-Za-z0-9_.-]+/[^ "]+\.mp\b' | sort -u); do
  mkdir -p "$(dirname "$output")"
done

ran=0
while IFS=$'\t' read -r source command; do
  if [[ $command == cp\ * ]]; then
    made=$(awk '{ print $2 }' <<<"$command")
    [ -f "$made" ] || fail "$source: \"$command\": the commands before it did not make $made"
    continue
  fi
  want=0
  if [[ $command =~ \#.*exits\ with\ ([0-9]+)[^#]*$ ]]; then want=${BASH_REMATCH[1]}; fi
  bash -o pipefail -c "$command" </dev/null >../stdout 2>../stderr
  status=$?
  ran=$((ran + 1))
  if [ $status -ne "$want" ]; then
    fail "$source: \"$command\" exited with $status, not $want"
    sed -e 's/^/  stdout: /' ../stdout | head -n 5
    sed -e 's/^/  stderr: /' ../stderr | head -n 5
  fi
done <../commands

[ $failed -eq 0 ] && echo "$ran example commands ran as their texts say ($(count '^README') of README.md, $(count '^docs/') of docs/, $(count '^man/') of the man page)"
exit $failed
