#!/usr/bin/env bash
# Resident memory of the window program under a virtual display: after start-up, after a five-second search
# (SPACE), after DELETE, and after a second search and DELETE.
#   tools/windows_memory.sh [APP]     default: build/app/vela
set -uo pipefail
cd "$(dirname "$0")/.."
source tools/vela_under_xvfb.sh "${1:-build/app/vela}"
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
