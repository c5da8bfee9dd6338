#!/usr/bin/env bash
# Installs the build into a scratch prefix, as a user would with --prefix, and checks what
# lands there: bin/zelkor, which runs, and share/man/man1/zelkor.1, the man page as written.
# usage: check_install.sh CMAKE BUILD_DIR MAN_PAGE PREFIX
set -u
cmake=$1 build=$2 man_page=$3 prefix=$4
rm -rf "$prefix"
if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  echo "FAIL: cmake --install failed"
  exit 1
fi
failed=0
version=$("$prefix/bin/zelkor" --version)
if [[ $version != "zelkor "* ]]; then echo "FAIL: $prefix/bin/zelkor --version printed: $version"; failed=1; fi
if ! cmp "$man_page" "$prefix/share/man/man1/zelkor.1"; then echo "FAIL: no man page as written at share/man/man1/zelkor.1"; failed=1; fi
installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
if [ "$installed" != "./bin/zelkor ./share/man/man1/zelkor.1 " ]; then echo "FAIL: installed files: $installed"; failed=1; fi
[ $failed -eq 0 ] && echo "installed: $installed"
exit $failed
