#!/usr/bin/env python3
"""A match of vela-uci against another UCI or xboard engine, with clocks, as a benchmark of play over the protocol.

Each opening is played twice, once with each colour. A third process of the opponent's program is the referee:
it lists the legal moves of every position ("go perft 1") and gives its FEN ("d"), from which the script judges
mate, stalemate, repetition, the fifty-move rule and bare kings. A game is lost on time when a side's clock runs
out before its "bestmove" arrives, on an illegal or missing move, and when the engine's process dies.

    python3 tools/uci_match.py --vela build/vela-uci --games 20 --elo 1500
    python3 tools/uci_match.py --opponent "/usr/games/gnuchess -u" --elo 0 --games 40
    python3 tools/uci_match.py --vela-option UCI_LimitStrength=true --vela-option UCI_Elo=1400 --elo 1400
    python3 tools/uci_match.py --opponent build/vela-uci --elo 0 --vela-option Threads=4 --opponent-option Threads=1
    python3 tools/uci_match.py --chess960 --games 20 --elo 1500
    python3 tools/uci_match.py --opponent "/usr/games/phalanx -b-" --opponent-protocol xboard --elo 0 --games 30

With --chess960 every engine and the referee get UCI_Chess960, and each pair of games starts from another
numbered Chess960 start (vela-cli fen --960 N gives it) instead of an opening.

--openings FILE plays the openings of a file instead of the built-in ones (one line of moves in coordinate form
each, as tools/make_openings.py writes them), each once with each colour, in the file's order.

--opponent-protocol xboard drives an opponent that speaks the xboard protocol (tools/xboard_engine.py): its clock
is kept here as a UCI opponent's is and sent to it before each of its moves ("time", "otim"); a resignation, a
refused move of the game or a claim in place of a move is its loss, and its claims after a move are left to the
referee. --hash reaches it as "memory", each --opponent-option as "option NAME=VALUE". Phalanx runs without its
book (-b-), so that it searches from the end of each opening as the other engines do.

The opponent is a command line; the referee is always a stockfish (--referee). Several matches can run side by
side: --first picks the game to start from, so that they play different openings.
"""

import argparse
import os
import shlex
import subprocess
import sys
import time

from uci_tools import Engine, Referee, bare_material
from xboard_engine import XboardEngine

OPENINGS = [
    "e2e4 e7e5", "d2d4 d7d5", "c2c4 e7e5", "e2e4 c7c5", "g1f3 d7d5", "e2e4 e7e6", "d2d4 g8f6",
    "e2e4 c7c6", "c2c4 c7c5", "b1c3 d7d5", "e2e4 d7d6", "f2f4 d7d5", "d2d4 f7f5", "g2g3 e7e5",
]
MAX_PLIES = 400  # a game this long is scored as a draw


class UciPlayer(Engine):
    """A UCI engine as a player: the interface the games use for both protocols (see XboardEngine)."""

    def new_game(self, base_ms, inc_ms):
        self.send("ucinewgame")
        self.ready()

    def best_move(self, origin, moves, clocks, inc_ms, side):
        """(move, None, ms) or (None, why, ms), the time taken from "go"."""
        self.send("position " + origin + (" moves " + " ".join(moves) if moves else ""))
        self.send("go wtime %d btime %d winc %d binc %d" % (clocks[0], clocks[1], inc_ms, inc_ms))
        start = time.monotonic()
        lines = self.wait_for("bestmove", clocks[side] / 1000.0 + 2.0)
        used = int((time.monotonic() - start) * 1000)
        if lines is None:
            return None, "crash" if not self.alive() else "no move (time)", used
        words = lines[-1].split()
        return words[1] if len(words) > 1 else "", None, used


class ClockUse:
    """How Vela spent its clock in one game: the time it thought, the time it was given (the base and every
    increment), and what each side had left at the end."""

    def __init__(self):
        self.used = 0
        self.given = 0
        self.moves = 0
        self.left = [0, 0]  # Vela's, the opponent's


