#!/bin/bash
# What each part of the Strong search gives: for each part named, a match of the full style against the style
# with that part switched off (build/vela-strong-uci, option Disable), all parts side by side, each on its own
# core. Then one line a part: its games and the Elo the part is worth, with its 95 % interval.
#
#   tools/strong_parts.sh [--games N] [--time S] [--inc S] [--openings FILE] PART...
#   tools/strong_parts.sh --games 200 --time 4 --inc 0.04 aspiration reductions lmp futility rfp nullmove \
#       see checkext iir equalcut
#
# The part names are those of the Disable option (search/strong/strong_search.cpp strong_feature_names). The
# games go to build/parts/part_NAME.txt (tools/uci_match.py's lines), which tools/match_elo.py reads again.
set -euo pipefail
cd "$(dirname "$0")/.."
games=200 time=4 inc=0.04 openings=build/openings.txt
while [ $# -gt 0 ]; do
    case "$1" in
        --games) games=$2; shift 2 ;;
        --time) time=$2; shift 2 ;;
        --inc) inc=$2; shift 2 ;;
        --openings) openings=$2; shift 2 ;;
        --*) echo "usage: tools/strong_parts.sh [--games N] [--time S] [--inc S] [--openings FILE] PART..." >&2; exit 2 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "tools/strong_parts.sh: name at least one part" >&2; exit 2; }
[ -f "$openings" ] || { echo "tools/strong_parts.sh: no openings file $openings (tools/make_openings.py)" >&2; exit 2; }
engine=$PWD/build/vela-strong-uci
openings=$(realpath "$openings")
mkdir -p build/parts
for part in "$@"; do
    (cd tools && python3 uci_match.py --vela "$engine" --opponent "$engine" --opponent-option "Disable=$part" \
        --elo 0 --games "$games" --first 0 --time "$time" --inc "$inc" --openings "$openings") \
        > "build/parts/part_$part.txt" 2>&1 &
done
wait
for part in "$@"; do
    printf '%-14s %s\n' "$part" "$(python3 tools/match_elo.py "build/parts/part_$part.txt" | sed -n 1,2p | tr '\n' ' ')"
done
