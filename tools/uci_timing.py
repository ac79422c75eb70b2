#!/usr/bin/env python3
"""How quickly vela-uci obeys the clock: the time from "stop" to "bestmove", and how far "go movetime" runs over.

Positions come from random walks from the initial position (a stockfish referee lists the legal moves). For each
position the engine gets "go infinite" and, after a pause, "stop"; then "go movetime T". The script prints every
figure's worst and median, and exits with 1 when a worst figure is over its bound (50 ms for a stop, 30 ms past
the movetime):

    python3 tools/uci_timing.py --vela build/vela-uci --positions 100

With --go, each position also gets that "go" (e.g. --go "wtime 10000 btime 10000 movestogo 40"), and the script
prints the least, median and most time it took to the "bestmove"; with --movetime, the same for the movetime.
"""

import argparse
import random
import statistics
import sys
import time

from uci_tools import Engine, Referee

STOP_BOUND_MS = 50
MOVETIME_BOUND_MS = 30


def walk(referee, rng, plies):
    moves = []
    for _ in range(plies):
        legal, _, _ = referee.judge(moves)
        if not legal:
            break
        moves.append(rng.choice(sorted(legal)))
    legal, _, _ = referee.judge(moves)
    return moves if legal else moves[:-1]


def timed(engine, command, wait_s=None):
    """Milliseconds from the command (or from "stop", sent wait_s after it) to "bestmove"."""
    engine.send(command)
    if wait_s is not None:
        time.sleep(wait_s)
        engine.send("stop")
    start = time.monotonic()
    if engine.wait_for("bestmove", 30) is None:
        raise RuntimeError("no bestmove after " + command)
    return (time.monotonic() - start) * 1000.0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vela", default="build/vela-uci")
    parser.add_argument("--referee", default="/usr/games/stockfish")
    parser.add_argument("--positions", type=int, default=100)
    parser.add_argument("--movetime", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--go", default="", help='the rest of a "go" command to time at every position too')
    args = parser.parse_args()

    rng = random.Random(args.seed)
    referee = Referee(args.referee)
    vela = Engine([args.vela], "Vela")
    vela.handshake([])
    stops, overruns, clocked = [], [], []
    for n in range(args.positions):
        moves = walk(referee, rng, rng.randrange(0, 60))
        vela.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        vela.ready()
        stops.append(timed(vela, "go infinite", rng.uniform(0.05, 0.3)))
        vela.ready()
        start = time.monotonic()
        vela.send("go movetime %d" % args.movetime)
        if vela.wait_for("bestmove", 30) is None:
            raise RuntimeError("no bestmove after go movetime")
        overruns.append((time.monotonic() - start) * 1000.0 - args.movetime)
        if args.go:
            vela.ready()
            clocked.append(timed(vela, "go " + args.go))
    vela.close()
    referee.engine.close()
    worst_stop, worst_over = max(stops), max(overruns)
    print("stop -> bestmove over %d positions: worst %.1f ms, median %.1f ms (bound %d ms)" % (
        len(stops), worst_stop, statistics.median(stops), STOP_BOUND_MS))
    print("go movetime %d -> bestmove, time past the movetime: worst %.1f ms, median %.1f ms (bound %d ms)" % (
        args.movetime, worst_over, statistics.median(overruns), MOVETIME_BOUND_MS))
    spent = [args.movetime + o for o in overruns]
    print("go movetime %d -> bestmove: least %.0f ms, median %.0f ms, most %.0f ms" % (
        args.movetime, min(spent), statistics.median(spent), max(spent)))
    if clocked:
        print("go %s -> bestmove: least %.0f ms, median %.0f ms, most %.0f ms" % (
            args.go, min(clocked), statistics.median(clocked), max(clocked)))
    return 0 if worst_stop <= STOP_BOUND_MS and worst_over <= MOVETIME_BOUND_MS else 1


if __name__ == "__main__":
    sys.exit(main())