def play_game(vela, other, referee, opening, vela_white, base_ms, inc_ms, use, origin="startpos"):
    """Plays one game from the origin ("startpos" or "fen ...") and the opening's moves; returns (result for White
    "1-0"/"0-1"/"1/2-1/2", reason, Vela's lowest clock in ms) and fills use."""
    moves = opening.split()
    clocks = [base_ms, base_ms]
    players = [vela, other] if vela_white else [other, vela]
    me = 0 if vela_white else 1
    use.given = base_ms
    try:
        return play_moves(players, referee, moves, clocks, inc_ms, vela, use, origin)
    finally:
        use.left = [clocks[me], clocks[1 - me]]


def play_moves(players, referee, moves, clocks, inc_ms, vela, use, origin):
    base_ms = clocks[0]
    for p in players:
        p.new_game(base_ms, inc_ms)
    seen = {}
    lowest = base_ms
    while True:
        legal, fen, in_check = referee.judge(moves, origin)
        side = 0 if fen.split()[1] == "w" else 1
        if not legal:
            return ("0-1" if side == 0 else "1-0", "mate") if in_check else ("1/2-1/2", "stalemate"), lowest
        position = " ".join(fen.split()[:4])
        seen[position] = seen.get(position, 0) + 1
        if seen[position] >= 3:
            return ("1/2-1/2", "repetition"), lowest
        if int(fen.split()[4]) >= 100:
            return ("1/2-1/2", "fifty moves"), lowest
        if bare_material(fen):
            return ("1/2-1/2", "insufficient material"), lowest
        if len(moves) >= MAX_PLIES:
            return ("1/2-1/2", "adjudicated at %d plies" % MAX_PLIES), lowest

        mover = players[side]
        loss = "0-1" if side == 0 else "1-0"
        move, why, used = mover.best_move(origin, moves, clocks, inc_ms, side)
        if move is None:
            return (loss, mover.name + ": " + why), lowest
        clocks[side] -= used
        if clocks[side] < 0:
            return (loss, mover.name + ": lost on time (%d ms over)" % -clocks[side]), lowest
        if mover is vela:
            lowest = min(lowest, clocks[side])
            use.used += used
            use.moves += 1
            use.given += inc_ms
        clocks[side] += inc_ms
        if move not in legal:
            return (loss, mover.name + ": illegal move " + move), lowest
        moves.append(move)


