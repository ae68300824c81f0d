#!/usr/bin/env bash
# Rewrites the references of how the windows look from the current layouts and images: the skin's pixel
# references and layout dumps (tests/skin/reference) and the test skin's layout dump (tests/ui/golden),
# then checks that the tests pass against them. Run it after an intended change of how the windows look
# and commit the references with that change.
#   scripts/rebaseline-skin-references.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target skin_reference_test ui_layout_test
test_binary="$build/tests/skin/skin_reference_test"
layout_binary="$build/tests/ui/ui_layout_test"

WIZARD_REBASELINE=1 WIZARD_TEST_OUTPUT="$build/test-output" "$test_binary" \
  --gtest_filter='SkinReferenceTest.EveryPageAndDialogLooksAsItsReference:SkinReferenceTest.TheFocusRingLooksAsItsReference'
WIZARD_TEST_OUTPUT="$build/test-output" "$test_binary"
WIZARD_REBASELINE=1 "$layout_binary" --gtest_filter='LayoutTest.*Golden*'
"$layout_binary"

echo "references: $(find tests/skin/reference -type f | wc -l) files, $(du -sh tests/skin/reference | cut -f1)"
git status --short -- tests/skin/reference tests/ui/golden
