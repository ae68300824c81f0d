# shellcheck shell=bash
# Sourced by the scripts that fetch from Debian (scripts/install-deps.sh, scripts/build-player.sh,
# tests/player/test-root.sh): where this machine's apt gets Debian from, so a machine that uses another
# mirror, or a local one, fetches everything from there. apt itself reads its sources (deb822 .sources
# files and one-line .list files alike) and lists each entry whose Release file it has fetched (so after
# one `apt-get update`); an entry is told apart by its suite: the release's codename is the archive,
# codename-security the security archive.

# debian_mirror_of SUITE: the address of the binary entry of SUITE (by its name in the sources or by the
# codename its Release file gives), without a trailing slash; nothing when no entry has it. Among several,
# the one whose Release file says it comes from Debian, so another vendor's repository that names its
# suite after the release is not taken for the archive.
debian_mirror_of() {
  apt-get indextargets --format '$(TARGET_OF) $(RELEASE) $(CODENAME) $(REPO_URI) $(ORIGIN)' |
    awk -v suite="$1" '
      $1 == "deb" && ($2 == suite || $3 == suite) {
        sub("/+$", "", $4)
        if ($5 == "Debian") { print $4; found = 1; exit }
        if (first == "") first = $4
      }
      END { if (!found && first != "") print first }'
}

# The codename of this machine's release.
debian_codename() {
  (. /etc/os-release && echo "$VERSION_CODENAME")
}

# The Debian archive of this machine's apt sources; fails when there is none.
debian_archive() {
  local codename address
  codename=$(debian_codename)
  address=$(debian_mirror_of "$codename")
  if [ -z "$address" ]; then
    echo "debian-mirror.sh: no Debian archive for $codename among apt's sources" >&2
    return 1
  fi
  echo "$address"
}

# The security archive of this machine's apt sources; nothing when there is none (a local mirror may
# carry the archive alone).
debian_security_archive() {
  debian_mirror_of "$(debian_codename)-security"
}