def chess960_start(vela_uci, number):
    """The FEN of a numbered Chess960 start, from the vela-cli beside the vela-uci."""
    cli = os.path.join(os.path.dirname(vela_uci) or ".", "vela-cli")
    return subprocess.run([cli, "fen", "--960", str(number)], capture_output=True, text=True, check=True).stdout.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vela", default="build/vela-uci")
    parser.add_argument("--opponent", default="/usr/games/stockfish")
    parser.add_argument("--opponent-protocol", choices=("uci", "xboard"), default="uci",
                        help="the protocol the opponent speaks (xboard: CECP, protocol 1 or 2)")
    parser.add_argument("--elo", type=int, default=1500, help="UCI_Elo for the opponent (0: full strength)")
    parser.add_argument("--games", type=int, default=20)
    parser.add_argument("--time", type=float, default=10.0, help="seconds per game")
    parser.add_argument("--inc", type=float, default=0.1, help="seconds added per move")
    parser.add_argument("--hash", type=int, default=16)
    parser.add_argument("--referee", default="/usr/games/stockfish", help="a stockfish, to judge positions")
    parser.add_argument("--first", type=int, default=0, help="number of the first game (picks its opening)")
    parser.add_argument("--openings", help="a file of openings, one line of coordinate moves each")
    parser.add_argument("--vela-option", action="append", default=[], metavar="NAME=VALUE",
                        help="a UCI option for Vela (may be repeated)")
    parser.add_argument("--opponent-option", action="append", default=[], metavar="NAME=VALUE",
                        help="a UCI option for the opponent, after the script's own (may be repeated); "
                             "for an xboard opponent, sent as \"option NAME=VALUE\"")
    parser.add_argument("--chess960", action="store_true", help="games from numbered Chess960 starts")
    args = parser.parse_args()
    xboard = args.opponent_protocol == "xboard"
    if xboard and args.elo:
        parser.error("--elo sets UCI_Elo, which an xboard opponent does not have: give --elo 0")
    if xboard and args.chess960:
        parser.error("--chess960 needs a UCI opponent")
    chess960 = [("UCI_Chess960", "true")] if args.chess960 else []
    openings = OPENINGS
    if args.openings:
        try:
            with open(args.openings, encoding="utf-8") as f:
                openings = [line.strip() for line in f if line.strip() and not line.startswith("#")]
        except OSError as error:
            parser.error("cannot read %s: %s" % (args.openings, error.strerror))
        if not openings:
            parser.error("%s has no opening" % args.openings)

    vela = UciPlayer([args.vela], "Vela")
    vela.handshake([("Hash", args.hash)] + chess960 + [tuple(o.split("=", 1)) for o in args.vela_option])
    other_options = [] if xboard else [("Hash", args.hash)] + chess960
    if "stockfish" in args.opponent and not xboard:
        other_options += [("Threads", 1)]
    if args.elo:
        other_options += [("UCI_LimitStrength", "true"), ("UCI_Elo", args.elo)]
    other_options += [tuple(o.split("=", 1)) for o in args.opponent_option]

    def start_opponent():
        if xboard:
            engine = XboardEngine(shlex.split(args.opponent), "opponent")
            engine.handshake(other_options, args.hash)
        else:
            engine = UciPlayer(shlex.split(args.opponent), "opponent")
            engine.handshake(other_options)
        return engine

    other = start_opponent()
    referee = Referee(args.referee, chess960)

    score = {"win": 0, "draw": 0, "loss": 0}
    faults = 0
    lowest_clock = int(args.time * 1000)
    uses = []
    for n in range(args.first, args.first + args.games):
        opening = openings[(n // 2) % len(openings)]
        start = "startpos"
        if args.chess960:
            # Starts spread over the numbering, the same one for both colours.
            number = (n // 2 * 337) % 960
            opening, start = "#%d" % number, "fen " + chess960_start(args.vela, number)
        vela_white = n % 2 == 0
        use = ClockUse()
        (result, reason), lowest = play_game(vela, other, referee, "" if args.chess960 else opening, vela_white,
                                             int(args.time * 1000), int(args.inc * 1000), use, start)
        uses.append(use)
        lowest_clock = min(lowest_clock, lowest)
        if result == "1/2-1/2":
            outcome = "draw"
        else:
            outcome = "win" if (result == "1-0") == vela_white else "loss"
        score[outcome] += 1
        if outcome == "loss" and reason.startswith("Vela:"):
            faults += 1
        print("game %2d  Vela %s  %-8s %-7s %s (%s)  lowest clock %d ms  used %d%% of %d ms, %d ms a move; "
              "left %d ms, opponent %d ms" % (
                  n + 1, "white" if vela_white else "black", opening, result, outcome, reason, lowest,
                  100 * use.used // max(use.given, 1), use.given, use.used // max(use.moves, 1), use.left[0],
                  use.left[1]), flush=True)
        if not vela.alive():
            print("Vela's process ended", flush=True)
            break
        hung = reason == other.name + ": no move (time)"
        if not other.alive() or hung:
            # The game is scored as the opponent's loss; the match goes on with a new process of it. One that
            # gave no move in time may still be searching and answers nothing more: it is ended first.
            print("the opponent's process %s: started again" % ("hung" if hung else "ended"), flush=True)
            if hung:
                other.close(timeout=1)
            other = start_opponent()

    points = score["win"] + score["draw"] / 2
    print("Vela %d wins, %d draws, %d losses: %.1f / %d against %s%s%s%s" % (
        score["win"], score["draw"], score["loss"], points, sum(score.values()), args.opponent,
        " at UCI_Elo %d" % args.elo if args.elo else "",
        " with %s" % ", ".join(args.opponent_option) if args.opponent_option else "",
        " (Vela with %s)" % ", ".join(args.vela_option) if args.vela_option else ""))
    print("losses on time, by an illegal move or by a crash: %d; Vela's lowest clock: %d ms" % (faults, lowest_clock))
    if uses:
        print("Vela's clock: used %.1f%% of the time given, %d ms a move; left at the end %d ms a game "
              "(opponent %d ms)" % (
                  100.0 * sum(u.used for u in uses) / max(sum(u.given for u in uses), 1),
                  sum(u.used for u in uses) // max(sum(u.moves for u in uses), 1),
                  sum(u.left[0] for u in uses) // len(uses), sum(u.left[1] for u in uses) // len(uses)))
    status = vela.close()
    print("Vela's exit status after quit: %s" % status)
    other.close()
    referee.engine.close()
    return 1 if faults or status != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
