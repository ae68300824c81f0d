#!/usr/bin/env bash
# Rewrites the skin's pixel references (tests/skin/reference) from the current layouts and images, then
# checks that the test passes against them. Run it after an intended change of how the windows look and
# commit the references with that change.
#   scripts/rebaseline-skin-references.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target skin_reference_test
test_binary="$build/tests/skin/skin_reference_test"

WIZARD_REBASELINE=1 WIZARD_TEST_OUTPUT="$build/test-output" "$test_binary" \
  --gtest_filter='SkinReferenceTest.EveryPageAndDialogLooksAsItsReference'
WIZARD_TEST_OUTPUT="$build/test-output" "$test_binary"

echo "references: $(find tests/skin/reference -name '*.png' | wc -l) files, $(du -sh tests/skin/reference | cut -f1)"
git status --short -- tests/skin/reference
