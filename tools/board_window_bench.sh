#!/usr/bin/env bash
# The board window's costs under a virtual display: CPU while idle and while a piece is selected (the blinking
# redraws the selected square alone, five times a second) at the default size and at 900 pixels, the CPU time of one full redraw of all windows at the
# default size and with a 900-pixel board, and the resident memory after start-up.
#   tools/board_window_bench.sh [APP]     default: build/app/vela
set -uo pipefail
cd "$(dirname "$0")/.."
source tools/vela_under_xvfb.sh "${1:-build/app/vela}"
sleep 2
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$vela_pid/stat"; }
# cpu_share SECONDS: the program's CPU use over that time, in per cent of one core
cpu_share() {
    local before after
    before=$(cpu_ticks); sleep "$1"; after=$(cpu_ticks)
    awk -v t=$((after - before)) -v s="$1" -v hz="$ticks_per_second" 'BEGIN { printf "%.1f%%", 100 * t / hz / s }'
}
keys() { xdotool windowfocus --sync "$board" 2>/dev/null; xdotool key --delay "$@"; }
# redraw_ms COUNT: CPU milliseconds per full redraw, from COUNT cursor moves 40 ms apart (each redraws all windows)
redraw_ms() {
    local before after i list=()
    for ((i = 0; i < $1; i++)); do [ $((i % 2)) -eq 0 ] && list+=(Left) || list+=(Right); done
    before=$(cpu_ticks)
    keys 40 "${list[@]}"
    sleep 0.5
    after=$(cpu_ticks)
    awk -v t=$((after - before)) -v n="$1" -v hz="$ticks_per_second" 'BEGIN { printf "%.2f ms", 1000 * t / hz / n }'
}

echo "resident memory after start-up: $(awk '/^VmRSS/ { print $2 " kB" }' "/proc/$vela_pid/status")"
echo "CPU while idle (10 s): $(cpu_share 10)"
xdotool mousemove --window "$surface" 241 341 click 1  # e2 selected: it blinks
echo "CPU while a piece is selected (10 s): $(cpu_share 10)"
xdotool mousemove --window "$surface" 241 341 click 1
sleep 0.5
echo "one full redraw at 432 pixels: $(redraw_ms 200)"
xdotool windowsize "$board" 900 $((900 + menu_h))
sleep 1.5
echo "one full redraw at 900 pixels: $(redraw_ms 200)"
# e2 of the 900-pixel board: margins of 33 pixels, squares of 104
xdotool mousemove --window "$surface" 501 709 click 1
echo "CPU while a piece is selected at 900 pixels (10 s): $(cpu_share 10)"
