#!/usr/bin/env python3
"""vela-cli analyse measured: its speed, and how well its marks agree with a deeper search by a stronger engine.

    python3 tools/analyse_judge.py games --games 6 --out /tmp/games.pgn
        games of a weakened vela-uci against a weakened stockfish, so that both sides err; coordinate moves
    python3 tools/analyse_judge.py speed /tmp/games.pgn [--rounds N] [--no-single]
        the time of `vela-cli analyse` (default depth) of the first 80 plies of the first game that long: with
        one thread, and with every processor split both ways (positions in parallel, one search with threads),
        the two ways alternating for N rounds; the wall time, the processor time and the machine's load
    python3 tools/analyse_judge.py judge /tmp/games.pgn [--depth 18] [--jobs 4] [--details]
        every position searched by stockfish to the depth; its losses of expected score, by the formula Vela
        uses, against Vela's marks: the share of its blunders that Vela marks ? or ??, and the share of Vela's
        ?? that it calls good moves (a loss below the inaccuracy threshold)

VELA is the path of vela-cli (default build/vela-cli), VELA_UCI that of vela-uci; the judge is /usr/games/stockfish.
"""

import argparse
import math
import os
import re
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uci_tools import Engine, Referee, bare_material  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CLI = os.environ.get("VELA", os.path.join(ROOT, "build", "vela-cli"))
UCI = os.environ.get("VELA_UCI", os.path.join(ROOT, "build", "vela-uci"))
STOCKFISH = "/usr/games/stockfish"
OPENINGS = ["e2e4 e7e5", "d2d4 d7d5", "c2c4 e7e5", "e2e4 c7c5", "g1f3 d7d5", "e2e4 e7e6", "d2d4 g8f6", "e2e4 c7c6"]
INACCURACY, MISTAKE, BLUNDER = 0.05, 0.10, 0.15  # as search/game_analysis.h


def expected(kind, value):
    """Expected score of a UCI score ("cp"/"mate") for the side to move."""
    if kind == "mate":
        return 1.0 if value > 0 else 0.0
    return 1.0 / (1.0 + math.exp(-value / 271.6))


