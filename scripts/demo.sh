#!/usr/bin/env bash
# The demo: the wizard talking to the local demo service.
#   scripts/demo.sh [--headless] [--screenshots DIR] [--build-dir DIR] [--no-setup]
# Installs the packages, builds the demo wizard and the demo service, starts the service and then the
# wizard; the service ends when the wizard ends.
# With a display ($DISPLAY or $WAYLAND_DISPLAY) the player uses the wizard. Without one, or with
# --headless, everything runs under Xvfb with a temporary home: the script clicks through the pages,
# saves a screenshot of each into the screenshots folder (default: screenshots) and closes the wizard
# through its close dialog. The exit code is 0 only when every step happened.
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
headless=0 setup=1 in_session=0 state=
while [ $# -gt 0 ]; do
  case $1 in
    --headless) headless=1; shift ;;
    --no-setup) setup=0; shift ;;
    --build-dir) build_dir=$(absolute "${2:?--build-dir: expected a folder}"); shift 2 ;;
    --screenshots) shots=$(absolute "${2:?--screenshots: expected a folder}"); shift 2 ;;
    # Used by the script itself when it runs again inside Xvfb.
    --in-session) in_session=1 state=${2:?}; shift 2 ;;
    -h | --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) fail "unknown option $1 (see --help)" ;;
  esac
done
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || headless=1

wizard=$build_dir/app/Client/VellicorSetup-demo
service=$build_dir/tools/demo-service/vellicor-demo-service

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

# ---------------------------------------------------------------------------------------------------
# Inside Xvfb: drive the wizard by the positions of skin/layouts/*.xml (100 % window coordinates).

# The requests the service received, one JSON line each.
requests() { cat "$state/requests.jsonl" 2>/dev/null || true; }
request_count() { requests | grep -c "\"path\":\"$1\"" || true; }
has_request() { [ "$(request_count "$1")" -ge "${2:-1}" ]; }

# The visible window of a class, if there is one.
window_of_class() { xdotool search --onlyvisible --classname "^$1\$" 2>/dev/null | head -n 1; }
find_window() { found=$(window_of_class "$1") && [ -n "$found" ]; }

# Window geometry as X Y WIDTH HEIGHT, and the scale in percent that the toolkit drew it at.
geometry() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}
scale_of() {
  local width
  width=$(geometry "$1" | cut -d' ' -f3)
  echo $((width * 100 / $2))
}

# A click at a point given in 100 % coordinates of the window's layout.
click() {
  local window=$1 scale=$2 x=$3 y=$4
  xdotool mousemove --window "$window" $((x * scale / 100)) $((y * scale / 100)) click 1
}
# The pointer rests outside every control, so no hot image hides the normal one.
park_pointer() { xdotool mousemove 1 1; }

