#!/usr/bin/env python3
"""Depth and nodes per second at a fixed time a move, and a test suite's score, for a UCI engine.

    python3 tools/strong_bench.py --engine build/vela-strong-uci --positions --ms 1000
    python3 tools/strong_bench.py --engine build/vela-uci --wac ../shared/data/suites/wac.tsv --ms 1000 --jobs 4
    python3 tools/strong_bench.py --engine build/vela-uci --option Style=Classic --positions

--positions searches 30 middle-game positions (the 24 of Bratko and Kopec, the first six of Kaufman's suite)
with "go movetime", and prints each one's depth, nodes per second and time, then the means. --wac runs a
tab-separated suite (fen, id, bm, am columns; moves in coordinate form, several separated by spaces) and counts
the positions whose best move is among bm and not among am. Each job is one engine process; other processes on
the machine lower the figures, so keep --jobs small.
"""

import argparse
import os
import sys
from concurrent.futures import ThreadPoolExecutor

from uci_tools import Engine

# The shared suites folder beside the checkout (or beside the folder of worktrees).
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SUITES = next((p for p in (os.path.join(ROOT, "..", "shared", "data", "suites"),
                           os.path.join(ROOT, "..", "..", "shared", "data", "suites")) if os.path.isdir(p)),
              os.path.join(ROOT, "..", "shared", "data", "suites"))


def epd_fens(path, count):
    fens = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")[0].split()
            if len(fields) >= 4:
                fens.append(" ".join(fields[:4]) + " 0 1")
            if len(fens) == count:
                break
    return fens


def middle_games():
    return epd_fens(os.path.join(SUITES, "bratko-kopec.epd"), 24) + epd_fens(os.path.join(SUITES, "kaufman.epd"), 6)


def search(engine, fen, ms):
    """(best move, depth, nodes, time ms) of one search."""
    engine.send("ucinewgame")
    engine.ready()
    engine.send("position fen " + fen)
    engine.send("go movetime %d" % ms)
    lines = engine.wait_for("bestmove", ms / 1000.0 + 10)
    if lines is None:
        raise RuntimeError("no bestmove for " + fen)
    depth = nodes = time_ms = 0
    for line in lines:
        words = line.split()
        if words[:1] != ["info"] or "depth" not in words or "nodes" not in words:
            continue
        depth = int(words[words.index("depth") + 1])
        nodes = int(words[words.index("nodes") + 1])
        if "time" in words:
            time_ms = int(words[words.index("time") + 1])
    return lines[-1].split()[1], depth, nodes, time_ms


def run(engine_path, options, jobs, items, work):
    engines = [Engine([engine_path], "engine %d" % i) for i in range(jobs)]
    for e in engines:
        e.handshake([("Hash", 16)] + options)
    chunks = [items[i::jobs] for i in range(jobs)]
    with ThreadPoolExecutor(jobs) as pool:
        parts = list(pool.map(lambda pair: [work(pair[0], item) for item in pair[1]], zip(engines, chunks)))
    for e in engines:
        e.close()
    return [r for part in parts for r in part]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", default="build/vela-strong-uci")
    parser.add_argument("--ms", type=int, default=1000)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--positions", action="store_true")
    parser.add_argument("--wac", metavar="SUITE.tsv")
    parser.add_argument("--option", action="append", default=[], metavar="NAME=VALUE",
                        help="a UCI option for the engine (may be repeated)")
    args = parser.parse_args()
    options = [tuple(o.split("=", 1)) for o in args.option]
    if any(len(o) != 2 for o in options):
        parser.error("--option needs NAME=VALUE")
    if args.positions:
        rows = run(args.engine, options, args.jobs, middle_games(), lambda e, fen: (fen,) + search(e, fen, args.ms))
        for fen, move, depth, nodes, time_ms in rows:
            print("%-70s %-6s depth %2d  %8d nodes/s  %5d ms" % (fen, move, depth, nodes * 1000 // max(time_ms, 1), time_ms))
        n = len(rows)
        print("%d positions at %d ms: mean depth %.1f, mean %.0f nodes/s" % (
            n, args.ms, sum(r[2] for r in rows) / n, sum(r[3] * 1000 / max(r[4], 1) for r in rows) / n))
    if args.wac:
        suite = []
        with open(args.wac, encoding="utf-8") as f:
            f.readline()
            for line in f:
                fields = line.rstrip("\n").split("\t") + ["", "", ""]
                if fields[0].strip():
                    suite.append((fields[0], fields[1], fields[2].split(), fields[3].split()))
        def solve(engine, row):
            fen, ident, best, avoid = row
            move = search(engine, fen, args.ms)[0]
            return ident, move, (not best or move in best) and move not in avoid
        rows = run(args.engine, options, args.jobs, suite, solve)
        missed = sorted(ident for ident, _, ok in rows if not ok)
        print("%s: %d of %d solved at %d ms; missed: %s" % (
            args.wac, len(rows) - len(missed), len(rows), args.ms, " ".join(missed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
