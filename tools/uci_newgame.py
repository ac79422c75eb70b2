#!/usr/bin/env python3
"""What a new game costs in vela-uci: the time from "ucinewgame" and "isready" to "readyok" after a search (beside
that of "isready" alone), the time of the next search of the same depth (a new game made of fresh pages pays for them there), and the
engine's resident memory after start-up and after the searches:

    python3 tools/uci_newgame.py --vela build/vela-uci --rounds 10 --depth 8
"""

import argparse
import statistics
import sys
import time

from uci_tools import Engine

POSITION = "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def timed_search(engine, depth):
    engine.send(POSITION)
    start = time.monotonic()
    engine.send("go depth %d" % depth)
    if engine.wait_for("bestmove", 120) is None:
        raise RuntimeError("no bestmove")
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vela", default="build/vela-uci")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--depth", type=int, default=8)
    args = parser.parse_args()

    engine = Engine([args.vela], "vela")
    engine.handshake([])
    start_kb = resident_kb(engine.proc.pid)
    timed_search(engine, args.depth)
    new_games, alone, searches = [], [], []
    for _ in range(args.rounds):
        # The same exchange without the new game: what the pipes and this script take.
        start = time.monotonic()
        engine.ready()
        alone.append(time.monotonic() - start)
        start = time.monotonic()
        engine.send("ucinewgame")
        engine.send("isready")
        if engine.wait_for("readyok", 30) is None:
            raise RuntimeError("no readyok")
        new_games.append(time.monotonic() - start)
        searches.append(timed_search(engine, args.depth))
    end_kb = resident_kb(engine.proc.pid)
    engine.send("quit")
    engine.proc.wait(10)
    print("ucinewgame to readyok: median %.2f ms, worst %.2f ms (%d rounds); isready alone: median %.2f ms"
          % (1000 * statistics.median(new_games), 1000 * max(new_games), args.rounds,
             1000 * statistics.median(alone)))
    print("search after it (go depth %d): median %.1f ms" % (args.depth, 1000 * statistics.median(searches)))
    print("resident memory: %d kB after start-up, %d kB after the searches" % (start_kb, end_kb))
    return 0


if __name__ == "__main__":
    sys.exit(main())
