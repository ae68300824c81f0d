#!/usr/bin/env bash
# Times the real wizard from the start of its process to page 1 painted with the catalogue, for the
# everyday build (VellicorSetup-demo) and the player's executable (built for the demo service, trusting
# the demo's authority through SSL_CERT_FILE as it would a system store), against the bare GTK 3 window,
# side by side in one hyperfine run under one Xvfb, and prints each one's peak resident memory on page 1.
# Each run times bench_startup_launch, which starts the program and ends on its first frame (the bare
# window ends itself there) or when a watch started before the runs sees page 1 (bench_startup_shown).
# Usage: bench/startup/wizard.sh [PLAYER_EXE] [BUILD_DIR]
#   PLAYER_EXE: default build-player/demo/VellicorSetup (scripts/build-player.sh --out build-player/demo
#   -DWIZARD_API_HOST=127.0.0.1:47443 -DWIZARD_CA_BUNDLE=)
# Settings:
#   RUNS=    runs of each program in all (30), shared out over the rounds
#   ROUNDS=  hyperfine runs (5), each with the three programs, the order turned round by round
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
player=$(realpath "${1:-$root/build-player/demo/VellicorSetup}")
build=$(realpath -m "${2:-$root/build-bench}")
out=$build/bench/startup

if [ -z "${BENCH_IN_XVFB:-}" ]; then
  [ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWIZARD_TESTS=OFF >/dev/null
  cmake --build "$build" --target bench_startup_bare bench_startup_assets bench_startup_shown bench_startup_launch \
    VellicorSetup-demo vellicor-demo-service
  "$out/bench_startup_assets" "$out/assets"
  BENCH_IN_XVFB=1 exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24" dbus-run-session -- "$0" "$player" "$build"
fi

state=$(mktemp -d)
service_pid=
watch_pids=()
cleanup() {
  [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true
  for pid in "${watch_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$state"
}
trap cleanup EXIT
certs=$build/demo/certs
"$build/tools/demo-service/vellicor-demo-service" --cert-dir "$certs" --port 47443 --port-file "$state/port" \
  --files-dir "$state/files" --request-log "$state/requests.jsonl" --lifetime-seconds 900 >"$state/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 900); do [ -s "$state/port" ] && break; sleep 0.1; done
[ -s "$state/port" ] || { echo "wizard.sh: the demo service did not start" >&2; exit 1; }

mkdir -p "$state/home" "$state/runtime"
chmod 0700 "$state/runtime"
run_env="env HOME=$state/home XDG_RUNTIME_DIR=$state/runtime GDK_BACKEND=x11 NO_AT_BRIDGE=1 SSL_CERT_FILE=$certs/ca.pem"
shown=$out/bench_startup_shown
launch=$out/bench_startup_launch
class=Quorvane-1-MainWindow
everyday=$build/app/Client/VellicorSetup-demo
# The player runs under its usual name, so it reports the same channel as the everyday build.
cp "$player" "$state/VellicorSetup-demo"
player=$state/VellicorSetup-demo

$shown --record "$state/everyday.raw" $class -- $run_env "$everyday"
$shown --record "$state/player.raw" $class -- $run_env "$player"
cmp -s "$state/everyday.raw" "$state/player.raw" || echo "wizard.sh: note: the two builds' page 1 differ in some pixels"
for name in everyday player; do
  $shown --watch "$state/$name.sock" --reference "$state/$name.raw" $class &
  watch_pids+=($!)
done
for name in everyday player; do
  for _ in $(seq 100); do [ -S "$state/$name.sock" ] && break; sleep 0.1; done
  [ -S "$state/$name.sock" ] || { echo "wizard.sh: the watch of $name did not start" >&2; exit 1; }
done

names=(bare everyday player)
cmds=("$launch -- $run_env $out/bench_startup_bare $out/assets/image.png"
  "$launch --until $state/everyday.sock -- $run_env $everyday"
  "$launch --until $state/player.sock -- $run_env $player")
rounds=${ROUNDS:-5}
runs=$(((${RUNS:-30} + rounds - 1) / rounds))
# One hyperfine run per round with the programs side by side; the order turns round by round, so that a
# drift in the machine's speed (it is shared) does not always fall on the same program.
for round in $(seq "$rounds"); do
  args=()
  for i in "${!names[@]}"; do
    j=$(((i + round - 1) % ${#names[@]}))
    args+=(-n "${names[j]}" "${cmds[j]}")
  done
  hyperfine -N --warmup 2 --runs "$runs" --export-csv "$state/round-$round.csv" "${args[@]}"
done
awk -F, 'FNR == 1 { round++ } $1 != "command" { mean[$1] += $2; r[round, $1] = $2 } END {
  lo["everyday"] = lo["player"] = 1e9
  for (i = 1; i <= round; i++) for (c in lo) {
    x = r[i, c] / r[i, "bare"]
    if (x < lo[c]) lo[c] = x
    if (x > hi[c]) hi[c] = x
  }
  for (c in mean) mean[c] /= round
  printf "to page 1 with the catalogue, mean of %d rounds: everyday %.1f ms (%.2f x bare; rounds %.2f to %.2f), player %.1f ms (%.2f x bare; rounds %.2f to %.2f), bare %.1f ms; goal: at most 1.50\n",
         round, mean["everyday"] * 1000, mean["everyday"] / mean["bare"], lo["everyday"], hi["everyday"],
         mean["player"] * 1000, mean["player"] / mean["bare"], lo["player"], hi["player"], mean["bare"] * 1000 }' \
  "$state"/round-*.csv
cat "$state"/round-*.csv >"$out/wizard.csv"
for name in everyday player; do
  exe=$everyday
  [ $name = everyday ] || exe=$player
  echo "$name on page 1: $($launch --until "$state/$name.sock" -- $run_env "$exe" 2>&1 | grep 'peak resident')"
done
echo "player's executable: $(stat -c %s "$player") bytes"
