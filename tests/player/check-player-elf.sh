#!/usr/bin/env bash
# What a user checks with readelf and objdump: the player's executable is one x86-64 ELF file that needs
# only glibc's libraries and the GTK 3 stack (ATK among them: libgtk-3 itself needs it, and the screen
# reader's objects are ATK's), and no glibc symbol version above GLIBC_2.31.
set -euo pipefail
exe=${1:?usage: check-player-elf.sh EXE}
fail() { echo "check-player-elf.sh: $*" >&2; exit 1; }
[ -f "$exe" ] || fail "$exe is missing: run scripts/build-player.sh first"

readelf -h "$exe" | grep -q 'Machine: *Advanced Micro Devices X86-64' || fail "not an x86-64 ELF file"

allowed='^(libc\.so\.6|libm\.so\.6|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|ld-linux-x86-64\.so\.2|libgtk-3\.so\.0|libgdk-3\.so\.0|libpangocairo-1\.0\.so\.0|libpango-1\.0\.so\.0|libcairo\.so\.2|libgdk_pixbuf-2\.0\.so\.0|libgio-2\.0\.so\.0|libgobject-2\.0\.so\.0|libglib-2\.0\.so\.0|libatk-1\.0\.so\.0|libX11\.so\.6|libfontconfig\.so\.1)$'
needed=$(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
[ -n "$needed" ] || fail "readelf -d lists no needed library"
others=$(grep -vE "$allowed" <<<"$needed" || true)
[ -z "$others" ] || fail "needs libraries beyond glibc and the GTK 3 stack: $others"

# Every versioned symbol the executable asks for: glibc's at most 2.31, none of the C++ runtime or libgcc.
versions=$(objdump -T "$exe" | grep -oE '\b(GLIBC|GLIBCXX|CXXABI|GCC)_[0-9.]+' | sort -u)
grep -q '^GLIBC_' <<<"$versions" || fail "objdump -T shows no glibc symbol version"
runtime=$(grep -vE '^GLIBC_' <<<"$versions" || true)
[ -z "$runtime" ] || fail "asks the system for the C++ runtime or libgcc: $runtime"
newest=$(sed -n 's/^GLIBC_//p' <<<"$versions" | sort -V | tail -n1)
[ "$(printf '%s\n2.31\n' "$newest" | sort -V | tail -n1)" = 2.31 ] || fail "asks for GLIBC_$newest, above GLIBC_2.31"

echo "check-player-elf.sh: $(basename "$exe"): needs $(tr '\n' ' ' <<<"$needed"); newest glibc symbol GLIBC_$newest"
