#!/usr/bin/env python3
"""Soak run of the engine: vela-uci plays itself over UCI from varied openings, with clocks.

Meant for the debug build with the from-scratch Board check after every make and unmake, so that any drift
aborts the process:

    cmake -S . -B build-check -DCMAKE_BUILD_TYPE=Debug -DVELA_CHECK_BOARDS=ON -DVELA_BUILD_APP=OFF
    cmake --build build-check --target vela-uci
    python3 tools/soak_engine.py --engine build-check/vela-uci --games 100

A separate referee program (stockfish from Debian: "go perft 1" lists the legal moves, "d" gives the FEN)
judges every move and the end of every game. A game fails on a crash or abort of either engine process, an
illegal or missing move, or a clock that runs out; each engine's standard error is kept in the log folder.
The exit status is 0 only when no game failed.
"""

import argparse
import os
import random
import sys
import time
from concurrent.futures import ThreadPoolExecutor

from uci_tools import Engine, Referee, bare_material

OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6 f1b5", "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4", "d2d4 d7d5 c2c4 e7e6", "d2d4 g8f6 c2c4 g7g6",
    "e2e4 e7e6 d2d4 d7d5", "e2e4 c7c6 d2d4 d7d5", "c2c4 e7e5 b1c3", "g1f3 d7d5 g2g3", "e2e4 d7d5 e4d5 d8d5",
    "d2d4 f7f5 g2g3", "f2f4 d7d5", "b2b3 e7e5", "e2e4 g7g6", "d2d4 d7d5 c1f4", "e2e4 e7e5 f2f4 e5f4",
    "e2e4 e7e5 g1f3 g8f6", "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4", "c2c4 c7c5 g2g3 g7g6", "e2e4 b8c6", "g2g4 d7d5",
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 b2b4", "d2d4 e7e5 d4e5", "e2e4 d7d6 d2d4 g8f6 b1c3 g7g6", "a2a3 e7e5",
    "e2e4 c7c5 b1c3 b8c6 g2g3",
]
MAX_PLIES = 300  # a longer game is adjudicated a draw


def opening_of(index, referee, rng):
    """A book line followed by two random legal plies, so that no two games start alike."""
    moves = OPENINGS[index % len(OPENINGS)].split()
    for _ in range(2):
        legal, _, _ = referee.judge(moves)
        moves.append(rng.choice(sorted(legal)))
    return moves


def play(index, args):
    """Plays one game; returns (index, failure or None, result, reason, plies, lowest clock in ms)."""
    rng = random.Random(args.seed * 1000 + index)
    referee = Referee(args.referee)
    logs = [open(os.path.join(args.logs, "game%03d_%s.stderr" % (index, side)), "w") for side in ("white", "black")]
    players = [Engine([args.engine], "vela", log) for log in logs]
    failure, result, reason, lowest = None, "*", "", args.base
    moves = []
    try:
        for p in players:
            p.send("uci")
            p.send("setoption name Hash value 8")
            p.send("setoption name Report value true")  # the search's text in the log, beside any Board check
            p.send("isready")
            if p.wait_for("readyok", 30) is None:
                failure = "no readyok"
        moves = opening_of(index, referee, rng)
        clocks, seen = [args.base, args.base], {}
        while failure is None:
            legal, fen, in_check = referee.judge(moves)
            side = 0 if fen.split()[1] == "w" else 1
            position = " ".join(fen.split()[:4])
            seen[position] = seen.get(position, 0) + 1
            if not legal:
                result, reason = (("0-1" if side == 0 else "1-0"), "mate") if in_check else ("1/2-1/2", "stalemate")
            elif seen[position] >= 3:
                result, reason = "1/2-1/2", "repetition"
            elif int(fen.split()[4]) >= 100:
                result, reason = "1/2-1/2", "fifty moves"
            elif bare_material(fen):
                result, reason = "1/2-1/2", "bare kings"
            elif len(moves) >= MAX_PLIES:
                result, reason = "1/2-1/2", "adjudicated"
            if result != "*":
                break
            mover = players[side]
            mover.send("position startpos moves " + " ".join(moves))
            mover.send("go wtime %d btime %d winc %d binc %d" % (clocks[0], clocks[1], args.inc, args.inc))
            start = time.monotonic()
            lines = mover.wait_for("bestmove", clocks[side] / 1000.0 + 5.0)
            used = int((time.monotonic() - start) * 1000)
            if lines is None:
                failure = "crash" if mover.proc.poll() is not None else "no move"
                break
            clocks[side] -= used
            lowest = min(lowest, clocks[side])
            if clocks[side] < 0:
                failure = "lost on time (%d ms over)" % -clocks[side]
                break
            clocks[side] += args.inc
            words = lines[-1].split()
            move = words[1] if len(words) > 1 else ""
            if move not in legal:
                failure = "illegal move %s in %s" % (move, fen)
                break
            moves.append(move)
    finally:
        statuses = [p.close(timeout=10) for p in players]
        referee.engine.close()
        for log in logs:
            log.close()
    if failure is None and any(statuses):
        failure = "exit status %s" % statuses
    return index, failure, result, reason, len(moves), lowest


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", default="build-check/vela-uci")
    parser.add_argument("--referee", default="/usr/games/stockfish")
    parser.add_argument("--games", type=int, default=100)
    parser.add_argument("--base", type=int, default=4000, help="milliseconds on each clock")
    parser.add_argument("--inc", type=int, default=50, help="increment per move in milliseconds")
    parser.add_argument("--parallel", type=int, default=4)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--logs", default="build-check/soak")
    args = parser.parse_args()
    os.makedirs(args.logs, exist_ok=True)

    started = time.monotonic()
    failures, reasons, plies, lowest = 0, {}, 0, args.base
    with ThreadPoolExecutor(args.parallel) as pool:
        for index, failure, result, reason, n, low in pool.map(lambda i: play(i, args), range(args.games)):
            plies += n
            lowest = min(lowest, low)
            if failure:
                failures += 1
                print("game %d: FAILED: %s (stderr in %s)" % (index, failure, args.logs), flush=True)
            else:
                reasons[reason] = reasons.get(reason, 0) + 1
                print("game %d: %s %s, %d plies" % (index, result, reason, n), flush=True)
    print("%d games, %d failed, %d plies in %.0f s; lowest clock %d ms; endings %s" %
          (args.games, failures, plies, time.monotonic() - started, lowest, reasons))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
