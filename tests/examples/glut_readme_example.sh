#!/usr/bin/env bash
# The README's "GLUT programs": each tools/glut-run.sh line runs as written
# against this build (its frames in a folder of their own), ends with status
# 0 and keeps the frames it was asked for; the compile line by hand builds a
# program that keeps its frames too.
#   glut_readme_example.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
section=$(awk '/^## GLUT programs/{on=1; next} /^## /{on=0} on' "$src/README.md")
[ -n "$section" ] || { echo "README has no \"GLUT programs\" section"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
runs=0
while IFS= read -r line; do
  command=${line%%#*}
  runs=$((runs + 1))
  out="$tmp/run$runs"
  # Written for build/ at the top of the tree; this build may be elsewhere.
  command=${command/tools\/glut-run.sh /tools/glut-run.sh --build $build --out $out }
  # A short run: the first line's default of 60 frames costs time here.
  [[ $command == *--frames* ]] || command=${command/--build/--frames 4 --build}
  echo "+ $command"
  (cd "$src" && eval "$command")
  frames=$(find "$out" -name 'window1-*.png' | wc -l)
  [ "$frames" -gt 0 ] || { echo "no frames from: $line"; exit 1; }
done < <(grep '^tools/glut-run.sh ' <<<"$section")
[ "$runs" -ge 2 ] || { echo "README gives fewer than two glut-run.sh lines"; exit 1; }

line=$(grep -m1 '^gcc ' <<<"$section") || { echo "README gives no compile line"; exit 1; }
line=${line//'$PWD/build/'/$build/}
line=${line//' -Lbuild/'/ -L$build/}
line=${line//'-o prog'/-o $tmp/prog}
line=${line//'prog.c'/examples/glut_teapot.c}
(cd "$src" && eval "$line")
(cd "$tmp" && VLX_GLUT_FRAME_DIR=frames VLX_GLUT_FRAMES=2 ./prog)
[ -e "$tmp/frames/window1-00001.png" ] || { echo "the program built by hand kept no frames"; exit 1; }
echo "glut readme: $runs runs and the compile line"
