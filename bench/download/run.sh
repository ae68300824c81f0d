#!/usr/bin/env bash
# Fetches the same 1 GiB file from one local HTTPS server (Debian's nginx on 127.0.0.1 with a throwaway
# certificate authority) with the wizard's downloader and with `curl -o`, side by side in one hyperfine
# run, then measures the peak resident memory of the wizard's download against the same process idle.
# Usage: bench/download/run.sh [BUILD_DIR]. RUNS= sets the runs per command (5); PORT= the server's port
# (47480); OUT= the folder the downloads are written to (/dev/shm when it exists, so that the disk's
# write-back does not blur the figures; else the run's folder); COMPARE_WITH= another bench_download_wizard
# binary to time in the same run, as "wizard-other".
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
port=${PORT:-47480}
runs=${RUNS:-5}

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

wizard_cmd="$wizard $url $out/wizard game.bin $work/ca.pem"
curl_cmd="curl -sS --cacert $work/ca.pem -o $out/curl/game.bin $url"
commands=(-n wizard "$wizard_cmd" -n curl "$curl_cmd")
if [ -n "${COMPARE_WITH:-}" ]; then
  mkdir -p "$out/other"
  commands+=(-n wizard-other "$COMPARE_WITH $url $out/other game.bin $work/ca.pem")
fi
# Each run starts from no output file and with the previous run's writes on disk.
prepares=(--prepare "sh -c 'rm -f $out/wizard/game.bin; sync'" --prepare "sh -c 'rm -f $out/curl/game.bin; sync'")
[ -n "${COMPARE_WITH:-}" ] && prepares+=(--prepare "sh -c 'rm -f $out/other/game.bin; sync'")
hyperfine -N --warmup 1 --runs "$runs" "${prepares[@]}" \
  --export-csv "$work/download.csv" --export-markdown "$work/download.md" "${commands[@]}"
cmp "$work/www/game.bin" "$out/wizard/game.bin"
cmp "$work/www/game.bin" "$out/curl/game.bin"

# Peak resident memory of one command, in KiB, from /usr/bin/time; its standard error goes to $work/$1.err.
peak_kib() {
  local name=$1
  shift
  /usr/bin/time -v -o "$work/$name.time" "$@" >/dev/null 2>"$work/$name.err"
  sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/$name.time"
}
download_kib=$(peak_kib wizard $wizard_cmd)
idle_kib=$(peak_kib idle "$wizard" --idle)
curl_kib=$(peak_kib curl $curl_cmd)
cat "$work/wizard.err"
if [ -n "${COMPARE_WITH:-}" ]; then
  other_kib=$(peak_kib other $COMPARE_WITH "$url" "$out/other" game.bin "$work/ca.pem")
  echo "wizard-other: peak RSS $((other_kib / 1024)) MiB, $(cat "$work/other.err")"
fi

mkdir -p "$build/bench/download"
cp "$work/download.csv" "$work/download.md" "$build/bench/download/"
awk -F, -v size=1073741824 'NR > 1 { mean[$1] = $2 } END {
  printf "wizard / curl throughput: %.3f (wizard %.0f MiB/s, curl %.0f MiB/s; goal: at least 0.95)\n",
         mean["curl"] / mean["wizard"], size / mean["wizard"] / 1048576, size / mean["curl"] / 1048576
  if ("wizard-other" in mean)
    printf "wizard-other / curl throughput: %.3f (%.0f MiB/s)\n", mean["curl"] / mean["wizard-other"],
           size / mean["wizard-other"] / 1048576 }' "$work/download.csv"
awk -v d="$download_kib" -v i="$idle_kib" -v c="$curl_kib" 'BEGIN {
  printf "peak RSS: download %.1f MiB, idle %.1f MiB, difference %.1f MiB (goal: at most 64); curl %.1f MiB\n",
         d / 1024, i / 1024, (d - i) / 1024, c / 1024 }'
