#!/usr/bin/env bash
# Times the start-up of a toolkit window (a layout with a few images and a text, on the GTK host) against a
# bare GTK 3 program that paints one image of the same size, each to its first painted frame, with
# hyperfine under one Xvfb, and prints the ratio. Usage: bench/startup/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
out=$build/bench/startup

if [ -z "${BENCH_IN_XVFB:-}" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWIZARD_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" --target bench_startup_bare bench_startup_toolkit bench_startup_assets
  "$out/bench_startup_assets" "$out/assets"
  BENCH_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build"
fi

bare="$out/bench_startup_bare $out/assets/image.png"
toolkit="$out/bench_startup_toolkit $out/assets/skin.zip"
hyperfine -N --warmup 5 --runs "${RUNS:-40}" --export-csv "$out/startup.csv" --export-markdown "$out/startup.md" \
  -n bare "$bare" -n toolkit "$toolkit"
awk -F, 'NR > 1 { mean[$1] = $2 } END {
  printf "toolkit / bare start-up: %.2f (bare %.1f ms, toolkit %.1f ms; goal: at most 1.50)\n",
         mean["toolkit"] / mean["bare"], mean["bare"] * 1000, mean["toolkit"] * 1000 }' "$out/startup.csv"
