#!/usr/bin/env bash
# What the extraction's child process costs at start: one small zip (one 4 KiB file) extracted side by side
# in one hyperfine run by bench_extract: in a child of the extraction zygote, as the wizard does, and on its
# own thread beside a zygote started all the same, both 500 ms after the zygote (the wizard's download
# gives it more); and in the wizard's executable started in its extraction mode (as it does without
# a zygote), against the same extraction on its own thread without a zygote. The child's cost is the
# difference of each pair's mean times.
# Usage: bench/extract/child.sh [BUILD_DIR]   (default build-bench; RUNS= runs, 100)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
runs=${RUNS:-100}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWIZARD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target bench_extract VellicorSetup
bench=$build/bench/extract/bench_extract
wizard=$(find "$build/app" -name VellicorSetup -type f -perm -u+x | head -n 1)

work=$(mktemp -d /tmp/wizard-bench-child-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/content/game" "$work/dest"
head -c 4096 /dev/urandom >"$work/content/game/data.bin"
(cd "$work/content" && bsdtar --format zip -cf ../game.zip game)
fresh="bash -c 'rm -rf $work/dest && mkdir $work/dest'"

hyperfine -N --runs "$runs" --warmup 5 --prepare "$fresh" --export-csv "$work/child.csv" \
  --export-markdown "$build/bench/extract/child.md" \
  -n zygote "$bench --settle --zygote $work/game.zip $work/dest" \
  -n beside-zygote "$bench --settle --beside-zygote $work/game.zip $work/dest" \
  -n program "$bench --program $wizard $work/game.zip $work/dest" \
  -n in-process "$bench $work/game.zip $work/dest"
awk -F, 'NR > 1 { mean[$1] = $2 } END {
  printf "child start-up, from the zygote: %.1f ms (%.1f ms against %.1f ms beside it)\n",
         (mean["zygote"] - mean["beside-zygote"]) * 1000, mean["zygote"] * 1000, mean["beside-zygote"] * 1000
  printf "child start-up, the program started anew: %.1f ms (%.1f ms against %.1f ms in-process)\n",
         (mean["program"] - mean["in-process"]) * 1000, mean["program"] * 1000, mean["in-process"] * 1000 }' \
  "$work/child.csv"
