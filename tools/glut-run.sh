#!/usr/bin/env bash
# Builds a GLUT program against the driver and runs it, keeping its frames.
#   tools/glut-run.sh [OPTIONS] PROGRAM.c [MORE.c ...] [-- PROGRAM ARGUMENTS]
# Options:
#   --soft          the software-only device (libvlxdriver_soft.so); default the SiS 6326 device
#   --frames N      exit after N frames (default 60; 0 runs until the program exits)
#   --out DIR       folder for the frames' PNG files (default frames/PROGRAM)
#   --events TEXT   input events: a script file, or the script itself (';' between events)
#   --display BITS  the display's depth: 8, 15, 16 (default), 24 or 32
#   --build DIR     the build folder (default build/ at the top of the tree)
# The program is compiled with gcc -m32 (CFLAGS are added) into the output
# folder and linked with GLUT, the loader, the platform and the system's GLU.
# Missing libraries are built first (tools/setup.sh vlxglut).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
frames=60
out=""
driver=""
events=""
display=""
sources=()
while (($#)); do
  case "$1" in
    --soft) driver=soft ;;
    --frames) frames=$2; shift ;;
    --out) out=$2; shift ;;
    --events) events=$2; shift ;;
    --display) display=$2; shift ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --) shift; break ;;
    -*) echo "glut-run: unknown option $1" >&2; exit 2 ;;
    *) sources+=("$1") ;;
  esac
  shift
done
if ((${#sources[@]} == 0)); then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi

libs=("$build/glut/libvlxglut.so" "$build/loader/libvlxgl.so" "$build/loader/libvlxdriver.so"
      "$build/loader/libvlxdriver_soft.so" "$build/platform/libvlxplatform.so")
for lib in "${libs[@]}"; do
  if [ ! -e "$lib" ]; then
    echo "glut-run: building the libraries first" >&2
    "$root/tools/setup.sh" vlxglut >&2
    break
  fi
done
glu=$(grep -E '^VLX_GLU_LIBRARY:' "$build/CMakeCache.txt" | cut -d= -f2-)

name=$(basename "${sources[0]}" .c)
out=${out:-frames/$name}
mkdir -p "$out"
out=$(cd "$out" && pwd)
find "$out" -maxdepth 1 -name 'window*.png' -delete  # the frames of an earlier run
program="$out/$name"
# shellcheck disable=SC2086
gcc -m32 -O1 -g ${CFLAGS:-} -I"$root/glut/include" "${sources[@]}" -o "$program" \
  -L"$build/glut" -lvlxglut -L"$build/loader" -lvlxgl -L"$build/platform" -lvlxplatform \
  "$glu" -lm -Wl,-rpath,"$build/glut:$build/loader:$build/platform"

export VLX_GLUT_FRAME_DIR="$out"
if [ "$frames" != 0 ]; then export VLX_GLUT_FRAMES="$frames"; fi
if [ -n "$events" ]; then export VLX_GLUT_EVENTS="$events"; fi
if [ -n "$display" ]; then export VLX_GLUT_DISPLAY="$display"; fi
if [ "$driver" = soft ]; then export VLX_GL_DRIVER="$build/loader/libvlxdriver_soft.so"; fi
status=0
"$program" "$@" || status=$?
count=$(find "$out" -maxdepth 1 -name 'window*.png' | wc -l)
echo "glut-run: $name exited with status $status; $count frames in $out" >&2
exit "$status"
