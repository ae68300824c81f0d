#!/usr/bin/env bash
# Times a crash report: a program with the wizard's crash handler that crashes at once (a null write)
# against one that ends normally at the same point, both started by hyperfine, the crashing one reporting
# to the demo service on loopback. The difference of the means is the whole way from the crash to the
# crashed process's end: the reporter started, the identity computed, the report posted and answered, the
# signal passed on. The report reaches the service within it.
# Usage: bench/crash/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-bench-crash}")
out=$build/bench/crash

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target crash_target vellicor-demo-service
mkdir -p "$out"
work=$(mktemp -d)
service_pid=
cleanup() {
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/demo-service/vellicor-demo-service" --cert-dir "$work/certs" --port 0 \
  --port-file "$work/port" --request-log "$work/requests.jsonl" --lifetime-seconds 600 >/dev/null &
service_pid=$!
for _ in $(seq 1 600); do
  [ -s "$work/port" ] && break
  sleep 0.1
done
[ -s "$work/port" ] || { echo "the demo service did not start" >&2; exit 1; }

export CRASH_TARGET_HOST="127.0.0.1:$(head -n 1 "$work/port")"
export CRASH_TARGET_CA="$work/certs/ca.pem"
target="$build/tests/crash/crash_target"
mkdir -p "$work/cwd"
cd "$work/cwd"
# The crashing runs end by SIGSEGV, which hyperfine counts as a failure unless told to ignore it.
hyperfine -N -i --warmup 3 --runs "${RUNS:-30}" --export-csv "$out/crash.csv" --export-markdown "$out/crash.md" \
  -n normal-end "$target exit" -n crash-and-report "$target null-write"
reports=$(grep -c '"/v1/bug"' "$work/requests.jsonl" || true)
awk -F, -v reports="$reports" 'NR > 1 { mean[$1] = $2; sd[$1] = $3 } END {
  printf "crash to end of the crashed process, report included: %.1f ms (%.1f - %.1f ms); %d reports received\n",
         (mean["crash-and-report"] - mean["normal-end"]) * 1000, mean["crash-and-report"] * 1000,
         mean["normal-end"] * 1000, reports }' "$out/crash.csv"