# The skin image at the window's scale ("a.png" at 100 %, "a@150.png" at 150 %), taken from the skin zip.
skin_image() {
  local folder=$1 scale=$2 name=a.png
  [ "$scale" -eq 100 ] || name=a@$scale.png
  local file=$state/skin/${folder//\//_}_$name
  if [ ! -s "$file" ]; then
    mkdir -p "$state/skin"
    unzip -p "$skin_zip" "$folder/$name" >"$file" || return 1
  fi
  echo "$file"
}

# True when the window shows the image at x,y: painting the image over the window's own pixels there
# changes next to nothing (only the soft edges, blended twice).
shows() {
  local window=$1 scale=$2 folder=$3 x=$4 y=$5 image size distortion
  image=$(skin_image "$folder" "$scale") || return 1
  size=$(identify -format '%wx%h' "$image")
  import -window "$window" -crop "$size+$((x * scale / 100))+$((y * scale / 100))" +repage \
    "$state/crop.png" 2>/dev/null || return 1
  distortion=$(convert "$state/crop.png" "$image" -composite "$state/crop.png" -metric RMSE -compare \
    -format '%[distortion]' info: 2>/dev/null) || return 1
  awk -v d="$distortion" 'BEGIN { exit !(d < 0.1) }'
}
hides() { ! shows "$@"; }

# An area of the window (100 % coordinates) that differs from an earlier capture of it.
capture_area() {
  local window=$1 scale=$2 x=$3 y=$4 width=$5 height=$6 out=$7
  import -window "$window" -crop "$((width * scale / 100))x$((height * scale / 100))+$((x * scale / 100))+$((y * scale / 100))" \
    +repage "$out" 2>/dev/null
}
area_changed() {
  local before=$1
  shift
  capture_area "$@" "$state/after.png" || return 1
  [ "$(compare -metric AE "$before" "$state/after.png" null: 2>&1 || true)" != 0 ]
}

shot_count=0
screenshot() {
  import -window "$1" "$shots/$2.png"
  shot_count=$((shot_count + 1))
  echo "  $2.png"
}
# The main window with the dialog over it: a part of the whole screen.
screenshot_with_dialog() {
  local x y width height
  read -r x y width height <<<"$(geometry "$1")"
  import -window root -crop "${width}x$height+$x+$y" +repage "$shots/$2.png"
  shot_count=$((shot_count + 1))
  echo "  $2.png"
}

start_wizard() {
  "$wizard" &
  wizard_pid=$!
  wait_for 60 "main window" find_window Quorvane-1-MainWindow
  main=$found
  scale=$(scale_of "$main" 920)
  park_pointer
}

# Close button, close dialog, its OK button; a coupon offer that follows is declined. Then the wizard
# must end with exit code 0 and its run report must be the last request.
close_wizard() {
  local prefix=$1 dialog dialog_scale coupon rc
  click "$main" "$scale" 890 30
  wait_for 30 "close dialog" find_window Quorvane-1-CloseDialog
  dialog=$found
  dialog_scale=$(scale_of "$dialog" 380)
  park_pointer
  wait_for 30 "close dialog buttons" shows "$dialog" "$dialog_scale" CloseDialog/ButtonOK/normalimage 210 138
  [ -z "$prefix" ] || screenshot_with_dialog "$main" "$prefix-close-dialog"
  click "$dialog" "$dialog_scale" 240 154
  wait_for 60 "end of the wizard or coupon offer" wizard_ended_or_coupon
  if coupon=$(window_of_class Quorvane-1-CouponDialog) && [ -n "$coupon" ]; then
    park_pointer
    wait_for 30 "coupon dialog buttons" shows "$coupon" "$(scale_of "$coupon" 340)" \
      CouponDialog/ButtonOK/normalimage 96 318
    [ -z "$prefix" ] || screenshot_with_dialog "$main" "$prefix-coupon-dialog"
    click "$coupon" "$(scale_of "$coupon" 340)" 170 40
  fi
  wait_for 60 "end of the wizard" wizard_ended
  rc=0
  wait "$wizard_pid" || rc=$?
  [ "$rc" -eq 0 ] || fail "the wizard ended with exit code $rc"
  requests | tail -n 1 | grep -q '"path":"/v1/rp"' || fail "the run report was not the last request"
}
# A wizard that has ended stays a zombie until it is waited for.
wizard_ended() {
  local stat
  stat=$(ps -o stat= -p "$wizard_pid" 2>/dev/null) || return 0
  [[ $stat == Z* ]]
}
wizard_ended_or_coupon() { wizard_ended || find_window Quorvane-1-CouponDialog; }

# The QR code on the payment page decodes to a text.
qr_text() {
  capture_area "$main" "$scale" 710 510 180 180 "$state/qr.png" &&
    convert "$state/qr.png" -bordercolor white -border 40 "$state/qr-framed.png" &&
    zbarimg --quiet --raw "$state/qr-framed.png" 2>/dev/null
}

run_session() {
  # No accessibility bus: nothing reads it here, and starting it only adds noise.
  export HOME=$state/home XDG_RUNTIME_DIR=$state/runtime GDK_BACKEND=x11 NO_AT_BRIDGE=1
  unset WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
  mkdir -p "$HOME" "$shots"
  mkdir -m 0700 -p "$XDG_RUNTIME_DIR"

  echo "screenshots:"
  start_wizard
  [ "$scale" -eq 100 ] || fail "the wizard came up at $scale % instead of 100 %"
  wait_for 60 "catalogue request" has_request /v1/all
  wait_for 60 "catalogue on page 1" shows "$main" 100 MainWindow/ButtonInit/normalimage 710 580
  screenshot "$main" 01-catalogue

  # The drop box opens upwards over the artwork; it holds the default scenario's three versions.
  capture_area "$main" 100 30 420 660 160 "$state/before.png"
  click "$main" 100 360 600
  park_pointer
  wait_for 30 "open drop box" area_changed "$state/before.png" "$main" 100 30 420 660 160
  screenshot "$main" 02-dropbox
  # The second version is the paid one: boxes' top 420 + header 40 + one row of 40 + half a row.
  click "$main" 100 360 520
  park_pointer
  wait_for 30 "closed drop box" shows "$main" 100 MainWindow/ButtonInit/normalimage 710 580

  click "$main" 100 800 600
  park_pointer
  wait_for 30 "version request" has_request /v1/cv
  wait_for 30 "initialisation page" hides "$main" 100 MainWindow/ButtonInit/normalimage 710 580
  screenshot "$main" 03-initialising
  requests | grep '"path":"/v1/cv"' | grep -q 'versionid\\" : 102' || fail "the paid version was not chosen"

  wait_for 60 "payment page" shows "$main" 100 MainWindow/Payment/bkimage 30 670
  screenshot "$main" 04-payment
  local paid_text
  paid_text=$(qr_text) || fail "the payment page's QR code does not decode"
  echo "  (QR code: $paid_text)"

  wait_for 90 "download page" shows "$main" 100 MainWindow/ButtonDownload/normalimage 710 580
  has_request /v1/cp 3 || fail "the download page came before the payment was confirmed"
  screenshot "$main" 05-download
  close_wizard 06
  [ -f "$HOME/Desktop/Vellicor-安装向导.desktop" ] || fail "no desktop entry was written"

  # Again at 150 %: GTK reads the desktop's DPI from the X resources (kept by -noreset). This time the
  # third version, whose order is still open when the player asks for help and then quits: the service
  # dialog, and the coupon offer after the close dialog.
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi: 144\n'
  start_wizard
  [ "$scale" -eq 150 ] || fail "the wizard came up at $scale % instead of 150 %"
  wait_for 60 "catalogue at 150 %" shows "$main" 150 MainWindow/ButtonInit/normalimage 710 580
  screenshot "$main" 08-catalogue-150
  capture_area "$main" 150 30 420 660 160 "$state/before.png"
  click "$main" 150 360 600
  park_pointer
  wait_for 30 "open drop box at 150 %" area_changed "$state/before.png" "$main" 150 30 420 660 160
  # The third row of the drop box: its top 420 + header 40 + two rows of 40 + half a row.
  click "$main" 150 360 560
  park_pointer
  wait_for 30 "closed drop box at 150 %" shows "$main" 150 MainWindow/ButtonInit/normalimage 710 580
  click "$main" 150 800 600
  park_pointer
  wait_for 30 "second version request" has_request /v1/cv 2
  requests | grep '"path":"/v1/cv"' | tail -n 1 | grep -q 'versionid\\" : 103' ||
    fail "the third version was not chosen"
  wait_for 60 "payment page at 150 %" shows "$main" 150 MainWindow/Payment/bkimage 30 670
  screenshot "$main" 09-payment-150
  # The catalogue's hot list belongs to the payment page, so the service button sits beside it.
  click "$main" 150 600 90
  wait_for 30 "service dialog" find_window Quorvane-1-ServiceDialog
  local service_dialog=$found
  park_pointer
  wait_for 30 "service dialog buttons" shows "$service_dialog" 150 ServiceDialog/ButtonOK/normalimage 290 138
  screenshot_with_dialog "$main" 10-service-dialog-150
  click "$service_dialog" 150 320 154
  wait_for 30 "service dialog closed" bash -c "! xdotool search --onlyvisible --classname '^Quorvane-1-ServiceDialog\$' >/dev/null"
  close_wizard 11-150
  echo "$shot_count screenshots in $shots"
}

if [ "$in_session" -eq 1 ]; then
  skin_zip=$build_dir/skin/skin.zip
  prebuilt=$(sed -n 's/^WIZARD_PREBUILT_SKIN:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
  [ -z "$prebuilt" ] || skin_zip=$prebuilt
  run_session
  exit 0
fi

# ---------------------------------------------------------------------------------------------------
# Outside: set up, start the service, then the wizard (directly, or inside Xvfb).

if [ "$setup" -eq 1 ]; then
  bash scripts/install-deps.sh
  [ -f "$build_dir/CMakeCache.txt" ] ||
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir" --target VellicorSetup-demo vellicor-demo-service
fi
[ -x "$wizard" ] && [ -x "$service" ] || fail "$build_dir holds no demo build; run without --no-setup"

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
"$service" --cert-dir "$(dirname "$ca")" --port "$port" --port-file "$state/port" \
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

mkdir -p "$shots"
rm -f "$shots"/[0-9][0-9]-*.png
xvfb-run -a -s "-noreset -screen 0 2560x1600x24" dbus-run-session -- \
  bash "$repo/scripts/demo.sh" --in-session "$state" --no-setup --build-dir "$build_dir" --screenshots "$shots"
cp "$state/requests.jsonl" "$shots/requests.jsonl"
