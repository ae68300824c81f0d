#!/usr/bin/env bash
# Extracts the same archives as the wizard does (bench_extract --zygote: in a confined child of the
# extraction zygote, the measuring pass and the progress sink included) and with bsdtar -xf and 7zz x,
# the zip also with unzip (Debian carries no ripunzip or other multi-threaded zip extractor), side by side
# in one hyperfine run per archive; then the peak resident memory of each at the full size and at a
# quarter of it, the wizard's measured on its own thread (the same extraction, in a process
# /usr/bin/time waits for: the zygote's child is not one). Last, bench/extract.png draws the figures.
# The archives hold 1,000 files, half text and half random bytes, made under /tmp and removed at the end.
# Usage: bench/extract/run.sh [SIZE_MIB [BUILD_DIR]]   (defaults: 1024, build-bench; RUNS= runs, 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
size_mib=${1:-1024}
build=$(realpath -m "${2:-$root/build-bench}")
runs=${RUNS:-5}
out=$build/bench/extract

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWIZARD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target bench_extract
wizard=$out/bench_extract

work=$(mktemp -d /tmp/wizard-bench-extract-XXXXXX)
trap 'rm -rf "$work"' EXIT

# make_archives FOLDER MIB: FOLDER/game.zip (deflate, as bsdtar writes it) and FOLDER/game.7z (7zz's
# defaults: LZMA2, solid) of the same tree.
make_archives() {
  local folder=$1 mib=$2
  mkdir -p "$folder"
  python3 "$here/MakeContent.py" "$folder/content" $((mib * 1024 * 1024))
  (cd "$folder/content" && bsdtar --format zip -cf ../game.zip game && 7zz a -bso0 -bsp0 ../game.7z game)
  rm -rf "$folder/content"
}

make_archives "$work/full" "$size_mib"
make_archives "$work/quarter" $((size_mib / 4))
ls -l "$work/full" "$work/quarter"
dest=$work/dest
# Each run starts with nothing of the previous runs (or of the archives' making) still to be written back,
# which would otherwise land on whichever tool runs next.
sync
fresh="rm -rf $dest && mkdir $dest && sync"

hyperfine --runs "$runs" --warmup 1 --prepare "$fresh" --export-csv "$out/zip.csv" \
  --export-markdown "$out/zip.md" \
  -n wizard "$wizard --zygote $work/full/game.zip $dest" \
  -n bsdtar "bsdtar -xf $work/full/game.zip -C $dest" \
  -n unzip "unzip -q -o $work/full/game.zip -d $dest" \
  -n 7zz "7zz x -y -bso0 -bsp0 -o$dest $work/full/game.zip"
hyperfine --runs "$runs" --warmup 1 --prepare "$fresh" --export-csv "$out/7z.csv" \
  --export-markdown "$out/7z.md" \
  -n wizard "$wizard --zygote $work/full/game.7z $dest" \
  -n bsdtar "bsdtar -xf $work/full/game.7z -C $dest" \
  -n 7zz "7zz x -y -bso0 -bsp0 -o$dest $work/full/game.7z"

# Speed of the wizard relative to each tool: the tool's mean time over the wizard's (1.00 = as fast).
for archive in zip 7z; do
  awk -F, -v archive="$archive" 'NR > 1 { mean[$1] = $2 } END {
    for (tool in mean) if (tool != "wizard")
      printf "%s: %s / wizard speed %.3f (wizard %.2f s, %s %.2f s)\n", archive, tool,
             mean[tool] / mean["wizard"], mean["wizard"], tool, mean[tool] }' "$out/$archive.csv"
done

# The wizard's tree is the same as bsdtar's.
eval "$fresh" && "$wizard" --zygote "$work/full/game.zip" "$dest"
mkdir -p "$work/reference" && bsdtar -xf "$work/full/game.zip" -C "$work/reference"
diff -r -q "$dest" "$work/reference" && echo "zip: the wizard's tree matches bsdtar's"
rm -rf "$work/reference"

peak() {  # peak resident kB of a command
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }'
}
memory=$out/memory.csv
: >"$memory"
for size in full quarter; do
  for archive in zip 7z; do
    eval "$fresh"
    w=$(peak "$wizard" "$work/$size/game.$archive" "$dest")
    eval "$fresh"
    b=$(peak bsdtar -xf "$work/$size/game.$archive" -C "$dest")
    eval "$fresh"
    z=$(peak 7zz x -y -bso0 -bsp0 -o"$dest" "$work/$size/game.$archive")
    line="$size $archive: peak resident kB wizard $w, bsdtar $b, 7zz $z"
    rows="wizard,$w bsdtar,$b 7zz,$z"
    if [ "$archive" = zip ]; then
      eval "$fresh"
      u=$(peak unzip -q -o "$work/$size/game.zip" -d "$dest")
      line="$line, unzip $u"
      rows="$rows unzip,$u"
    fi
    echo "$line"
    if [ "$size" = full ]; then
      for row in $rows; do echo "$archive,$row" >>"$memory"; done
    fi
  done
done

# The figures at a glance, beside the table in bench/README.md.
# Debian's own Python, which has its matplotlib (a python3 earlier on the PATH may not).
/usr/bin/python3 "$here/Chart.py" "$root/bench/extract.png" "$size_mib MiB" "$memory" zip="$out/zip.csv" 7z="$out/7z.csv"
echo "chart: $root/bench/extract.png"
