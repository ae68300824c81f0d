#!/usr/bin/env bash
# Scale figures. 1) The main window taking a catalogue of 10,000 versions and 10,000 hot links on the
# headless host (bench_scale_catalogue): reading the answer, the window filling the combo and the list,
# the first frame of page 1, the list scrolled to its end and the drop box opened, each painted; the same
# at 1,000 and 2,500 entries, so a step that grows faster than the entries shows in the ratios. 2) An
# archive of 100,000 small files extracted as the wizard does (bench_extract --zygote: in a confined child
# of the extraction zygote, the measuring pass and the progress included) against bsdtar -xf: hyperfine,
# then peak resident memory with /usr/bin/time -v (the wizard's extraction on its own thread, which time
# waits for). The archive is made under /tmp and removed at the end.
# Usage: bench/scale/run.sh [BUILD_DIR]   (default build-bench; RUNS= hyperfine runs, 5; FILES= 100000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
runs=${RUNS:-5}
files=${FILES:-100000}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWIZARD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target bench_scale_catalogue bench_extract
catalogue=$build/bench/scale/bench_scale_catalogue
extract=$build/bench/extract/bench_extract

for entries in 1000 2500 10000; do
  "$catalogue" "$entries" "$entries" 5
done

work=$(mktemp -d /tmp/wizard-bench-scale-XXXXXX)
trap 'rm -rf "$work"' EXIT
# Files of 1 to 2 KiB of text in folders of 1,000, the way a game's data folders hold many small files.
python3 - "$work/content/game" "$files" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    folder = os.path.join(root, "d%03d" % (i // 1000))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%06d.txt" % i), "w") as f:
        f.write(("line %d of a small game file\n" % i) * (40 + i % 40))
PY
(cd "$work/content" && bsdtar --format zip -cf ../game.zip game)
rm -rf "$work/content"
ls -l "$work/game.zip"
dest=$work/dest
# Each run starts with nothing of the previous runs (or of the archives' making) still to be written back,
# which would otherwise land on whichever tool runs next.
sync
fresh="rm -rf $dest && mkdir $dest && sync"

hyperfine --runs "$runs" --warmup 1 --prepare "$fresh" --export-csv "$work/many.csv" \
  -n wizard "$extract --zygote $work/game.zip $dest" \
  -n bsdtar "bsdtar -xf $work/game.zip -C $dest"
awk -F, 'NR > 1 { mean[$1] = $2 } END {
  printf "%d files: bsdtar / wizard speed %.3f (wizard %.2f s, bsdtar %.2f s)\n", '"$files"',
         mean["bsdtar"] / mean["wizard"], mean["wizard"], mean["bsdtar"] }' "$work/many.csv"

eval "$fresh" && "$extract" --zygote "$work/game.zip" "$dest"
[ "$(find "$dest" -type f | wc -l)" -eq "$files" ] && echo "the wizard extracted all $files files"

peak() {  # peak resident kB of a command
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }'
}
eval "$fresh"
w=$(peak "$extract" "$work/game.zip" "$dest")
eval "$fresh"
b=$(peak bsdtar -xf "$work/game.zip" -C "$dest")
echo "$files files: peak resident kB wizard $w, bsdtar $b"
