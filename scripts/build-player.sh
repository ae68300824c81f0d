#!/usr/bin/env bash
# Builds the player's executable: dist/VellicorSetup, one x86-64 ELF file that needs from the player's
# system only glibc 2.31 or newer and the GTK 3 stack, with its debug information in
# dist/VellicorSetup.debug.
#
#   bash scripts/build-player.sh [--out DIR] [--skin FILE] [-DWIZARD_API_HOST=...] [-DWIZARD_CA_BUNDLE=...]
#   bash scripts/build-player.sh --prepare        makes the build root and its libraries, nothing else
#
# It compiles inside a Debian 11 root made with debootstrap (GCC 10, glibc 2.31) from this machine's
# Debian mirror (scripts/debian-mirror.sh). libcurl, libarchive, libzip, jsoncpp and libqrencode are built
# there from Debian's source packages of the versions the everyday build uses (fetched with `apt-get
# source` on this machine; scripts/install-deps.sh adds the deb-src lines): Debian's own static libcurl and
# libarchive pull in libraries that have no static form (GSSAPI, LDAP) or would bring ICU's data along, and
# Debian 11 ships no static libzip, jsoncpp or libqrencode. OpenSSL, zlib, bzip2, xz, zstd and pugixml are
# the Debian 11 root's own static libraries. The skin is the zip the everyday build draws (--skin, else
# drawn here with the everyday toolchain). The -D settings go to CMake unchanged, as for the everyday
# build; the file that WIZARD_CA_BUNDLE names is copied where the root sees it, since its text goes into
# the executable.
#
# The root and the libraries are kept on the machine ($VELLICOR_PLAYER_CACHE, else
# /var/cache/vellicor-player), so later runs from any clone reuse them: the root is made again when its
# release or packages change, a library built again when its version, its build commands or its
# settings change. The executable's own build is kept in build-player/ of the worktree. Run as root
# (debootstrap and chroot); runs on one machine take turns at the cache.
set -euo pipefail
# The root's mounts stay in a mount namespace of this run: no other program of the machine sees the
# worktree mounted a second time (a wizard would take it for a drive), and they end with the run.
if [ -z "${BUILD_PLAYER_OWN_MOUNTS:-}" ]; then
  BUILD_PLAYER_OWN_MOUNTS=1 exec unshare --mount --propagation private bash "$(realpath "$0")" "$@"
fi
invoked_from=$PWD
cd "$(dirname "$0")/.."
repo=$PWD
. scripts/debian-mirror.sh

absolute() { (cd "$invoked_from" && realpath -m "$1"); }
out=$repo/dist
skin=
prepare_only=0
cmake_settings=()
ca_bundle=
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$(absolute "$2"); shift 2 ;;
    --skin) skin=$(absolute "$2"); shift 2 ;;
    --prepare) prepare_only=1; shift ;;
    -DWIZARD_CA_BUNDLE=* | -DWIZARD_CA_BUNDLE:*=*) ca_bundle=${1#*=}; shift ;;
    -D*) cmake_settings+=("$1"); shift ;;
    *) echo "build-player.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "build-player.sh: run as root (debootstrap, chroot)" >&2; exit 1; }

cache=$repo/build-player
machine_cache=${VELLICOR_PLAYER_CACHE:-/var/cache/vellicor-player}
jobs=$(nproc)
mkdir -p "$cache" "$machine_cache"
exec 9>"$machine_cache/lock"
flock 9

# ---- the Debian 11 root -------------------------------------------------------------------------------
release=bullseye
root_packages=(build-essential cmake ninja-build pkg-config ca-certificates
  libgtk-3-dev libssl-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev libpugixml-dev)
root=$machine_cache/root-$(printf '%s\n' "$release" "${root_packages[@]}" | sha256sum | cut -c1-16)
if [ ! -e "$root/.complete" ]; then
  mirror=$(debian_archive)
  security=$(debian_security_archive)
  rm -rf "$root.tmp"
  debootstrap --variant=minbase "$release" "$root.tmp" "$mirror"
  {
    echo "deb $mirror $release main"
    [ -z "$security" ] || echo "deb $security $release-security main"
  } >"$root.tmp/etc/apt/sources.list"
  chroot "$root.tmp" apt-get update -q
  DEBIAN_FRONTEND=noninteractive chroot "$root.tmp" apt-get install -y -q --no-install-recommends "${root_packages[@]}"
  chroot "$root.tmp" apt-get clean
  touch "$root.tmp/.complete"
  # A root of other packages is not used again; its libraries were built with it.
  find "$machine_cache" -maxdepth 1 -name 'root-*' ! -name "$(basename "$root").tmp" -exec rm -rf {} +
  mv "$root.tmp" "$root"
