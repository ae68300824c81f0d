#!/usr/bin/env bash
# Runs each fuzz target of tests/fuzz for a number of executions from its seeds, in a fresh corpus
# folder, and prints per target the executions done, the time, the rate and the crashes found. libFuzzer
# stops at a crash; its input is kept in the output folder as <target>-crash-<hash> (also -leak-, -oom-,
# -timeout-), and the log of every target as <target>.log. Temporary files go to /dev/shm when it exists.
# Usage: bench/fuzz/run.sh [RUNS [TARGET...]]   (defaults: 1000000, every target)
#   BUILD= the fuzz build folder (default build-fuzz, configured with clang and WIZARD_FUZZ when new)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${1:-1000000}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_answers fuzz_layout fuzz_extract fuzz_present_message)
build=$(realpath -m "${BUILD:-$root/build-fuzz}")

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWIZARD_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target "${targets[@]}" fuzz_archive_seeds
fuzz=$build/tests/fuzz
out=$build/bench/fuzz
mkdir -p "$out"
"$fuzz/fuzz_archive_seeds" "$fuzz/archive-seeds"

# Font and toolkit caches live as long as the process; they are not leaks of ours.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The extraction target writes and removes a tree at every execution: in memory when it can.
scratch=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm

# Seeds kept outside tests/fuzz/corpus.
extra_seeds() {
  case $1 in
    fuzz_layout) echo "$root/skin/layouts" ;;
    fuzz_extract) echo "$fuzz/archive-seeds" ;;
  esac
}

for target in "${targets[@]}"; do
  work=$(mktemp -d "$out/corpus-$target-XXXXXX")
  log=$out/$target.log
  start=$(date +%s.%N)
  status=0
  # shellcheck disable=SC2046
  TMPDIR=$scratch "$fuzz/$target" -runs="$runs" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/$target-" "$work" "$root/tests/fuzz/corpus/$target" $(extra_seeds "$target") \
    >"$log" 2>&1 || status=$?
  end=$(date +%s.%N)
  rm -rf "$work"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ -z "$executions" ]; then
    # A crash ends the run before the final figures; the last status line counts the executions.
    executions=$(sed -n 's/^#\([0-9]*\)\t.*/\1/p' "$log" | tail -1)
  fi
  crashes=0
  [ "$status" -eq 0 ] || crashes=1
  awk -v t="$target" -v n="${executions:-0}" -v c="$crashes" -v s="$start" -v e="$end" 'BEGIN {
    printf "%-22s executions %9d  crashes %d  %7.0f s  %8.0f executions/s\n", t, n, c, e - s, n / (e - s) }'
  if [ "$crashes" -ne 0 ]; then
    grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|Test unit written' "$log" || true
  fi
done
