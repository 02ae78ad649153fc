#!/usr/bin/env bash
# Fails when a folder below the window-system layer includes a header of the
# window-system layer (wgl/), the SiS device (sis/) or the loader (loader/),
# or when the loader includes one of the window-system layer or the device,
# or when the instruction emitter (codegen/emitter/) includes anything but its
# own headers and platform/'s, or when GLUT (glut/) includes anything of
# ours but its own headers and the desktop's (platform/vlxdesktop.h). The
# core declares what those layers define, and the interface between the
# loader and a driver library; the emitter works on its own state alone, so
# no generator's context reaches it; GLUT is an application like any other,
# reaching the driver only through the loader's exported functions; the
# includes run one way.
#   tools/check_layering.sh [ROOT]   (default: the tree this script is in)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
below=(core geometry raster pixels dlist codegen fastraster)
above='wgl|sis|loader'
# The loader opens a driver library and reaches it through core/driver_interface.h.
beside='wgl|sis'

cd "$root"
folders=()
for f in "${below[@]}"; do [ -d "$f" ] && folders+=("$f"); done
((${#folders[@]})) || { echo "layering: none of ${below[*]} in $root"; exit 2; }
types=(--include='*.h' --include='*.cpp' --include='*.c' --include='*.inc' --include='*.S')
includes() {  # includes FOLDERS-PATTERN FOLDER...: the lines including a header of those folders
  local status=0
  grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](\.\./)*($1)/" "${types[@]}" \
    "${@:2}" || status=$?
  ((status < 2)) || exit "$status"
}
failed=0
found=$(includes "$above" "${folders[@]}")
if [ -n "$found" ]; then
  echo "These include a wgl/, sis/ or loader/ header from below those layers:"
  echo "$found"
  failed=1
fi
if [ -d loader ]; then
  found=$(includes "$beside" loader)
  if [ -n "$found" ]; then
    echo "These include a wgl/ or sis/ header from the loader:"
    echo "$found"
    failed=1
  fi
fi
emitter=codegen/emitter
ours='core|geometry|raster|pixels|dlist|codegen|fastraster|wgl|sis|loader|bench|tests|tools'
if [ -d "$emitter" ]; then
  found=$(includes "$ours" "$emitter" | grep -vE "[<\"](\.\./)*$emitter/" || true)
  if [ -n "$found" ]; then
    echo "These include a header from outside $emitter/ and platform/ in the emitter:"
    echo "$found"
    failed=1
  fi
fi
if [ -d glut ]; then
  found=$(includes "$ours|platform" glut | grep -vE "[<\"](\.\./)*(glut/|platform/vlxdesktop\.h)" || true)
  if [ -n "$found" ]; then
    echo "These include a header other than GLUT's own and platform/vlxdesktop.h in glut/:"
    echo "$found"
    failed=1
  fi
fi
((failed == 0)) || exit 1
echo "layering: ${below[*]} include nothing from wgl/, sis/ or loader/; loader/ nothing from wgl/ or sis/;" \
     "$emitter/ only itself and platform/; glut/ only itself and platform/vlxdesktop.h"
