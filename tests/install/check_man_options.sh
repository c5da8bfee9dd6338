#!/usr/bin/env bash
# The man page and --help list the same options, so that they stay in step: every name on the
# option lines of the "Options:" block of --help (" -o MAP, --output MAP" names -o and --output),
# against every name in the tags of the man page's OPTIONS section; and the SYNOPSIS shows the
# first name of every option line.
# usage: check_man_options.sh ZELKOR MAN_PAGE
set -u
export LC_ALL=C
zelkor=$1 page=$2

# An option line starts with one blank and a dash; its names stand before the first two blanks.
help_lines=$("$zelkor" --help | awk '/^Options:$/ { on = 1; next } on && /^$/ { exit } on && /^ -/ { sub(/^ /, ""); sub(/  .*/, ""); print }')
help_options=$(tr ',' '\n' <<<"$help_lines" | awk '{ print $1 }' | sort -u)
first_options=$(awk '{ print $1 }' <<<"$help_lines" | tr -d ',')
# roff to plain words: "\-" is a dash; font requests, quotes and the macro name go.
plain() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/"//g'; }
man_options=$(awk '/^\.SH / { on = ($2 == "OPTIONS"); next } on && tag { print; tag = 0; next } on && /^\.TP/ { tag = 1 }' "$page" |
  plain | tr ' ,' '\n\n' | grep -E '^-' | sort -u)
synopsis=$(awk '/^\.SH / { on = ($2 == "SYNOPSIS"); next } on' "$page" | plain | tr -d '[]' | awk '{ $1 = ""; print }' | tr '\n' ' ')

failed=0
if [ -z "$help_options" ]; then echo "FAIL: no options in the Options: block of --help"; failed=1; fi
if [ "$help_options" != "$man_options" ]; then
  echo "FAIL: --help and the man page's OPTIONS list different options"
  diff <(echo "$help_options") <(echo "$man_options") | sed -e 's/^</  only in --help:/' -e 's/^>/  only in the man page:/' | grep only
  failed=1
fi
for option in $first_options; do
  [[ " $synopsis " == *" $option "* ]] || { echo "FAIL: the SYNOPSIS does not show $option"; failed=1; }
done
[ $failed -eq 0 ] && echo "--help and the man page list the same options:" $help_options
exit $failed
