#!/usr/bin/env bash
# The demo: the wizard talking to the local demo service.
#   scripts/demo.sh [--headless | --wayland] [--screenshots DIR] [--build-dir DIR] [--no-setup]
# Installs the packages, builds the demo wizard, the demo service and the demo driver, starts the
# service and then the wizard; the service ends when the wizard ends.
# With a display ($DISPLAY or $WAYLAND_DISPLAY) the player uses the wizard. Without one, or with
# --headless, everything runs under Xvfb with a temporary home: the demo driver (tools/demo-driver)
# clicks through the pages, downloads, extracts and installs, saves a screenshot of each page into the
# screenshots folder (default: screenshots) and closes the wizard through its close dialog. The exit
# code is 0 only when every step happened.
#   --wayland         the same walk with each wizard on a headless weston, driven through its
#                     accessibility tree (tools/demo-driver/wayland/walk.py)
#   --build-dir DIR   build folder (default: build)
#   --no-setup        skip installing and building; use what the build folder holds
set -euo pipefail
invoked_from=$PWD
cd "$(dirname "$0")/.."
repo=$PWD

absolute() { case $1 in /*) echo "$1" ;; *) echo "$invoked_from/$1" ;; esac; }
fail() {
  echo "demo.sh: $*" >&2
  exit 1
}

build_dir=$repo/build
shots=$invoked_from/screenshots
headless=0 wayland=0 setup=1
while [ $# -gt 0 ]; do
  case $1 in
    --headless) headless=1; shift ;;
    --wayland) headless=1 wayland=1; shift ;;
    --no-setup) setup=0; shift ;;
    --build-dir) build_dir=$(absolute "${2:?--build-dir: expected a folder}"); shift 2 ;;
    --screenshots) shots=$(absolute "${2:?--screenshots: expected a folder}"); shift 2 ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) fail "unknown option $1 (see --help)" ;;
  esac
done
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || headless=1

wizard=$build_dir/app/Client/VellicorSetup-demo
service=$build_dir/tools/demo-service/vellicor-demo-service
driver=$build_dir/tools/demo-driver/demo-driver

# Runs the rest of its arguments every 0.1 s until they succeed, for at most $1 seconds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] || { echo "demo.sh: no $what after $seconds s" >&2; return 1; }
    sleep 0.1
  done
}

if [ "$setup" -eq 1 ]; then
  bash scripts/install-deps.sh
  [ -f "$build_dir/CMakeCache.txt" ] ||
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir" --target VellicorSetup-demo vellicor-demo-service demo-driver
fi
# The Wayland walk is a script of its own and needs no driver.
[ -x "$wizard" ] && [ -x "$service" ] && { [ "$wayland" -eq 1 ] || [ -x "$driver" ]; } ||
  fail "$build_dir holds no demo build; run without --no-setup"

# The demo wizard was built to trust the authority the service makes at start, at a fixed port.
host=$(sed -n 's/^WIZARD_DEMO_API_HOST:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
ca=$(sed -n 's/^WIZARD_DEMO_CA_BUNDLE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
port=${host##*:}
[ "$(basename "$ca")" = ca.pem ] || fail "WIZARD_DEMO_CA_BUNDLE must name a ca.pem, the service's file"

state=$(mktemp -d "${TMPDIR:-/tmp}/vellicor-demo.XXXXXX")
service_pid=
cleanup() {
  [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true
  [ -z "$service_pid" ] || wait "$service_pid" 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

lifetime=86400
[ "$headless" -eq 0 ] || lifetime=600
"$service" --cert-dir "$(dirname "$ca")" --port "$port" --port-file "$state/port" --files-dir "$state/files" \
  --request-log "$state/requests.jsonl" --lifetime-seconds "$lifetime" >"$state/service.log" 2>&1 &
service_pid=$!
service_ready() {
  [ -s "$state/port" ] && return 0
  kill -0 "$service_pid" 2>/dev/null || fail "the demo service did not start: $(cat "$state/service.log")"
  return 1
}
wait_for 90 "demo service" service_ready
echo "demo service on https://$host (request log: $state/requests.jsonl)"

if [ "$headless" -eq 0 ]; then
  "$wizard"
  exit
fi

# Headless: the driver clicks through the pages with a temporary home and runtime folder.
mkdir -p "$shots" "$state/home" "$state/work"
mkdir -m 0700 "$state/runtime"
rm -f "$shots"/[0-9][0-9]-*.png
walk_env=(-u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME
  HOME="$state/home" XDG_RUNTIME_DIR="$state/runtime")
walk_args=(--wizard "$wizard" --request-log "$state/requests.jsonl" --service-files "$state/files"
  --screenshots "$shots" --work "$state/work")
if [ "$wayland" -eq 1 ]; then
  # Each wizard on a weston of its own, read through the accessibility bus that the session bus starts
  # (in the same home and runtime folder, and no X display).
  env -u DISPLAY "${walk_env[@]}" dbus-run-session -- \
    /usr/bin/python3 -B tools/demo-driver/wayland/walk.py "${walk_args[@]}"
else
  # Under Xvfb (-noreset keeps the DPI the driver sets in the X resources for the second run), without
  # an accessibility bus: nothing reads it here, and starting it only adds noise.
  xvfb-run -a -s "-noreset -screen 0 2560x1600x24" dbus-run-session -- \
    env "${walk_env[@]}" GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$driver" "${walk_args[@]}"
fi
cp "$state/requests.jsonl" "$shots/requests.jsonl"
