#!/usr/bin/env python3
"""Draws run.sh's figures as one PNG: each tool's speed against bsdtar's per archive (hyperfine's CSV
exports, the ratio of the means with its spread), and each tool's peak resident memory.

Usage: Chart.py OUT.png SIZE MEMORY.csv ARCHIVE=HYPERFINE.csv [ARCHIVE=HYPERFINE.csv ...]
SIZE names what was extracted (as "1 GiB"); MEMORY.csv holds lines "archive,tool,kB"."""
import csv
import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (the back end is chosen first)

TOOLS = ["wizard", "bsdtar", "7zz", "unzip"]
COLOURS = {"wizard": "#c0392b", "bsdtar": "#7f8c8d", "7zz": "#2c7fb8", "unzip": "#41ab5d"}


def speeds(path):
    """tool -> (speed relative to bsdtar, its spread), from one hyperfine CSV export."""
    with open(path, newline="") as f:
        rows = {row["command"]: (float(row["mean"]), float(row["stddev"] or 0)) for row in csv.DictReader(f)}
    base, base_sd = rows["bsdtar"]
    result = {}
    for tool, (mean, sd) in rows.items():
        ratio = base / mean
        # The spread of a ratio of two independent means, to first order.
        result[tool] = (ratio, ratio * math.hypot(sd / mean, base_sd / base))
    return result


def memory(path):
    """archive -> tool -> MiB."""
    result = {}
    with open(path, newline="") as f:
        for archive, tool, kb in csv.reader(f):
            result.setdefault(archive, {})[tool] = int(kb) / 1024
    return result


def grouped_bars(axis, groups, values, errors=None, fmt="{:.2f}"):
    """Bars of each tool side by side within each group, labelled with their values."""
    width = 0.8 / len(TOOLS)
    for i, tool in enumerate(TOOLS):
        xs = [g + (i - (len(TOOLS) - 1) / 2) * width for g in range(len(groups))]
        heights = [values[group].get(tool, 0) for group in groups]
        spread = [errors[group].get(tool, 0) for group in groups] if errors else None
        bars = axis.bar(xs, heights, width, yerr=spread, capsize=3, label=tool, color=COLOURS[tool])
        for bar, height in zip(bars, heights):
            if height > 0:
                axis.annotate(fmt.format(height), (bar.get_x() + bar.get_width() / 2, height),
                              ha="center", va="bottom", fontsize=8, xytext=(0, 2), textcoords="offset points")
    axis.set_xticks(range(len(groups)))
    axis.set_xticklabels(groups)


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    out, size, memory_csv = argv[1], argv[2], argv[3]
    runs = dict(arg.split("=", 1) for arg in argv[4:])
    measured = {archive: speeds(path) for archive, path in runs.items()}
    archives = list(runs)

    figure, (speed_axis, memory_axis) = plt.subplots(1, 2, figsize=(11, 4.2))
    grouped_bars(speed_axis, archives, {a: {t: v[0] for t, v in measured[a].items()} for a in archives},
                 {a: {t: v[1] for t, v in measured[a].items()} for a in archives})
    speed_axis.axhline(1, color="black", linewidth=0.6)
    speed_axis.set_ylabel("speed against bsdtar -xf (higher is faster)")
    speed_axis.set_title(f"Extraction of {size}, 1,000 files: speed")
    speed_axis.legend(fontsize=8)

    peaks = memory(memory_csv)
    grouped_bars(memory_axis, [a for a in archives if a in peaks], peaks, fmt="{:.0f}")
    memory_axis.set_ylabel("peak resident memory, MiB")
    memory_axis.set_title(f"Extraction of {size}, 1,000 files: peak memory")

    figure.tight_layout()
    figure.savefig(out, dpi=100)


if __name__ == "__main__":
    main(sys.argv)
