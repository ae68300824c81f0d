#!/usr/bin/env bash
# Sets up everything on a fresh Debian 12 machine and passes the tests:
#   1. installs the packages (scripts/install-deps.sh) and checks the format of the sources,
#   2. builds and runs every test,
#   3. runs the tests labelled "sanitize" under AddressSanitizer + UndefinedBehaviorSanitizer,
#   4. runs the tests labelled "threads" under ThreadSanitizer,
#   5. runs each fuzz target (label "fuzz") for a short time in a clang build with libFuzzer,
#   6. builds the player's executable for the demo service (scripts/build-player.sh) and runs the tests
#      labelled "player": its libraries and glibc symbols, and runs in fresh Debian 11 and 12 roots.
# The player's build root, its libraries, its executable and the two test roots are made in the
# background beside steps 2 to 5 (see below). At the end it prints each step's time.
set -euo pipefail
cd "$(dirname "$0")/.."

# How long each step took, and the processor time it used (user and system, of all its processes: the
# share that another load on the machine does not stretch), printed at the end, also when a step fails.
timings=()
ticks=$(getconf CLK_TCK)
processor_seconds() { awk -v ticks="$ticks" '{ print int(($16 + $17) / ticks) }' "/proc/$$/stat"; }
timed() {
  local name=$1 start=$SECONDS cpu
  cpu=$(processor_seconds)
  shift
  "$@"
  timings+=("$(printf '%-24s %5d s %6d s' "$name" $((SECONDS - start)) $(($(processor_seconds) - cpu)))")
}
print_timings() {
  [ ${#timings[@]} -eq 0 ] ||
    printf 'test.sh: %s\n' "$(printf '%-24s %7s %8s' step wall processor)" "${timings[@]}" \
      "$(printf '%-24s %5d s %6d s' total $SECONDS "$(processor_seconds)")"
}

# Jobs of the player step that run beside the builds: "pid log name" each.
background=()
in_background() {
  local name=$1 log=$2
  shift 2
  nice -n 10 "$@" >"$log" 2>&1 &
  background+=("$! $log $name")
}
# Waits for every background job and stops at the first that failed, with the end of its log.
wait_for_background() {
  local job pid log name
  for job in "${background[@]}"; do
    read -r pid log name <<<"$job"
    wait "$pid" || { echo "test.sh: $name failed ($log):" >&2; tail -n 40 "$log" >&2; exit 1; }
  done
  background=()
}
# A failing step leaves the background jobs to end by themselves (a root half made is made again next
# time), not orphaned in the middle of debootstrap.
on_exit() {
  [ ${#background[@]} -eq 0 ] || { echo "test.sh: waiting for the background jobs to end" >&2; wait; }
  print_timings
}
trap on_exit EXIT

timed packages bash scripts/install-deps.sh

# The player step needs three Debian roots: the build root with its libraries built from Debian's sources,
# and the two roots the executable runs in. They come from the network and are mostly unpacking, so they
# are made from here on beside the builds, at a lower priority: they take mostly what the builds leave of
# the processors, and still move on while the builds keep both busy. The player step waits for them.
mkdir -p build-player/logs
in_background "the player's build root" build-player/logs/build-root.log bash scripts/build-player.sh --prepare
for release in bullseye bookworm; do
  in_background "the $release test root (debootstrap's log: build-player/roots/test-$release.log)" \
    "build-player/logs/test-$release.log" \
    bash tests/player/test-root.sh make "$release" "build-player/roots/test-$release"
done

# Every C++ file keeps the repository's format.
format_check() { git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; }
timed format format_check

# Functions that write or read without a bound have safe replacements: snprintf, std::from_chars.
if git grep -nwE 'sprintf|vsprintf|strcpy|strcat|atoi' -- '*.cpp' '*.h' '*.c'; then
  echo "test.sh: the sources above use a refused function (sprintf, strcpy, strcat or atoi)" >&2
  exit 1
fi

jobs=$(nproc)
# The executables of the tests with a label: a sanitizer build compiles only what it runs.
targets_of_label() {
  local dir=$1 label=$2
  comm -12 <(ctest --test-dir "$dir" -N -L "$label" | sed -n 's/^ *Test *#[0-9]*: //p' | sort -u) \
    <(ninja -C "$dir" -t targets all | sed -n 's/^\([A-Za-z0-9_.-]*\): .*/\1/p' | sort -u)
}

# Each build compiles a target's sources a few files to a unit (CMake's unity build): the headers each file
# shares with its neighbours are read and compiled once per unit, which roughly halves the builds'
# processor time. The everyday build keeps a unit per file, where a missing include still shows.
unity=-DCMAKE_UNITY_BUILD=ON
run() {
  local dir=$1 label=$2
  shift 2
  timed "$dir configure" cmake -S . -B "$dir" -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$unity" "$@" >/dev/null
  if [ -n "$label" ]; then
    # shellcheck disable=SC2046
    timed "$dir build" cmake --build "$dir" -j "$jobs" --target $(targets_of_label "$dir" "$label")
    timed "$dir tests" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 -L "$label"
  else
    timed "$dir build" cmake --build "$dir" -j "$jobs"
    timed "$dir tests" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 -LE player
  fi
}

# GTK and fontconfig keep caches for the life of the process; those are not leaks of ours.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"

run build "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The skin is drawn once; the sanitizer builds and the player's executable embed the same zip.
skin="$PWD/build/skin/skin.zip"
# The player's executable, built for the demo service with no bundle of its own, so its tests run it
# against the demo service trusted through the roots' system stores. Beside the sanitizer builds, once
# its build root is there.
in_background "the player's executable" build-player/logs/executable.log bash scripts/build-player.sh \
  --out build-player/demo --skin "$skin" "$unity" -DWIZARD_API_HOST=127.0.0.1:47443 -DWIZARD_CA_BUNDLE=
run build-asan sanitize -DCMAKE_BUILD_TYPE=Debug -DWIZARD_ASAN=ON -DWIZARD_PREBUILT_SKIN="$skin"
run build-tsan threads -DCMAKE_BUILD_TYPE=Debug -DWIZARD_TSAN=ON -DWIZARD_PREBUILT_SKIN="$skin"
run build-fuzz fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIZARD_FUZZ=ON -DWIZARD_PREBUILT_SKIN="$skin" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

timed "player: rest of the build" wait_for_background
timed "player tests" ctest --test-dir build --output-on-failure --timeout 600 -L player
