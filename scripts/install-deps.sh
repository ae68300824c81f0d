#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, run the demo and benchmark.
# Idempotent; run as root (or through sudo) on Debian 12.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
  # glib-compile-resources, which builds the toolkit's empty GTK theme into a resource
  libglib2.0-dev-bin
  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # libraries
  libcurl4-openssl-dev libssl-dev libjsoncpp-dev zlib1g-dev
  libgtk-3-dev libpugixml-dev libzip-dev libarchive-dev
  libqrencode-dev liblodepng-dev libcpp-httplib-dev libbrotli-dev
  # fonts the skin and the windows are drawn with
  fonts-noto-cjk
  # tests, demo and benchmarks
  googletest libgtest-dev libgmock-dev
  xvfb xauth x11-utils xdotool imagemagick zbar-tools 7zip libarchive-tools unzip
  dbus dbus-x11 openssl hyperfine nginx time
  # bench/startup: the start-up wait reads the window when the X server reports it drawn, into memory
  # it shares with the server
  libxdamage-dev libxext-dev
  # bench/extract/run.sh draws its figures as a bar chart
  python3-matplotlib
  # RAR 4 and RAR 5 archives written at test time (Debian's non-free section)
  rar
  # the extraction's file system tests: ext4 and exFAT images mounted through loop devices
  e2fsprogs exfatprogs exfat-fuse
  # the player's executable (scripts/build-player.sh) and its tests: Debian 11 and 12 roots
  debootstrap binutils iproute2
  # the screen-reader tests: the accessibility bus and its Python client, and the real screen reader
  # (Orca: the test reads what it would speak from its own speech log, so no sound device is needed)
  at-spi2-core gir1.2-atspi-2.0 python3-gi orca
  # the GTK host's Wayland test: a headless compositor
  weston
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# scripts/build-player.sh builds a few libraries from Debian's sources of this release, fetched from the
# archives this machine's apt already uses (scripts/debian-mirror.sh). apt names its entries once it has
# read their Release files, so a machine that never updated does that first.
. "$(dirname "$0")/debian-mirror.sh"
archive=$(debian_archive 2>/dev/null) || {
  "${sudo_cmd[@]}" apt-get update -q
  archive=$(debian_archive)
}
codename=$(debian_codename)
# The same key as Debian's own entries: apt refuses one source with two different keyrings.
key=/usr/share/keyrings/debian-archive-keyring.gpg
source_lines=$(
  printf 'deb-src [signed-by=%s] %s %s main\n' "$key" "$archive" "$codename"
  updates=$(debian_mirror_of "$codename-updates")
  [ -z "$updates" ] || printf 'deb-src [signed-by=%s] %s %s main\n' "$key" "$updates" "$codename-updates"
  security=$(debian_security_archive)
  [ -z "$security" ] || printf 'deb-src [signed-by=%s] %s %s main\n' "$key" "$security" "$codename-security"
)
source_list=/etc/apt/sources.list.d/vellicor-deb-src.list
if [ "$(cat "$source_list" 2>/dev/null)" != "$source_lines" ]; then
  echo "$source_lines" | "${sudo_cmd[@]}" tee "$source_list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -q
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# rar lives in Debian's non-free section. A fresh Debian 12 lists its sources in deb822 form
# (debian.sources), older installs in sources.list: the component is added to every Debian line of either
# that lacks it ("non-free-firmware" does not count), so a second run changes nothing.
deb822=/etc/apt/sources.list.d/debian.sources
if [ -f "$deb822" ]; then
  "${sudo_cmd[@]}" sed -i -E \
    '/^Components:/{/[[:space:]]non-free([[:space:]]|$)/!s/[[:space:]]*$/ non-free/}' "$deb822"
fi
if [ -f /etc/apt/sources.list ]; then
  "${sudo_cmd[@]}" sed -i -E \
    '/^deb(-src)?[[:space:]].*debian/{/[[:space:]]non-free([[:space:]]|$)/!s/[[:space:]]*$/ non-free/}' \
    /etc/apt/sources.list
fi
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