fi

# The worktree appears as /src inside the root; /proc for the compilers' and configure scripts' queries.
mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
}
trap unmount_all EXIT
mount_into_root() {
  mkdir -p "$root$2"
  mountpoint -q "$root$2" && return 0
  mount "${@:3}" "$1" "$root$2"
  mounted+=("$root$2")
}
mount_into_root "$repo" /src --bind
mount_into_root proc /proc -t proc

# in_root DIR SCRIPT [ARG...]: SCRIPT run by bash inside the root, in DIR, with the ARGs as its "$@", so
# every argument arrives as it is; JOBS and PREFIX name the parallel jobs and the libraries' prefix.
prefix=/opt/vellicor-static
in_root() {
  local dir=$1 script=$2
  shift 2
  chroot "$root" /usr/bin/env -i -C "$dir" PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    JOBS="$jobs" PREFIX="$prefix" bash -euo pipefail -c "$script" in_root "$@"
}

# ---- Debian's sources of the libraries that are built here ---------------------------------------------
sources=$machine_cache/sources
mkdir -p "$sources"
fetch_source() {
  local package=$1
  ls "$sources/$package"_*.dsc >/dev/null 2>&1 && return 0
  (cd "$sources" && apt-get source --download-only -q "$package") || true
  ls "$sources/$package"_*.dsc >/dev/null 2>&1 || { echo "build-player.sh: no source of $package (scripts/install-deps.sh adds the deb-src line)" >&2; exit 1; }
}
# Unpacks a source package inside the root with Debian's patches applied, and names the folder there.
# When a mirror lacks the packaging part, the upstream tarball alone is used, after its checksum is
# checked against the .dsc.
unpack_source() {
  local package=$1 dsc dir
  dsc=$(ls "$sources/$package"_*.dsc | head -n1)
  dir=/usr/src/vellicor/$(basename "$dsc" .dsc)
  [ -d "$root$dir" ] && { echo "$dir"; return 0; }
  mkdir -p "$(dirname "$root$dir")"
  if ! dpkg-source --no-check -x "$dsc" "$root$dir.tmp" >&2; then
    rm -rf "$root$dir.tmp"
    local orig sum
    orig=$(ls "$sources/$package"_*.orig.tar.* | grep -v '\.asc$' | head -n1)
    sum=$(awk -v f="$(basename "$orig")" '/^Checksums-Sha256:/{s=1;next} /^[^ ]/{s=0} s&&$3==f{print $1}' "$dsc")
    echo "$sum  $orig" | sha256sum -c - >&2
    mkdir -p "$root$dir.tmp"
    tar -xf "$orig" -C "$root$dir.tmp" --strip-components=1
  fi
  mv "$root$dir.tmp" "$root$dir"
  echo "$dir"
}

# Compiler flags of every library: position-independent, for the executable is.
library_flags='export CFLAGS="-O2 -g -fPIE" CXXFLAGS="-O2 -g -fPIE"'
built=$root$prefix/.built
mkdir -p "$built"
# build_library PACKAGE SCRIPT [SETTING...]: SCRIPT builds and installs PACKAGE inside the root, in its
# unpacked source, with the SETTINGs as its "$@". The stamp holds a hash of the version, the script and
# the settings: a change to any of them builds the library again.
build_library() {
  local package=$1 script=$2 dir key
  shift 2
  fetch_source "$package"
  dir=$(unpack_source "$package")
  key=$(printf '%s\0' "$dir" "$library_flags" "$script" "$@" | sha256sum | cut -c1-16)
  [ -e "$built/$package-$key" ] && return 0
  echo "build-player.sh: building $(basename "$dir") (static)"
  rm -f "$built/$package"-*
  in_root "$dir" "$library_flags && $script" "$@"
  touch "$built/$package-$key"
}

# Libraries built with CMake: Ninja's install of what the settings choose.
cmake_install='rm -rf build-static && cmake -S . -B build-static -G Ninja "$@" && ninja -C build-static install'

build_library libjsoncpp "$cmake_install" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
  -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF -DJSONCPP_WITH_CMAKE_PACKAGE=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_INSTALL_LIBDIR=lib

build_library qrencode './configure -q "$@" && make -s -j"$JOBS" && make -s install' --prefix="$prefix" \
  --disable-shared --enable-static --without-tools

