#!/usr/bin/env bash
# The README's "Your own program": its C block is examples/triangle.c as it
# stands, and its compile line, run from the top of the tree against this
# build, makes a program that draws the triangle.
#   readme_example.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
readme=$src/README.md
section=$(awk '/^## Your own program/{on=1; next} /^## /{on=0} on' "$readme")
[ -n "$section" ] || { echo "README has no \"Your own program\" section"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk '/^```c$/{on=1; next} /^```$/{on=0} on' <<<"$section" > "$tmp/readme.c"
if ! diff -u "$src/examples/triangle.c" "$tmp/readme.c"; then
  echo "the README's program differs from examples/triangle.c"
  exit 1
fi

line=$(grep -m1 '^gcc ' <<<"$section") || { echo "README gives no compile line"; exit 1; }
# The line is written for build/ at the top of the tree; this build may be elsewhere.
line=${line//'$PWD/build/'/$build/}
line=${line//' -Lbuild/'/ -L$build/}
line=${line//'-o triangle'/-o $tmp/triangle}
(cd "$src" && eval "$line")
"$tmp/triangle"
VLX_GL_DRIVER=$build/loader/libvlxdriver_soft.so "$tmp/triangle"
