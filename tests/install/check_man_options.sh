#!/usr/bin/env bash
# The man page and --help list the same options, so that they stay in step: the first word of
# each line of the "Options:" block of --help, against the tag of each item of the man page's
# OPTIONS section; and the SYNOPSIS shows every one of them.
# usage: check_man_options.sh ZELKOR MAN_PAGE
set -u
export LC_ALL=C
zelkor=$1 page=$2

help_options=$("$zelkor" --help | awk '/^Options:$/ { on = 1; next } on && /^$/ { exit } on { print $1 }' | sort)
# roff to plain words: "\-" is a dash; font requests, quotes and the macro name go.
plain() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/"//g'; }
man_options=$(awk '/^\.SH / { on = ($2 == "OPTIONS"); next } on && tag { print; tag = 0; next } on && /^\.TP/ { tag = 1 }' "$page" |
  plain | awk '{ print $2 }' | sort)
synopsis=$(awk '/^\.SH / { on = ($2 == "SYNOPSIS"); next } on' "$page" | plain | tr -d '[]' | awk '{ $1 = ""; print }' | tr '\n' ' ')

failed=0
if [ -z "$help_options" ]; then echo "FAIL: no options in the Options: block of --help"; failed=1; fi
if [ "$help_options" != "$man_options" ]; then
  echo "FAIL: --help and the man page's OPTIONS list different options"
  diff <(echo "$help_options") <(echo "$man_options") | sed -e 's/^</  only in --help:/' -e 's/^>/  only in the man page:/' | grep only
  failed=1
fi
for option in $help_options; do
  [[ " $synopsis " == *" $option "* ]] || { echo "FAIL: the SYNOPSIS does not show $option"; failed=1; }
done
[ $failed -eq 0 ] && echo "--help and the man page list the same options:" $help_options
exit $failed