# HTTPS with OpenSSL and gzip answers: nothing else of libcurl is used. No compiled-in trust store: the
# wizard always names one (TrustStore).
build_library curl './configure -q "$@" && make -s -j"$JOBS" -C lib && make -s -C lib install && make -s -C include install' \
  --prefix="$prefix" --disable-shared --enable-static --with-openssl --with-zlib --without-brotli \
  --without-zstd --without-libpsl --without-libidn2 --without-nghttp2 --without-nghttp3 --without-ngtcp2 \
  --without-libssh2 --without-librtmp --without-gssapi --without-libgsasl --disable-ldap --disable-ldaps \
  --disable-rtsp --disable-dict --disable-telnet --disable-tftp --disable-pop3 --disable-imap --disable-smb \
  --disable-smtp --disable-gopher --disable-mqtt --disable-ftp --disable-file --disable-manual --disable-docs \
  --disable-ntlm --disable-ntlm-wb --without-ca-bundle --without-ca-path

# The readers and decompressors of zip, RAR 4 and 5 and 7z; no XML (xar), no ACLs or extended attributes
# (the extraction never asks for them), no encryption libraries.
build_library libarchive 'rm -rf build-static && cmake -S . -B build-static -G Ninja "$@" \
  && ninja -C build-static archive_static \
  && install -D -m 0644 build-static/libarchive/libarchive.a "$PREFIX/lib/libarchive.a" \
  && install -m 0644 libarchive/archive.h libarchive/archive_entry.h "$PREFIX/include/"' \
  -DCMAKE_BUILD_TYPE=Release -DENABLE_WERROR=OFF -DENABLE_TEST=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF \
  -DENABLE_CAT=OFF -DENABLE_ACL=OFF -DENABLE_XATTR=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_NETTLE=OFF -DENABLE_MBEDTLS=OFF -DENABLE_LZO=OFF -DENABLE_LZ4=OFF \
  -DENABLE_LIBB2=OFF -DENABLE_CNG=OFF -DENABLE_ZSTD=ON -DENABLE_LZMA=ON -DENABLE_BZip2=ON -DENABLE_ZLIB=ON \
  -DENABLE_ICONV=ON

# The skin's reader: no encryption libraries (the skin is not encrypted).
build_library libzip "$cmake_install" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF \
  -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=ON -DENABLE_LZMA=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib

[ "$prepare_only" -eq 0 ] || exit 0

# ---- the skin and the executable -----------------------------------------------------------------------
if [ -z "$skin" ]; then
  cmake -S "$repo" -B "$cache/host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIZARD_TESTS=OFF >/dev/null
  cmake --build "$cache/host" --target wizard_skin_zip
  skin=$cache/host/skin/skin.zip
fi
# Copied only when it differs, so an unchanged skin leaves the executable as it is.
cmp -s "$skin" "$cache/skin.zip" || cp "$skin" "$cache/skin.zip"

# The bundle's text is built into the executable: the file goes where the root sees it.
root_ca_bundle=
if [ -n "$ca_bundle" ]; then
  cp "$(absolute "$ca_bundle")" "$cache/ca-bundle.pem"
  root_ca_bundle=/src/build-player/ca-bundle.pem
fi

# Settings not given now take the defaults again, not those of an earlier run.
in_root /src 'cmake -S /src -B /src/build-player/app -G Ninja "$@" >/dev/null \
  && cmake --build /src/build-player/app -j"$JOBS" --target VellicorSetup' \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DWIZARD_PLAYER=ON \
  -DWIZARD_PLAYER_PREFIX="$prefix" -DWIZARD_PREBUILT_SKIN=/src/build-player/skin.zip -UWIZARD_API_HOST \
  -DWIZARD_CA_BUNDLE="$root_ca_bundle" "${cmake_settings[@]}"

# Debug information in its own file, linked from the stripped executable by name and checksum.
exe=$cache/app/app/Client/VellicorSetup
in_root /src/build-player/app/app/Client 'objcopy --only-keep-debug VellicorSetup VellicorSetup.debug \
  && objcopy --strip-debug --strip-unneeded --add-gnu-debuglink=VellicorSetup.debug VellicorSetup VellicorSetup.stripped'
mkdir -p "$out"
install -m 0755 "$exe.stripped" "$out/VellicorSetup"
install -m 0644 "$exe.debug" "$out/VellicorSetup.debug"
echo "build-player.sh: $out/VellicorSetup ($(du -h "$out/VellicorSetup" | cut -f1)), debug information in $out/VellicorSetup.debug"
