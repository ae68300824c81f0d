#!/usr/bin/env bash
# Sets up everything on a fresh Debian 12 machine and passes the tests:
#   1. installs the packages (scripts/install-deps.sh),
#   2. builds and runs every test,
#   3. runs the tests labelled "sanitize" under AddressSanitizer + UndefinedBehaviorSanitizer,
#   4. runs the tests labelled "threads" under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
run() {
  local dir=$1 label=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  if [ -n "$label" ]; then
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L "$label"
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
}

# GTK and fontconfig keep caches for the life of the process; those are not leaks of ours.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

run build "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The skin is drawn once; the sanitizer builds embed the same zip.
skin="$PWD/build/skin/skin.zip"
run build-asan sanitize -DCMAKE_BUILD_TYPE=Debug -DWIZARD_ASAN=ON -DWIZARD_PREBUILT_SKIN="$skin"
run build-tsan threads -DCMAKE_BUILD_TYPE=Debug -DWIZARD_TSAN=ON -DWIZARD_PREBUILT_SKIN="$skin"
