#!/usr/bin/env python3
"""The score and Elo difference, with its 95 % interval, of the games in uci_match.py outputs.

    python3 tools/match_elo.py build/gnu_*.txt      # several runs side by side, counted together

Each "game" line counts once; the interval comes from the spread of the game results (wins, draws, losses).
"""

import math
import sys


def elo(score):
    score = min(max(score, 1e-6), 1 - 1e-6)
    return -400 * math.log10(1 / score - 1)


def interval(wins, draws, losses):
    """(Elo, low, high) at 95 %; the ends are infinite when the score interval reaches 0 or 1."""
    n = wins + draws + losses
    p = (wins + draws / 2) / n
    variance = (wins * (1 - p) ** 2 + draws * (0.5 - p) ** 2 + losses * p ** 2) / n
    margin = 1.96 * math.sqrt(variance / n)
    low = elo(p - margin) if p - margin > 0 else -math.inf
    high = elo(p + margin) if p + margin < 1 else math.inf
    return elo(p), low, high


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    count = {"win": 0, "draw": 0, "loss": 0}
    reasons = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                for line in f:
                    if not line.startswith("game "):
                        continue
                    outcome = next((w for w in ("win", "draw", "loss") if " %s (" % w in line), None)
                    if outcome:
                        count[outcome] += 1
                        reason = line.split(" %s (" % outcome, 1)[1].rsplit(")  lowest clock", 1)[0]
                        reasons[reason] = reasons.get(reason, 0) + 1
        except OSError as error:
            print("match_elo: cannot read %s: %s" % (path, error.strerror), file=sys.stderr)
            return 1
    n = sum(count.values())
    if n == 0:
        print("match_elo: no games", file=sys.stderr)
        return 1
    value, low, high = interval(count["win"], count["draw"], count["loss"])
    print("%d games: %d wins, %d draws, %d losses, %.1f %%" % (
        n, count["win"], count["draw"], count["loss"], 100 * (count["win"] + count["draw"] / 2) / n))
    print("Elo %+.0f [%+.0f, %+.0f] (95 %%)" % (value, low, high))
    print("endings: " + ", ".join("%s %d" % (r, k) for r, k in sorted(reasons.items(), key=lambda x: -x[1])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
