#!/usr/bin/env python3
"""Writes balanced openings for matches: one line of moves in coordinate form per opening.

Each opening is grown from the start a ply at a time by a stockfish (a peer engine from Debian): at every ply one
of its best few moves at a low depth is drawn at random, among those within --spread centipawns of its best. An
opening is kept when it is new and the position after it is within --balance centipawns of level, so that the
games of a match start from positions either side can win.

    python3 tools/make_openings.py --count 200 --plies 8 > build/openings.txt
    python3 tools/uci_match.py --openings build/openings.txt --games 400 ...

The same seed gives the same file for the same stockfish.
"""

import argparse
import random
import sys

from uci_tools import Engine


def scored_moves(engine, moves, depth, lines):
    """[(score in centipawns for the side to move, move)] of the engine's best lines, best first."""
    engine.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
    engine.send("go depth %d" % depth)
    found = {}
    for line in engine.wait_for("bestmove", 60) or []:
        words = line.split()
        if "multipv" not in words or "score" not in words or "pv" not in words:
            continue
        at = words.index("score")
        value = int(words[at + 2])
        score = value if words[at + 1] == "cp" else (100000 if value > 0 else -100000)  # a mate
        found[int(words[words.index("multipv") + 1])] = (score, words[words.index("pv") + 1])
    return [found[k] for k in sorted(found)][:lines]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--plies", type=int, default=8)
    parser.add_argument("--depth", type=int, default=8, help="the depth each ply's moves are scored at")
    parser.add_argument("--choices", type=int, default=4, help="the best lines a move is drawn from")
    parser.add_argument("--spread", type=int, default=40, help="centipawns below the best a choice may be")
    parser.add_argument("--balance", type=int, default=50, help="largest score of a kept opening's position")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--engine", default="/usr/games/stockfish")
    args = parser.parse_args()
    if args.count < 1 or args.plies < 1 or args.choices < 1:
        parser.error("--count, --plies and --choices must be at least 1")

    rng = random.Random(args.seed)
    engine = Engine([args.engine], "stockfish")
    engine.handshake([("Threads", 1), ("Hash", 16), ("MultiPV", args.choices)])
    kept = []
    seen = set()
    tries = 0
    while len(kept) < args.count and tries < args.count * 20:
        tries += 1
        moves = []
        for _ in range(args.plies):
            lines = scored_moves(engine, moves, args.depth, args.choices)
            if not lines:
                break
            best = lines[0][0]
            moves.append(rng.choice([move for score, move in lines if score >= best - args.spread]))
        if len(moves) < args.plies or " ".join(moves) in seen:
            continue
        final = scored_moves(engine, moves, args.depth + 2, 1)
        if not final or abs(final[0][0]) > args.balance:
            continue
        seen.add(" ".join(moves))
        kept.append(" ".join(moves))
        print(" ".join(moves), flush=True)
    engine.close()
    if len(kept) < args.count:
        print("make_openings: only %d openings found in %d tries" % (len(kept), tries), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
