#!/usr/bin/env bash
# The window program while its engine thinks, under a virtual display:
#   - how long M (move now) takes from the key to the move announced on standard output and to the move shown
#     in the board window's pixels, over ROUNDS searches (and BACKSPACE to its take-back, for what the keys and
#     the reading of the window cost by themselves),
#   - how long SPACE takes to the move at the default 5 s a move,
#   - the processor time of each thread during one 5 s search (the event loop is the process's first thread),
#   - the resident memory before the first search and after it (the engine's copy of the Game is made then).
#   tools/bench_engine_thread.sh BUILD_DIR [ROUNDS]
set -uo pipefail
BUILD=$(cd "$1" && pwd) ROUNDS=${2:-10}
work=$(mktemp -d /tmp/vela-bench.XXXXXX)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2> /dev/null; wait "${pids[i]}" 2> /dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9> "$work/display" > /dev/null 2>&1 &
pids+=($!)
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")" GSETTINGS_BACKEND=memory LP_NUM_THREADS=2 NO_AT_BRIDGE=1
export XDG_DATA_HOME="$work/data"  # the archive of games stays in the work folder
mkdir -p "$work/run" && ln -s "$BUILD/app/gfx" "$work/run/gfx"
(cd "$work/run" && exec "$BUILD/app/vela" > "$work/out.txt" 2> /dev/null) &
vela=$!
pids+=($vela)
until B=$(xdotool search --onlyvisible --name '^Vela \[' 2> /dev/null | head -1) && [ -n "$B" ]; do sleep 0.05; done
now_ms() { echo $(($(date +%s%N) / 1000000)); }
side() { xdotool getwindowname "$B" | grep -oE '(White|Black) to play'; }
key() { xdotool windowfocus --sync "$B"; xdotool key "$1"; }
# Waits until the side to move is no longer $1; prints the milliseconds since $2.
wait_move() {
    while [ "$(side)" = "$1" ]; do sleep 0.002; done
    echo $(($(now_ms) - $2))
}
board() { "$BUILD/tests/app/x_probe" board "$B"; }
# Waits until the board window no longer shows $1; prints the milliseconds since $2.
wait_board() {
    while [ "$(board)" = "$1" ]; do :; done
    echo $(($(now_ms) - $2))
}
reports() { grep -cE '^\[ *[0-9]+\] ' "$work/out.txt"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$vela/status"; }
process_ticks() { awk '{print $14 + $15}' "/proc/$vela/stat"; }
cpu_ticks() {  # thread id and user + system ticks of every thread of vela
    local t
    for t in /proc/$vela/task/*; do echo "${t##*/} $(awk '{print $14 + $15}' "$t/stat")"; done
}

rss_before=$(rss_kb)
echo "Resident memory before the first search: $rss_before kB"

# SPACE at 5 s a move, with the processor time of each thread over the search.
s=$(side)
xdotool windowfocus --sync "$B"
before=$(cpu_ticks); process_before=$(process_ticks)
t0=$(now_ms)
xdotool key space
space_ms=$(wait_move "$s" "$t0")
after=$(cpu_ticks); process_after=$(process_ticks)
hz=$(getconf CLK_TCK)
echo "SPACE to the move at 5 s a move: $space_ms ms"
echo "Resident memory after it: $(rss_kb) kB ($(($(rss_kb) - rss_before)) kB more)"
echo "Processor time during that search, by thread (the event loop is thread $vela):"
join <(echo "$before" | sort) <(echo "$after" | sort) |
    awk -v hz="$hz" -v ms="$space_ms" -v main="$vela" '{
        d = ($3 - $2) * 1000 / hz
        printf "  thread %s%s: %d ms of %d ms (%.1f%%)\n", $1, ($1 == main ? " (event loop)" : ""), d, ms, 100 * d / ms
        live += d }
        END {
        gone = (pa - pb) * 1000 / hz - live
        printf "  threads ended since (the engine thread): %d ms (%.1f%%)\n", gone, 100 * gone / ms }' \
        pa="$process_after" pb="$process_before"

# M after the first report line of each search.
total=0 worst=0
for ((i = 0; i < ROUNDS; i++)); do
    n=$(reports)
    key space
    while [ "$(reports)" -le "$n" ]; do sleep 0.005; done
    sleep 0.3
    shown=$(board)
    xdotool windowfocus --sync "$B"
    a=$(($(grep -c '^ --> ' "$work/out.txt") + 1))
    t0=$(now_ms)
    xdotool key m
    while [ "$(grep -c '^ --> ' "$work/out.txt")" -lt $a ]; do sleep 0.002; done
    printed=$(($(now_ms) - t0)); ptotal=$((${ptotal:-0} + printed))
    ms=$(wait_board "$shown" "$t0")
    total=$((total + ms)); [ "$ms" -gt "$worst" ] && worst=$ms
done
# The same measure of a key that needs no search, for what xdotool and the title's round trip cost by themselves.
base=0
for ((i = 0; i < ROUNDS; i++)); do
    shown=$(board)
    xdotool windowfocus --sync "$B"
    t0=$(now_ms)
    xdotool key BackSpace
    base=$((base + $(wait_board "$shown" "$t0")))
done
echo "BACKSPACE to the take-back on the board (no search) over $ROUNDS: mean $((base / ROUNDS)) ms"
echo "M to the move announced on standard output: mean $((ptotal / ROUNDS)) ms"
echo "M to the move on the board over $ROUNDS searches: mean $((total / ROUNDS)) ms, worst $worst ms" \
     "(xdotool and the reading of the window included)"