def play(args):
    referee = Referee(STOCKFISH)
    games = []
    for g in range(args.games):
        vela = Engine([UCI], "vela")
        vela.handshake([("UCI_LimitStrength", "true"), ("UCI_Elo", str(args.vela_elo))])
        other = Engine([STOCKFISH], "stockfish")
        other.handshake([("UCI_LimitStrength", "true"), ("UCI_Elo", str(args.stockfish_elo))])
        moves = OPENINGS[g % len(OPENINGS)].split()
        players = [vela, other] if g % 2 == 0 else [other, vela]
        result, seen = "*", {}
        while len(moves) < args.plies:
            legal, fen, in_check = referee.judge(moves)
            side = 0 if fen.split()[1] == "w" else 1
            if not legal:
                result = ("0-1" if side == 0 else "1-0") if in_check else "1/2-1/2"
                break
            key = " ".join(fen.split()[:4])
            seen[key] = seen.get(key, 0) + 1
            if seen[key] >= 3 or int(fen.split()[4]) >= 100 or bare_material(fen):
                result = "1/2-1/2"
                break
            p = players[side]
            p.send("position startpos moves " + " ".join(moves))
            p.send("go movetime %d" % args.movetime)
            lines = p.wait_for("bestmove", 30) or ["bestmove none"]
            move = lines[-1].split()[1]
            if move not in legal:
                raise RuntimeError("%s played %s" % (p.name, move))
            moves.append(move)
        vela.close()
        other.close()
        names = ("Vela", "Stockfish") if g % 2 == 0 else ("Stockfish", "Vela")
        text = " ".join(("%d. " % (i // 2 + 1) if i % 2 == 0 else "") + m for i, m in enumerate(moves))
        games.append('[White "%s"]\n[Black "%s"]\n[Result "%s"]\n\n%s %s\n' % (names[0], names[1], result, text, result))
        print("game %d: %d plies, %s" % (g + 1, len(moves), result), file=sys.stderr)
    with open(args.out, "w") as f:
        f.write("\n".join(games))


def coordinate_games(path):
    """The move lists of a file this script wrote (each game begins with its White tag)."""
    text = open(path).read()
    return [re.findall(r"\b[a-h][1-8][a-h][1-8][qrbn]?\b", block) for block in text.split('[White ')[1:]]


def vela_marks(path, number, comments=None):
    """{ply from 0: NAG} of game `number` analysed by vela-cli at its default setting; `comments`, when given,
    gets {ply from 0: the comment after the move}."""
    out = subprocess.run([CLI, "analyse", "--game", str(number), path], capture_output=True, text=True, check=True).stdout
    with tempfile.NamedTemporaryFile("w", suffix=".pgn", delete=False) as f:
        f.write(out)
    tree = subprocess.run([CLI, "pgn", "--tree", f.name], capture_output=True, text=True, check=True).stdout
    os.unlink(f.name)
    marks = {}
    for line in tree.splitlines():
        kind, where, _, value = (line.split("\t") + ["", "", "", ""])[:4]
        if kind == "nag" and "." not in where and value in ("$2", "$4", "$6"):
            marks[int(where) - 1] = int(value[1:])
        if kind == "comment" and "." not in where and where != "0" and comments is not None:
            comments[int(where) - 1] = value
    return marks


def judge_game(moves, depth, details=None):
    """Stockfish's loss of expected score for each move of the line; `details`, when given, gets its score and
    best move of each position."""
    sf = Engine([STOCKFISH], "judge")
    sf.handshake([("Hash", "64"), ("Threads", "1")])
    scores, best, raw = [], [], []
    for i in range(len(moves) + 1):
        sf.send("position startpos moves " + " ".join(moves[:i]) if i else "position startpos")
        sf.send("go depth %d" % depth)
        lines = sf.wait_for("bestmove", 600)
        score = ("cp", 0)
        for line in lines:
            m = re.search(r" score (cp|mate) (-?\d+)", line)
            if m:
                score = (m.group(1), int(m.group(2)))  # "mate 0": mated on the board
        scores.append(expected(*score))
        raw.append(score)
        best.append(lines[-1].split()[1])
    sf.close()
    if details is not None:
        details.extend(zip(raw, best))
    return [0.0 if best[i] == moves[i] else max(0.0, scores[i] - (1 - scores[i + 1])) for i in range(len(moves))]


def judge(args):
    games = coordinate_games(args.file)
    details = [[] for _ in games]
    comments = [{} for _ in games]
    with ThreadPoolExecutor(args.jobs) as pool:
        losses = list(pool.map(lambda k: judge_game(games[k], args.depth, details[k]), range(len(games))))
        marks = list(pool.map(lambda k: vela_marks(args.file, k + 1, comments[k]), range(len(games))))
    judge_blunders = marked = vela_blunders = called_good = plies = 0
    table = {}
    for loss, mark in zip(losses, marks):
        for i, l in enumerate(loss):
            plies += 1
            theirs = "??" if l >= BLUNDER else "?" if l >= MISTAKE else "?!" if l >= INACCURACY else "good"
            ours = {4: "??", 2: "?", 6: "?!"}.get(mark.get(i), "good")
            table[(theirs, ours)] = table.get((theirs, ours), 0) + 1
            if l >= BLUNDER:
                judge_blunders += 1
                marked += mark.get(i) in (2, 4)
            if mark.get(i) == 4:
                vela_blunders += 1
                called_good += l < INACCURACY
    print("%d games, %d moves; stockfish depth %d as the judge" % (len(games), plies, args.depth))
    print("rows: the judge's verdict, columns: Vela's")
    kinds = ["good", "?!", "?", "??"]
    print("%8s" % "" + "".join("%8s" % k for k in kinds))
    for t in kinds:
        print("%8s" % t + "".join("%8d" % table.get((t, o), 0) for o in kinds))
    print("judge's blunders marked ? or ?? by Vela: %d of %d (%.0f%%)" %
          (marked, judge_blunders, 100.0 * marked / max(1, judge_blunders)))
    print("Vela's ?? that the judge calls good moves: %d of %d (%.0f%%)" %
          (called_good, vela_blunders, 100.0 * called_good / max(1, vela_blunders)))
    if args.details:
        # Each disagreement: the judge's score (for the side to move) and best move before the move and its score
        # after it, against Vela's comment after the move and the one before it.
        for g, (loss, mark) in enumerate(zip(losses, marks)):
            for i, l in enumerate(loss):
                if (mark.get(i) == 4 and l < INACCURACY) or (l >= BLUNDER and mark.get(i) not in (2, 4)):
                    (before, best), (after, _) = details[g][i], details[g][i + 1]
                    print("game %d ply %d %s: judge %.2f, %s %d (best %s) then %s %d; Vela: {%s} then {%s}" %
                          (g + 1, i + 1, games[g][i], l, before[0], before[1], best, after[0], after[1],
                           comments[g].get(i - 1, ""), comments[g].get(i, "")))


def speed(args):
    game = next((g for g in coordinate_games(args.file) if len(g) >= 80), None)
    if not game:
        sys.exit("no game of 80 plies in the file")
    with tempfile.NamedTemporaryFile("w", suffix=".pgn", delete=False) as f:
        f.write("\n" + " ".join(("%d. " % (i // 2 + 1) if i % 2 == 0 else "") + m for i, m in enumerate(game[:80])) + " *\n")
    n = os.cpu_count()
    runs = [("positions in parallel, %d workers of 1 thread" % n, [], {"VELA_ANALYSE_SPLIT": "positions"}),
            ("one search after another, %d threads" % n, [], {"VELA_ANALYSE_SPLIT": "threads"})]
    if not args.no_single:
        runs.insert(0, ("1 thread", ["--threads", "1"], {}))
    # The two ways alternate, so that a change in the machine's load falls on both alike.
    for r in range(args.rounds):
        for name, extra, env in runs if r == 0 else runs[-2:]:
            load = os.getloadavg()[0]
            before = os.times()
            start = time.monotonic()
            subprocess.run([CLI, "analyse"] + extra + [f.name], check=True, stdout=subprocess.DEVNULL,
                           env=dict(os.environ, **env))
            after = os.times()
            cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
            print("%-48s %6.1f s, %7.1f s of processor time (load %.0f at the start)" %
                  (name, time.monotonic() - start, cpu, load), flush=True)
    os.unlink(f.name)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    g = sub.add_parser("games")
    g.add_argument("--games", type=int, default=6)
    g.add_argument("--plies", type=int, default=160)
    g.add_argument("--movetime", type=int, default=100)
    g.add_argument("--vela-elo", type=int, default=1500)
    g.add_argument("--stockfish-elo", type=int, default=1500)
    g.add_argument("--out", required=True)
    s = sub.add_parser("speed")
    s.add_argument("file")
    s.add_argument("--rounds", type=int, default=1)
    s.add_argument("--no-single", action="store_true", help="without the run on one thread")
    j = sub.add_parser("judge")
    j.add_argument("file")
    j.add_argument("--depth", type=int, default=18)
    j.add_argument("--jobs", type=int, default=4)
    j.add_argument("--details", action="store_true", help="every ?? the judge calls good, and every blunder of "
                   "the judge's that Vela does not mark ? or ??")
    args = parser.parse_args()
    {"games": play, "speed": speed, "judge": judge}[args.command](args)


if __name__ == "__main__":
    main()
