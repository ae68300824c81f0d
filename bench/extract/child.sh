#!/usr/bin/env bash
# What the extraction's child process costs at start: one small zip (one 4 KiB file) extracted TIMES times
# in one process (each extraction replacing the last), side by side in one hyperfine run: by bench_extract
# on its own thread, in children of the extraction zygote (as the wizard does; the zygote is forked once,
# at the program's start), and in the wizard's executable started in its extraction mode (as it does
# without a zygote). One child's cost is each one's mean time less the in-process one, over TIMES.
# Usage: bench/extract/child.sh [BUILD_DIR]   (default build-bench; RUNS= runs, 30; TIMES= extractions
# per run, 20)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
runs=${RUNS:-30}
times=${TIMES:-20}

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
  -n in-process "$bench --times $times $work/game.zip $work/dest" \
  -n zygote "$bench --times $times --zygote $work/game.zip $work/dest" \
  -n program "$bench --times $times --program $wizard $work/game.zip $work/dest"
awk -F, -v times="$times" 'NR > 1 { mean[$1] = $2 } END {
  for (mode in mean) if (mode != "in-process")
    printf "child start-up, %s: %.2f ms (%.1f ms against %.1f ms in-process, for %d extractions)\n", mode,
           (mean[mode] - mean["in-process"]) * 1000 / times, mean[mode] * 1000, mean["in-process"] * 1000, times }' \
  "$work/child.csv"
