#!/usr/bin/env bash
# Fails when the driver's sources break one of two rules that the compiler
# cannot hold:
#  - Locks are held by scoped holds. Outside the files that define the holds
#    (core/s_scoped_lock.h, core/s_names.h for the names hold,
#    wgl/wgl_scoped_lock.h, sis/sis_engine_lock.h) and the lock procedures
#    they call, no code takes a lock by hand, so no way
#    out of a function can leave one held. The render lock (__glRenderLock)
#    is a count around each primitive's hand-off on the drawing path, kept in
#    pairs there: a hold would add an unwinding path to every primitive.
#  - The back end's procedures are declared only by the rows of
#    core/s_backend_table.h: a declaration of one anywhere else is a second
#    one, which the rows no longer check.
#   tools/check_structure.sh [ROOT]   (default: the tree this script is in)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
sources=(core geometry raster pixels dlist codegen fastraster wgl sis loader)

cd "$root"
folders=()
for f in "${sources[@]}"; do [ -d "$f" ] && folders+=("$f"); done
((${#folders[@]})) || { echo "structure: none of ${sources[*]} in $root"; exit 2; }
types=(--include='*.h' --include='*.cpp' --include='*.c' --include='*.inc')
status=0

# Where a lock may be taken by hand: the holds, and the lock procedures,
# which take a lock in one procedure and let it go in another.
lock_definitions='^(core/s_scoped_lock\.h|core/s_names\.h|wgl/wgl_scoped_lock\.h|sis/sis_engine_lock\.h|raster/s_lock\.cpp|raster/s_lock_color\.cpp|geometry/s_prim_lock\.cpp|sis/sis_lock\.cpp|sis/sis_engine_lock\.cpp|wgl/wgl_lock\.cpp|wgl/wgl_global_lock\.cpp|wgl/wgl_screen_lock\.cpp|core/s_names\.cpp):'
s='[[:space:]]*'
lock_calls="__GL_LOCK_DRAWABLE|__glLockDrawable$s\(|__glLock(Buffers|RenderBuffers|ColorBuffer|ColorBufferDepthBuffer)$s\("
lock_calls+="|(->|\.)(lock|lockBuffers|lockDevice|lockRenderBuffers|obtainSLock)$s\(|(sis|core)::LockDevice$s\("
lock_calls+="|__glNamesEnterLock$s\(|__glSiSEngineLock$s\(|__wglLockMutex(IfAlive)?$s\(|__wgl(GL)?LockDrawableMutex$s\("
lock_calls+="|EnterCriticalSection$s\("
# Comments, macro definitions and declarations (a line at the left margin
# that names a procedure and opens no body) take no lock.
not_code='^[^:]+:[0-9]+:([[:space:]]*(//|#[[:space:]]*define)|[A-Za-z_][A-Za-z0-9_]*([[:space:]]+[A-Za-z_][A-Za-z0-9_]*)*[[:space:]*]+[A-Za-z_][A-Za-z0-9_:]*\([^{]*$)'
found=$(grep -rnE "$lock_calls" "${types[@]}" "${folders[@]}" | grep -vE "$lock_definitions" |
          grep -vE "$not_code") || true
if [ -n "$found" ]; then
  echo "These take a lock by hand; hold it through a scoped hold (core/s_scoped_lock.h):"
  echo "$found"
  status=1
fi

# Every declaration of a back-end procedure outside its table: a statement
# that names one as a procedure of some type and ends, maybe lines later,
# with its parameters and a semicolon.
table=core/s_backend_table.h
if [ -f "$table" ]; then
  names=$(sed -nE 's/^[[:space:]]*X\(([A-Za-z_][A-Za-z0-9_]*),.*/\1/p' "$table" | paste -sd'|' -)
  [ -n "$names" ] || { echo "structure: no rows in $table"; exit 2; }
  found=$({ grep -rlE "\b($names)\b" "${types[@]}" "${folders[@]}" || true; } | { grep -vxF "$table" || true; } |
            xargs -r perl -0777 -ne '
              while (/(?:^|[{;])[ \t]*(?!(?:return|else|case|do|goto|delete|throw)\b)(?:[A-Za-z_][\w:]*[ \t*&]+)+('"$names"')[ \t]*\([^;{}()]*(?:\([^;{}()]*\)[^;{}()]*)*\)[ \t]*;/mg) {
                my $line = 1 + (substr($_, 0, $-[0]) =~ tr/\n//);
                print "$ARGV:$line: $1\n";
              }')
  if [ -n "$found" ]; then
    echo "These declare a back-end procedure again; its row in $table declares it:"
    echo "$found"
    status=1
  fi
fi

((status == 0)) || exit "$status"
echo "structure: locks are held by scoped holds; the back end is declared by its table alone"
