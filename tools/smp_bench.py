#!/usr/bin/env python3
"""The search on several threads, measured over UCI: time to a depth and nodes per second by thread count.

Time to depth: for each thread count, every position is searched from a new game ("ucinewgame", so the table
starts empty) with "go depth D", and the time from "go" to "bestmove" is summed over the positions. Each such
sum is taken --rounds times and the median is shown, since the helpers make every run a little different.

Nodes per second: "go movetime T" on each position; the last info line's nodes over its time, summed over the
positions.

    python3 tools/smp_bench.py --threads 1,4 --depth 11
    python3 tools/smp_bench.py --nps --threads 1,2,4,8 --movetime 5000

The machine's load average is printed before and after each measure: other work on the machine changes these
figures, and more so with more threads.
"""

import argparse
import os
import statistics
import time

from uci_tools import Engine

# Middle-game positions from varied openings, reached by moves from the start: past the first ten plies the
# root order has no random part, so a search on one thread is the same every time.
POSITIONS = [
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 b8d7 a1c1 c7c6 f1d3 d5c4 d3c4 f6d5",  # Queen's Gambit Declined
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 c6a5 b3c2 c7c5 d2d4 d8c7",  # Spanish, closed
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3 c8e6 f2f3 f8e7 d1d2 e8g8 e1c1 b8d7",  # Sicilian, Najdorf
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6 g1f3 e8g8 f1e2 e7e5 e1g1 b8c6 d4d5 c6e7 f3e1 f6d7",  # King's Indian
    "e2e4 e7e6 d2d4 d7d5 b1c3 f8b4 e4e5 c7c5 a2a3 b4c3 b2c3 g8e7 d1g4 d8c7 g4g7 h8g8 g7h7 c5d4",  # French, Winawer
    "c2c4 e7e5 b1c3 g8f6 g1f3 b8c6 g2g3 d7d5 c4d5 f6d5 f1g2 d5b6 e1g1 f8e7 d2d3 e8g8 a2a3 c8e6",  # English, four knights
]


def load():
    return "%.1f" % os.getloadavg()[0]


def info_field(line, name):
    words = line.split()
    return int(words[words.index(name) + 1]) if name in words else None


def search(engine, moves, go, timeout):
    """Seconds from go to bestmove, and the last info line's nodes and time."""
    engine.send("ucinewgame")
    engine.send("position startpos moves " + moves)
    engine.ready()
    start = time.monotonic()
    engine.send(go)
    lines = engine.wait_for("bestmove", timeout)
    seconds = time.monotonic() - start
    if lines is None:
        raise RuntimeError("no bestmove after " + moves)
    infos = [l for l in lines if l.startswith("info ") and " nodes " in l]
    last = infos[-1] if infos else ""
    return seconds, info_field(last, "nodes") or 0, info_field(last, "time") or 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vela", default="build/vela-uci")
    parser.add_argument("--threads", default="1,4", help="thread counts, separated by commas")
    parser.add_argument("--depth", type=int, default=11)
    parser.add_argument("--rounds", type=int, default=3, help="time-to-depth sums per thread count")
    parser.add_argument("--nps", action="store_true", help="measure nodes per second instead of time to depth")
    parser.add_argument("--movetime", type=int, default=5000, help="milliseconds per position for --nps")
    parser.add_argument("--hash", type=int, default=64)
    parser.add_argument("--positions", type=int, default=len(POSITIONS))
    args = parser.parse_args()
    counts = [int(t) for t in args.threads.split(",")]
    positions = POSITIONS[:args.positions]

    engine = Engine([args.vela], "Vela")
    engine.handshake([("Hash", args.hash)])
    first = None
    for threads in counts:
        engine.send("setoption name Threads value %d" % threads)
        engine.ready()
        before = load()
        if args.nps:
            nodes = ms = 0
            for line in positions:
                _, n, t = search(engine, line, "go movetime %d" % args.movetime, args.movetime / 1000 + 30)
                nodes += n
                ms += t
            nps = nodes * 1000 / max(ms, 1)
            first = first or nps
            print("threads %2d: %12d nodes in %6.1f s, %9.0f nps (%.2f times %d thread%s), load %s -> %s" % (
                threads, nodes, ms / 1000, nps, nps / first, counts[0], "s" if counts[0] > 1 else "", before,
                load()), flush=True)
        else:
            sums = []
            for _ in range(args.rounds):
                sums.append(sum(search(engine, line, "go depth %d" % args.depth, 600)[0] for line in positions))
            median = statistics.median(sums)
            first = first or median
            print("threads %2d: depth %d on %d positions in %6.2f s (median of %s), speed-up %.2f, load %s -> %s" % (
                threads, args.depth, len(positions), median, " ".join("%.2f" % s for s in sums), first / median,
                before, load()), flush=True)
    return engine.close()


if __name__ == "__main__":
    raise SystemExit(main())
