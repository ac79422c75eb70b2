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

# Middle-game positions from varied openings, with pieces and pawns on both sides.
POSITIONS = [
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R2QK2R w KQ - 0 8",
    "r2q1rk1/pp1nbppp/2p1pn2/3p1b2/2PP4/1QN1PN2/PP2BPPP/R1B2RK1 w - - 0 9",
    "r1bqr1k1/ppp2pbp/2np1np1/4p3/2P5/2NP1NP1/PP2PPBP/R1BQ1RK1 w - - 0 9",
    "r2qkb1r/1b1n1ppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/R3K2R w KQkq - 0 10",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 12",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
]


def load():
    return "%.1f" % os.getloadavg()[0]


def info_field(line, name):
    words = line.split()
    return int(words[words.index(name) + 1]) if name in words else None


def search(engine, fen, go, timeout):
    """Seconds from go to bestmove, and the last info line's nodes and time."""
    engine.send("ucinewgame")
    engine.send("position fen " + fen)
    engine.ready()
    start = time.monotonic()
    engine.send(go)
    lines = engine.wait_for("bestmove", timeout)
    seconds = time.monotonic() - start
    if lines is None:
        raise RuntimeError("no bestmove for " + fen)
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
            for fen in positions:
                _, n, t = search(engine, fen, "go movetime %d" % args.movetime, args.movetime / 1000 + 30)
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
                sums.append(sum(search(engine, fen, "go depth %d" % args.depth, 600)[0] for fen in positions))
            median = statistics.median(sums)
            first = first or median
            print("threads %2d: depth %d on %d positions in %6.2f s (median of %s), speed-up %.2f, load %s -> %s" % (
                threads, args.depth, len(positions), median, " ".join("%.2f" % s for s in sums), first / median,
                before, load()), flush=True)
    return engine.close()


if __name__ == "__main__":
    raise SystemExit(main())
