#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, run the demo and benchmark.
# Idempotent; run as root (or through sudo) on Debian 12.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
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
  # the screen-reader test: the accessibility bus and its Python client
  at-spi2-core gir1.2-atspi-2.0 python3-gi
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
