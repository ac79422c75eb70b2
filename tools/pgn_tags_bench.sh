#!/usr/bin/env bash
# How the time to read one PGN game grows with its number of distinct tags: a game of N tags for each N given
# (default 10,000, 40,000 and 160,000), read by `vela-cli pgn --list` of each build named. Linear reading takes
# about four times as long for four times the tags; quadratic reading sixteen times.
#   tools/pgn_tags_bench.sh [VELA_CLI...] [-- N...]     default: build/vela-cli
# Each time is the best of three runs, as other load on the machine can only slow a run.
set -euo pipefail
cd "$(dirname "$0")/.."
exes=() counts=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do exes+=("$1"); shift; done
[ $# -gt 0 ] && shift
counts=("$@")
[ ${#exes[@]} -gt 0 ] || exes=(build/vela-cli)
[ ${#counts[@]} -gt 0 ] || counts=(10000 40000 160000)
for exe in "${exes[@]}"; do
    [ -x "$exe" ] || { echo "$0: $exe is not an executable" >&2; exit 2; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

seconds_of() {  # EXE FILE: the best of three wall-clock times of reading the file, in seconds
    local best="" start end t
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        "$1" pgn --list "$2" > /dev/null
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}

for n in "${counts[@]}"; do
    awk -v n="$n" 'BEGIN { for (i = 1; i <= n; ++i) printf "[Tag%d \"value %d\"]\n", i, i; print ""; print "1. e4 e5 *" }' \
        > "$dir/tags_$n.pgn"
done
for exe in "${exes[@]}"; do
    previous=""
    for n in "${counts[@]}"; do
        t=$(seconds_of "$exe" "$dir/tags_$n.pgn")
        growth=""
        [ -n "$previous" ] && growth=$(awk -v a="$t" -v b="$previous" 'BEGIN { if (b > 0) printf " (x%.1f)", a / b }')
        printf '%s: %7d tags %8.3f s%s\n' "$exe" "$n" "$t" "$growth"
        previous=$t
    done
done
