#!/usr/bin/env bash
# Speed of two builds of vela-cli on the fixed benchmark, run in turns so that whatever else loads the machine
# weighs on both alike.
#   tools/bench_compare.sh OLD NEW [ROUNDS] [DEPTH]     defaults: 3 rounds, the bench's own depth
# Each round runs OLD, then NEW. Both must print the same node total (the search's signature), else the script
# stops. The best speed of each build is the figure to compare: a run can only be slowed by other load, never
# sped up. With VELA_CALLGRIND=1 it also counts each build's instructions once under valgrind (slow: use a small
# DEPTH, e.g. 6), which other load does not change at all.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 OLD NEW [ROUNDS] [DEPTH]" >&2
    exit 2
fi
old=$1 new=$2 rounds=${3:-3} depth=${4:-}
for exe in "$old" "$new"; do
    [ -x "$exe" ] || { echo "$0: $exe is not an executable" >&2; exit 2; }
done

# One run: prints "NODES NPS".
run() {
    "$1" bench $depth 2>/dev/null | awk '/^Nodes searched:/ { n = $3 } / nps$/ { s = $3 } END { print n, s }'
}

best_old=0 best_new=0 signature=""
for ((r = 1; r <= rounds; ++r)); do
    for which in old new; do
        exe=$old
        [ "$which" = new ] && exe=$new
        read -r nodes nps < <(run "$exe")
        if [ -z "$signature" ]; then signature=$nodes; fi
        if [ "$nodes" != "$signature" ]; then
            echo "$0: $which build searched $nodes nodes, the other $signature: the searches differ" >&2
            exit 1
        fi
        printf 'round %d %-3s %s nps\n' "$r" "$which" "$nps"
        if [ "$which" = old ] && [ "$nps" -gt "$best_old" ]; then best_old=$nps; fi
        if [ "$which" = new ] && [ "$nps" -gt "$best_new" ]; then best_new=$nps; fi
    done
done
echo "signature $signature nodes"
echo "best old $best_old nps, best new $best_new nps, ratio $(awk -v a="$best_new" -v b="$best_old" 'BEGIN { printf "%.3f", a / b }')"

if [ "${VELA_CALLGRIND:-0}" = 1 ]; then
    for which in old new; do
        exe=$old
        [ "$which" = new ] && exe=$new
        out=$(mktemp)
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$exe" bench $depth >/dev/null 2>"$out"
        printf '%-3s instructions %s\n' "$which" "$(awk '/Collected/ { print $4 }' "$out")"
        rm -f "$out"
    done
fi
