#!/usr/bin/env bash
# Chess960 perft of vela-cli against another engine that speaks UCI with UCI_Chess960 and "go perft" (Debian's
# stockfish), on the positions of tests/data/perft960.epd, at one depth.
#   tools/chess960_perft.sh [DEPTH] [VELA_CLI] [ENGINE]    defaults: 6, build/vela-cli, /usr/games/stockfish
# Prints one line per position: the two counts, vela-cli's time, and "ok" or "DIFFERS"; exits 1 when any
# count differs. With DEPTH 0 it writes the rows of the table instead: the start positions at depth 5 and
# the middle-game ones at depths 4 and 5, counted by the other engine (the table the tests read).
set -euo pipefail
cd "$(dirname "$0")/.."
depth=${1:-6} vela=${2:-build/vela-cli} engine=${3:-/usr/games/stockfish}
for exe in "$vela" "$engine"; do
    [ -x "$exe" ] || { echo "$0: $exe is not an executable" >&2; exit 2; }
done

engine_perft() {  # FEN DEPTH
    printf 'setoption name UCI_Chess960 value true\nposition fen %s\ngo perft %d\nquit\n' "$1" "$2" |
        "$engine" 2>/dev/null | sed -n 's/^Nodes searched: *//p'
}

# The start positions by number, then middle-game positions with rights whose kings or rooks stand on the
# castling squares (a king on its target, a king and rook that trade squares, a rook that shields the king's
# target, inner rooks, a standard-looking king with a Chess960 rook).
starts=(0 1 2 42 100 123 200 271 314 400 455 500 518 600 666 700 759 800 850 900 930 950 959)
middle=(
    "rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1"
    "4k3/8/8/8/8/8/8/r1RK4 w C - 0 1"
    "1k6/8/8/8/8/8/8/5KRR w G - 0 1"
    "r5kr/8/8/8/8/8/8/R5KR w KQkq - 0 1"
    "4k3/8/8/8/8/8/8/1R2K2R w KQ - 0 1"
    "r3k1rq/pppb1ppp/2n1pn2/3p4/3P4/2N1PN2/PPPB1PPP/R3K1RQ w KQkq - 0 1"
    "1rk1r3/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/1RK1R3 b BEbe - 0 1"
    "qr3bkr/pp1b1ppp/2np1n2/2p1p3/2P1P3/2NP1N2/PP1B1PPP/QR3BKR w BHbh - 0 1"
    "2rkr3/pp1ppppp/8/2p5/8/8/PPPPPP1P/2RKR3 w CEce - 0 1"
    "rkr5/pp6/8/8/8/8/6PP/5RKR w FHac - 0 1"
    "1r2k1r1/p6p/8/8/8/8/P6P/1R2K1R1 w GBgb - 0 1"
    "r3kr2/pp3ppp/8/8/8/8/PP3PPP/2RK3R b CHaf - 0 1"
    "1r3k1r/pp3ppp/8/8/3b4/8/PP3PPP/1R3K1R w BHbh - 0 1"
    "r1k2r2/ppp3pp/8/8/8/8/PPP3PP/R1K2R2 w AFaf - 0 1"
)
fens=()
for n in "${starts[@]}"; do fens+=("$("$vela" fen --960 "$n")"); done
fens+=("${middle[@]}")

if [ "$depth" = 0 ]; then
    for i in "${!fens[@]}"; do
        fen=${fens[$i]}
        if [ "$i" -lt "${#starts[@]}" ]; then
            echo "$fen ;D5 $(engine_perft "$fen" 5)"
        else
            echo "$fen ;D4 $(engine_perft "$fen" 4) ;D5 $(engine_perft "$fen" 5)"
        fi
    done
    exit 0
fi

status=0
for fen in "${fens[@]}"; do
    expected=$(engine_perft "$fen" "$depth")
    start=$(date +%s.%N)
    # shellcheck disable=SC2086  # the FEN is given as words
    got=$("$vela" perft "$depth" $fen 2>/dev/null | sed -n 's/^Nodes searched: *//p')
    took=$(echo "$(date +%s.%N) - $start" | bc)
    verdict=ok
    [ "$got" = "$expected" ] || { verdict=DIFFERS; status=1; }
    printf '%12s %12s %7.2f s  %-7s %s\n' "$expected" "$got" "$took" "$verdict" "$fen"
done
exit $status
