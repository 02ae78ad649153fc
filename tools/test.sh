#!/usr/bin/env bash
# Builds and runs every test: the normal build (unit, slow and qemu labels)
# and the sanitizer build for the tests labelled "sanitizer" (the fuzzer's
# short forms, the fault sweep and the soak among them; under qemu-i386 they
# run on the page-guard heap, see tools/guard_heap/guard_heap.h).
#
# No processor waits: the sanitizer folder is configured while the normal
# build compiles, and it is built while the normal tests run, its own tests
# following as soon as it is done. It builds after the normal build so that
# ccache hands it the test objects the two builds compile alike. Each ctest
# starts the tests that took longest first (tools/test_costs/), so that no
# long test is left running alone at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# ctest reads the times of earlier runs from the build folder; a new folder
# starts from the times recorded here.
seed_costs() {
  local data="$1/Testing/Temporary/CTestCostData.txt"
  if [ ! -e "$data" ] && [ -e "$root/tools/test_costs/$2.txt" ]; then
    mkdir -p "$(dirname "$data")"
    cp "$root/tools/test_costs/$2.txt" "$data"
  fi
}

# Installs what is missing and configures the normal build.
"$root/tools/setup.sh" --configure
"$root/tools/setup.sh" --sanitize --configure > "$logs/configure-asan" 2>&1 &
configure_asan=$!
cmake --build "$root/build" -j"$jobs"
sanitizer_configured=0
wait "$configure_asan" || sanitizer_configured=$?

# The sanitizer build and its tests, behind the normal tests.
(
  if [ "$sanitizer_configured" != 0 ]; then
    cat "$logs/configure-asan"
    echo "test.sh: configuring build-asan failed"
    exit 1
  fi
  if ! cmake --build "$root/build-asan" -j"$jobs" > "$logs/build-asan" 2>&1; then
    cat "$logs/build-asan"
    echo "test.sh: building build-asan failed"
    exit 1
  fi
  echo "test.sh: build-asan built; its tests follow"
  seed_costs "$root/build-asan" sanitizer
  ctest --test-dir "$root/build-asan" -L sanitizer -j"$jobs" --output-on-failure
) > "$logs/sanitizer" 2>&1 &
sanitizer=$!

seed_costs "$root/build" normal
normal_status=0
ctest --test-dir "$root/build" -j"$jobs" --output-on-failure || normal_status=$?

# What the sanitizer side printed so far, then the rest as it comes.
sanitizer_status=0
tail -n +1 --pid="$sanitizer" -f "$logs/sanitizer"
wait "$sanitizer" || sanitizer_status=$?
if [ "$normal_status" != 0 ] || [ "$sanitizer_status" != 0 ]; then
  echo "test.sh: the normal tests exited $normal_status, the sanitizer build and tests $sanitizer_status"
  exit 1
fi
