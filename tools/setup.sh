#!/usr/bin/env bash
# Everything a fresh Debian machine needs: installs what is missing, then
# configures and builds with all cores. Safe to run again; quick when all is there.
#   tools/setup.sh              the normal build in build/
#   tools/setup.sh --sanitize   the Debug AddressSanitizer/UBSan build in build-asan/ (where
#                               AddressSanitizer cannot run, UBSan and the page-guard heap)
#   tools/setup.sh --guard      the Debug UBSan build with the page-guard heap in build-guard/
#   --configure after any of these installs and configures, but builds nothing.
# Build targets after these build only those (and what they need), not everything:
#   tools/setup.sh vlx_scenes vlxdriver
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# qemu-user also runs the benchmarks' instruction counter, a plugin that the
# host's gcc (which g++-multilib brings) builds.
# ccache lets the sanitizer build take the test objects the normal build
# compiled alike, and lld links the test programs (cmake/VlxFlags.cmake).
packages=(g++-multilib cmake make googletest libstb-dev qemu-user mesa-common-dev valgrind ccache ninja-build
          lld)
# GLUT (glut/): the system's GLU, whose 32-bit library comes from Debian's
# i386 architecture, and the fonts its glyphs are made from at build time.
packages+=(python3 libglu1-mesa-dev libglu1-mesa:i386 xfonts-base xfonts-75dpi hershey-fonts-data)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  # A mirror caught mid-sync fails the update now and then; the install may
  # still succeed from the lists already there, so try again and go on.
  for attempt in 1 2 3; do
    $sudo apt-get update -q && break
    echo "setup: apt-get update failed (attempt $attempt)"
    [ "$attempt" = 3 ] || sleep 5
  done
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Some virtual machines' kernels run no 32-bit x86 program. There every
# program we build runs under qemu-i386 through binfmt_misc, as a processor
# with MMX and SSE2 but no 3DNow!, like the ones the tests expect natively.
run_i386_programs() {
  local misc=/proc/sys/fs/binfmt_misc
  local wrapper='#!/bin/sh
exec /usr/bin/qemu-i386 -cpu Nehalem,-syscall,-lm "$@"'
  # Our entry stays while the wrapper is the one above; a changed wrapper is
  # written and registered afresh. Left alone, the entry never goes away
  # under programs that run meanwhile (the test script configures the
  # sanitizer build while the normal build runs).
  if [ -e "$misc/vlx-i386" ] && grep -q '^enabled' "$misc/vlx-i386" &&
     [ "$(cat /usr/local/libexec/vlx-qemu-i386 2>/dev/null)" = "$wrapper" ]; then
    return
  fi
  local probe
  probe=$(mktemp -d)
  echo 'int main(void) { return 0; }' > "$probe/probe.c"
  gcc -m32 "$probe/probe.c" -o "$probe/probe"
  if [ ! -e "$misc/vlx-i386" ] && "$probe/probe" 2>/dev/null; then
    rm -rf "$probe"; return
  fi
  rm -rf "$probe"
  [ -e "$misc/register" ] || $sudo mount -t binfmt_misc binfmt_misc "$misc"
  echo "setup: this kernel runs no 32-bit program; they run under qemu-i386 here"
  $sudo mkdir -p /usr/local/libexec
  printf '%s\n' "$wrapper" | $sudo tee /usr/local/libexec/vlx-qemu-i386 >/dev/null
  $sudo chmod 755 /usr/local/libexec/vlx-qemu-i386
  [ ! -e "$misc/vlx-i386" ] || echo -1 | $sudo tee "$misc/vlx-i386" >/dev/null
  # ELF, 32-bit, little-endian, executable or shared object, i386.
  printf '%s' ':vlx-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/local/libexec/vlx-qemu-i386:' |
    $sudo tee "$misc/register" >/dev/null
}
run_i386_programs

# A new build folder is made for Ninja, which starts a build's steps faster
# than make; a folder made before keeps its generator.
configure() {
  local generator=()
  [ -e "$build/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S "$root" -B "$build" "${generator[@]}" "$@" >/dev/null
}

build="$root/build"
options=()
build_it=1
while (($#)); do
  case "$1" in
    --sanitize) build="$root/build-asan"; options=(-DCMAKE_BUILD_TYPE=Debug -DVLX_SANITIZE=ON) ;;
    --guard) build="$root/build-guard"
             options=(-DCMAKE_BUILD_TYPE=Debug -DVLX_SANITIZE=ON -DVLX_GUARD_HEAP=ON) ;;
    --configure) build_it=0 ;;
    *) break ;;
  esac
  shift
done
configure "${options[@]}"
if ((!build_it)); then
  exit 0
elif (($#)); then
  cmake --build "$build" -j"$(nproc)" --target "$@"
else
  cmake --build "$build" -j"$(nproc)"
fi
