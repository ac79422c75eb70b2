#!/usr/bin/env python3
"""How late a timed search ends: `vela-cli search --time MS FEN` over a suite of positions, wall time per process.

    python3 tools/clock_bench.py --cli build/vela-cli --suite /path/to/wac.tsv --time 1000 --jobs 4

The suite is a tab-separated file with a header row whose first column is the FEN (further columns, such as an
id, are shown with the result when present). Each position runs in a process of its own, timed from start to
exit, so start-up, the final report and the table line are counted with the search. Other processes distort wall
times: keep --jobs small (4 at most on a quiet machine). Prints the distribution, the slowest positions with the
command that reproduces them, and exits 1 when any run takes longer than --bound milliseconds.
"""

import argparse
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor


def read_suite(path):
    """(fen, label) rows of a tab-separated suite; the header row names the columns."""
    rows = []
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if not fields or not fields[0].strip():
                continue
            label = fields[1] if len(header) > 1 and len(fields) > 1 and header[1] == "id" else ""
            rows.append((fields[0], label or "row %d" % (len(rows) + 2)))
    return rows


def run_one(cli, ms, seed, fen):
    """Wall milliseconds of one whole process, its exit status, and its last output line."""
    command = [cli, "search", "--time", str(ms)] + (["--seed", str(seed)] if seed is not None else []) + [fen]
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    wall = (time.perf_counter() - start) * 1000.0
    lines = done.stdout.strip().splitlines()
    return wall, done.returncode, lines[-1] if lines else "", command


def percentile(sorted_values, p):
    index = min(len(sorted_values) - 1, max(0, int(round(p / 100.0 * (len(sorted_values) - 1)))))
    return sorted_values[index]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default="build/vela-cli")
    parser.add_argument("--suite", required=True)
    parser.add_argument("--time", type=int, default=1000, help="the search's time limit in milliseconds")
    parser.add_argument("--bound", type=float, default=1040.0, help="wall milliseconds no run may exceed")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--seed", type=int, default=None, help="fixed seed for the root's random ordering")
    parser.add_argument("--slowest", type=int, default=5, help="how many of the slowest runs to list")
    parser.add_argument("--limit", type=int, default=0, help="only the first N positions (0: all)")
    args = parser.parse_args()

    rows = read_suite(args.suite)
    if args.limit > 0:
        rows = rows[: args.limit]
    if not rows:
        print("no positions in %s" % args.suite, file=sys.stderr)
        return 2
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda row: run_one(args.cli, args.time, args.seed, row[0]) + (row[1],), rows))

    failed = [r for r in results if r[1] != 0 or not r[2].startswith("bestmove")]
    walls = sorted(r[0] for r in results)
    print("%d positions, --time %d, %d at once" % (len(results), args.time, args.jobs))
    print("wall ms: min %.0f  median %.0f  p90 %.0f  p99 %.0f  max %.0f  mean %.0f" % (
        walls[0], percentile(walls, 50), percentile(walls, 90), percentile(walls, 99), walls[-1],
        sum(walls) / len(walls)))
    # Buckets relative to the limit: how far past it the processes end.
    edges = [args.time * 0.5, args.time * 0.9, args.time, args.time + 10, args.time + 20, args.time + 40,
             args.time + 100, args.time + 250]
    low = 0.0
    for edge in edges + [float("inf")]:
        count = sum(1 for w in walls if low <= w < edge)
        name = "%5.0f - %5s" % (low, "%.0f" % edge if edge != float("inf") else "")
        print("  %s ms: %4d %s" % (name, count, "#" * min(count, 60)))
        low = edge
    print("slowest:")
    for wall, status, last, command, label in sorted(results, key=lambda r: -r[0])[: args.slowest]:
        shown = " ".join(command[:-1]) + " '" + command[-1] + "'"
        print("  %7.0f ms  %-8s %s   (%s)" % (wall, label, shown, last))
    for wall, status, last, command, label in failed:
        print("FAILED %s: exit %d, last line %r" % (label, status, last))
    over = sum(1 for w in walls if w > args.bound)
    print("over %.0f ms: %d" % (args.bound, over))
    return 1 if over or failed else 0


if __name__ == "__main__":
    sys.exit(main())
