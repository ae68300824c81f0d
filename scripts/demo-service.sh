#!/usr/bin/env bash
# Builds and runs the demo service in the foreground until Ctrl-C (or its lifetime) ends it.
#   scripts/demo-service.sh [--build-dir DIR] [--state-dir DIR] [service options...]
# The state folder receives the run's certificate authority (certs/ca.pem), the download files
# (certs/files/), the chosen port (port) and the request log (requests.jsonl). Other options, such as
# --scenario FILE, --port N or --lifetime-seconds N, go to the service unchanged.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
state_dir=${XDG_RUNTIME_DIR:-/tmp}/vellicor-demo-service
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build_dir=$2; shift 2 ;;
    --state-dir) state_dir=$2; shift 2 ;;
    *) break ;;
  esac
done

[ -f "$build_dir/CMakeCache.txt" ] || cmake -S . -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target vellicor-demo-service >/dev/null
mkdir -p "$state_dir"
exec "$build_dir/tools/demo-service/vellicor-demo-service" --cert-dir "$state_dir/certs" \
  --port-file "$state_dir/port" --request-log "$state_dir/requests.jsonl" "$@"
