#!/usr/bin/env bash
# libvlxglut.so exports exactly what <GL/glut.h> declares: every entry and
# font object, and nothing else.
#   check_exports.sh HEADER LIBRARY
set -euo pipefail
header=$1 library=$2
declared=$(grep -oE '^GLUTAPI [^;(]*\b(glut[A-Za-z0-9]+) *[;(]' "$header" |
           grep -oE 'glut[A-Za-z0-9]+ *[;(]$' | tr -d ' ;(' | sort)
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sed 's/@.*//' | sort)
if [ "$declared" != "$exported" ]; then
  diff <(echo "$declared") <(echo "$exported") | sed 's/^</declared, not exported:/; s/^>/exported, not declared:/'
  exit 1
fi
echo "exports: $(wc -l <<<"$exported") names, as the header declares"
