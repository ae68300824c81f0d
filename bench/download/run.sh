#!/usr/bin/env bash
# Fetches the same 1 GiB file from one local HTTPS server (Debian's nginx on 127.0.0.1 with a throwaway
# certificate authority) with the wizard's downloader and with `curl -o`, side by side in one hyperfine
# run, then measures the peak resident memory of the wizard's download against the same process idle.
# Usage: bench/download/run.sh [BUILD_DIR]. Settings:
#   RUNS=          runs per command and round (5)
#   ROUNDS=        hyperfine runs (1), each with every command, the order turned round by round
#   PORT=          the server's port (47480)
#   OUT=           where the downloads are written: /dev/shm when it exists, so that the disk's write-back
#                  does not blur the figures, else the run's folder
#   COMPARE_WITH=  another bench_download_wizard binary, timed in the same runs as "wizard-other"
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
port=${PORT:-47480}
runs=${RUNS:-5}
rounds=${ROUNDS:-1}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWIZARD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target bench_download_wizard
wizard=$build/bench/download/bench_download_wizard

# Everything of the run lives in one folder in /tmp that goes when the script ends, the 1 GiB file with it.
work=$(mktemp -d /tmp/wizard-bench-download.XXXXXX)
nginx_pid=
cleanup() {
  if [ -n "$nginx_pid" ]; then kill "$nginx_pid" 2>/dev/null || true; wait "$nginx_pid" 2>/dev/null || true; fi
  rm -rf "$work" "${out:-}"
}
trap cleanup EXIT
# nginx's workers drop root and must still read the file.
chmod 755 "$work"
mkdir -p "$work/www" "$work/temp"
out_default=$work/out
[ -d /dev/shm ] && out_default=/dev/shm
mkdir -p "${OUT:-$out_default}"
out=$(mktemp -d "${OUT:-$out_default}/wizard-bench-download-out.XXXXXX")
mkdir -p "$out/wizard" "$out/curl"

echo "Making the certificates and the 1 GiB file..."
(
  cd "$work"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=bench-ca \
    -keyout ca.key -out ca.pem 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=127.0.0.1 \
    -keyout server.key -out server.csr 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' >server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext \
    -out server.pem 2>/dev/null
)
head -c 1G /dev/urandom >"$work/www/game.bin"
chmod 644 "$work/www/game.bin"

cat >"$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$port ssl;
    ssl_certificate $work/server.pem;
    ssl_certificate_key $work/server.key;
    root $work/www;
  }
}
CONF
nginx -p "$work" -e "$work/nginx-error.log" -c "$work/nginx.conf" &
nginx_pid=$!
url=https://127.0.0.1:$port/game.bin
for _ in $(seq 100); do
  curl -sf --cacert "$work/ca.pem" -r 0-0 -o /dev/null "$url" && break
  sleep 0.1
done

names=(wizard curl)
cmds=("$wizard $url $out/wizard game.bin $work/ca.pem" "curl -sS --cacert $work/ca.pem -o $out/curl/game.bin $url")
if [ -n "${COMPARE_WITH:-}" ]; then
  names+=(wizard-other)
  cmds+=("$COMPARE_WITH $url $out/wizard-other game.bin $work/ca.pem")
fi
for name in "${names[@]}"; do mkdir -p "$out/$name"; done
# One hyperfine run per round with the commands side by side; the order turns round by round, so that
# a change in the machine's load does not always fall on the same command.
for round in $(seq "$rounds"); do
  args=()
  for i in "${!names[@]}"; do
    j=$(((i + round - 1) % ${#names[@]}))
    # Each run starts from no output file and with the previous run's writes on disk.
    args+=(--prepare "sh -c 'rm -f $out/${names[j]}/game.bin; sync'" -n "${names[j]}" "${cmds[j]}")
  done
  hyperfine -N --warmup 1 --runs "$runs" --export-csv "$work/round-$round.csv" "${args[@]}"
done
cmp "$work/www/game.bin" "$out/wizard/game.bin"
cmp "$work/www/game.bin" "$out/curl/game.bin"

# Peak resident memory of one command, in KiB, from /usr/bin/time; its standard error goes to $work/$1.err.
peak_kib() {
  local name=$1
  shift
  /usr/bin/time -v -o "$work/$name.time" "$@" >/dev/null 2>"$work/$name.err"
  sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/$name.time"
}
download_kib=$(peak_kib wizard ${cmds[0]})
idle_kib=$(peak_kib idle "$wizard" --idle)
curl_kib=$(peak_kib curl ${cmds[1]})
cat "$work/wizard.err"
if [ -n "${COMPARE_WITH:-}" ]; then
  other_kib=$(peak_kib other ${cmds[2]})
  echo "wizard-other: peak RSS $((other_kib / 1024)) MiB, $(cat "$work/other.err")"
fi

mkdir -p "$build/bench/download"
cat "$work"/round-*.csv >"$build/bench/download/download.csv"
# The mean of each command over all its runs, its user + system time, and the ratios to curl.
awk -F, -v size=1073741824 '$1 != "command" { n[$1]++; wall[$1] += $2; cpu[$1] += $5 + $6 } END {
  for (c in n) { wall[c] /= n[c]; cpu[c] /= n[c] }
  printf "wizard / curl throughput: %.3f (wizard %.0f MiB/s, curl %.0f MiB/s; goal: at least 0.95)\n",
         wall["curl"] / wall["wizard"], size / wall["wizard"] / 1048576, size / wall["curl"] / 1048576
  printf "CPU time (user + system): wizard %.3f s, curl %.3f s\n", cpu["wizard"], cpu["curl"]
  if ("wizard-other" in n)
    printf "wizard-other / curl throughput: %.3f (%.0f MiB/s), CPU time %.3f s\n", wall["curl"] / wall["wizard-other"],
           size / wall["wizard-other"] / 1048576, cpu["wizard-other"] }' "$build/bench/download/download.csv"
awk -v d="$download_kib" -v i="$idle_kib" -v c="$curl_kib" 'BEGIN {
  printf "peak RSS: download %.1f MiB, idle %.1f MiB, difference %.1f MiB (goal: at most 64); curl %.1f MiB\n",
         d / 1024, i / 1024, (d - i) / 1024, c / 1024 }'
