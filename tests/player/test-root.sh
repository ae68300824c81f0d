#!/usr/bin/env bash
# A minimal Debian root in which the player's executable runs as on a player's desktop: only the GTK 3
# stack, the system's trust store, one CJK font, Xvfb, xauth and dbus.
#   test-root.sh make RELEASE ROOT                  makes the root with debootstrap, once
#   test-root.sh prepare ROOT CA EXE NAME           adds CA to the root's store, installs EXE as
#                                                   /opt/vellicor/NAME, mounts /proc, /dev, /sys and this
#                                                   machine's /tmp
#   test-root.sh release ROOT                       unmounts what prepare mounted
set -euo pipefail
# Debian comes from where this machine's apt gets it.
. "$(dirname "$0")/../../scripts/debian-mirror.sh"

unmount_all() {
  local root=$1 point
  for point in tmp sys dev proc; do
    if mountpoint -q "$root/$point"; then umount "$root/$point" 2>/dev/null || umount -l "$root/$point"; fi
  done
}

case ${1:-} in
  make)
    release=$2 root=$3
    [ -e "$root/.complete" ] && exit 0
    rm -rf "$root.tmp"
    mkdir -p "$(dirname "$root")"
    mirror=$(debian_archive)
    debootstrap --variant=minbase "$release" "$root.tmp" "$mirror" >"$root.log" 2>&1
    chroot "$root.tmp" apt-get update -q >>"$root.log" 2>&1
    DEBIAN_FRONTEND=noninteractive chroot "$root.tmp" apt-get install -y -q --no-install-recommends \
      libgtk-3-0 ca-certificates fonts-noto-cjk xvfb xauth dbus >>"$root.log" 2>&1
    chroot "$root.tmp" apt-get clean
    touch "$root.tmp/.complete"
    rm -rf "$root"
    mv "$root.tmp" "$root"
    ;;
  prepare)
    root=$2 ca=$3 exe=$4 name=$5
    [ -e "$root/.complete" ] || { echo "test-root.sh: no root at $root (make it first)" >&2; exit 1; }
    unmount_all "$root"
    # The demo service's authority of this run, and no other added one.
    rm -f "$root"/usr/local/share/ca-certificates/*.crt
    install -m 0644 "$ca" "$root/usr/local/share/ca-certificates/vellicor-demo.crt"
    chroot "$root" update-ca-certificates --fresh >/dev/null 2>&1
    install -D -m 0755 "$exe" "$root/opt/vellicor/$name"
    mount -t proc proc "$root/proc"
    mount --bind /dev "$root/dev"
    mount --bind -o ro /sys "$root/sys"
    mount --bind /tmp "$root/tmp"
    ;;
  release)
    unmount_all "$2"
    ;;
  *)
    sed -n '2,9p' "$0" >&2
    exit 2
    ;;
esac
