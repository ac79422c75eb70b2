#!/usr/bin/env bash
# Resident memory of the window program under a virtual display: after start-up, after a five-second search
# (SPACE), after DELETE, and after a second search and DELETE.
#   tools/windows_memory.sh [APP]     default: build/app/vela
set -uo pipefail
cd "$(dirname "$0")/.."
app=$(realpath "${1:-build/app/vela}")
work=$(mktemp -d)
xvfb_pid="" vela_pid=""
trap 'kill $vela_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") GSETTINGS_BACKEND=memory LP_NUM_THREADS=2
export XDG_DATA_HOME="$work/data"  # the archive of games stays in the work folder

(cd "$(dirname "$app")" && exec "$app") >/dev/null 2>&1 &
vela_pid=$!
board=""
for _ in $(seq 100); do
    board=$(xdotool search --onlyvisible --name '^Vela \[' 2>/dev/null | head -1)
    [ -n "$board" ] && break
    sleep 0.1
done
[ -n "$board" ] || { echo "$0: no board window" >&2; exit 1; }
sleep 2  # the first drawing
resident() { awk '/^VmRSS/ { print $2 " kB" }' "/proc/$vela_pid/status"; }
keys() { xdotool windowfocus --sync "$board" 2>/dev/null; xdotool key --delay 20 "$@"; }

echo "after start-up: $(resident)"
keys space; sleep 7
echo "after a search: $(resident)"
keys Delete; sleep 2
echo "after DELETE: $(resident)"
keys space; sleep 7
keys Delete; sleep 2
echo "after a second search and DELETE: $(resident)"
