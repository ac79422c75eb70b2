#!/usr/bin/env bash
# Soak run of the windows: random keys, clicks, resizes and inspector closes sent to Vela under a virtual
# display, then a check that it still answers and ends cleanly.
#   tools/soak_windows.sh [APP] [EVENTS] [SEED]     defaults: build/app/vela 3000 1
# build/app/vela is what ./run.sh and ./test.sh build; give another build's program to soak that one.
# SPACE (a five-second search) is one event in 300, so a run stays within a few minutes. ESC, F5, F6 and
# closing a main window end the program or open a dialog, so they are left out (closing the board window
# ends the run).
set -uo pipefail
cd "$(dirname "$0")/.."
app=$(realpath -m "${1:-build/app/vela}")
[ -x "$app" ] || { echo "soak_windows.sh: no program at $app: build it first (./run.sh or ./test.sh)" >&2; exit 2; }
events=${2:-3000}
RANDOM=${3:-1}
work=$(mktemp -d)
trap 'kill $vela_pid $wm_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

vela_pid="" wm_pid="" xvfb_pid=""
# Closing a window the way a window manager's close button does: WM_DELETE_WINDOW.
cat > "$work/x_close.cpp" <<'CPP'
#include <X11/Xlib.h>
#include <cstdlib>
int main(int argc, char** argv) {
    Display* d = argc == 2 ? XOpenDisplay(nullptr) : nullptr;
    if (!d) return 1;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(std::strtoul(argv[1], nullptr, 0));
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    const Status sent = XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(d);
    return sent ? 0 : 1;
}
CPP
g++ -O1 -o "$work/x_close" "$work/x_close.cpp" -lX11 || exit 1
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
export XDG_DATA_HOME="$work/data"  # the archive of games stays in the work folder
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
openbox > /dev/null 2>&1 &
wm_pid=$!
sleep 0.5

(cd "$(dirname "$app")" && exec "$app") > "$work/vela.out" 2> "$work/vela.err" &
vela_pid=$!
board=""
for _ in $(seq 100); do
    board=$(xdotool search --all --onlyvisible --pid $vela_pid --name '^Vela \[' 2>/dev/null | head -1)
    [ -n "$board" ] && break
    sleep 0.1
done
[ -n "$board" ] || { echo "no board window appeared"; cat "$work/vela.err"; exit 1; }
sleep 0.5
# Every window there now is a main one (or Allegro's hidden leader); any later one is the inspector.
main_windows=" $(xdotool search --pid $vela_pid --name '.' 2>/dev/null | tr '\n' ' ') "
close_inspectors() {
    local w closed=0
    for w in $(xdotool search --pid $vela_pid --name '.' 2>/dev/null); do
        [[ "$main_windows" == *" $w "* ]] && continue
        name=$(xdotool getwindowname "$w" 2>/dev/null)
        case "$name" in Vela|"Vela ["*|"Vela - Iterations"|vela|"") continue ;; esac
        echo "closing $w: $name" >> "$work/closed.log"
        "$work/x_close" "$w" 2>/dev/null && closed=$((closed + 1))
    done
    echo $closed
}

keys=(Left Right Up Down Return Return BackSpace Tab Home Delete comma period F1 F2 F3 F4 F7 n p a z)
inspector_closes=0 clicks=0 resizes=0 presses=0 searches=0
started=$(date +%s)
for ((i = 0; i < events; i++)); do
    if ! kill -0 $vela_pid 2>/dev/null; then
        echo "Vela ended after $i events; the last windows closed:"
        tail -n 3 "$work/closed.log" 2>/dev/null
        echo "and the last events:"
        tail -n 8 "$work/events.log"
        break
    fi
    choice=$((RANDOM % 300))
    echo "$i: $choice" >> "$work/events.log"
    if [ $choice -eq 0 ]; then
        xdotool windowactivate --sync "$board" key space 2>/dev/null; searches=$((searches + 1))
    elif [ $choice -lt 170 ]; then
        key=${keys[RANDOM % ${#keys[@]}]}
        echo "key $key" >> "$work/events.log"
        xdotool windowactivate "$board" key "$key" 2>/dev/null; presses=$((presses + 1))
    elif [ $choice -lt 260 ]; then
        # Raised first, so that the click lands on the board and not on another window; a point of a board
        # grown past the screen edge is skipped, as the pointer would stop on whatever lies at the edge.
        xdotool windowactivate --sync "$board" 2>/dev/null
        eval "$(xdotool getwindowgeometry --shell "$board" 2>/dev/null)"
        px=$((RANDOM % WIDTH)) py=$((RANDOM % HEIGHT))
        if [ $((X + px)) -lt 1280 ] && [ $((Y + py)) -lt 1024 ] && [ $((X + px)) -ge 0 ] && [ $((Y + py)) -ge 0 ]; then
            xdotool mousemove --window "$board" $px $py click $((RANDOM % 3 + 1)) 2>/dev/null
            clicks=$((clicks + 1))
        fi
    elif [ $choice -lt 285 ]; then
        size=$((200 + RANDOM % 700))
        xdotool windowsize "$board" $size $((size - 50 + RANDOM % 100)) 2>/dev/null; resizes=$((resizes + 1))
    else
        inspector_closes=$((inspector_closes + $(close_inspectors)))
    fi
done
elapsed=$(($(date +%s) - started))

# Still responsive: after DELETE (a new game) and SPACE the engine's move must show in the board window's
# title within 30 s, and closing the board window must end the program with status 0.
responsive=no
if kill -0 $vela_pid 2>/dev/null; then
    close_inspectors > /dev/null
    xdotool windowactivate --sync "$board" key Delete 2>/dev/null
    sleep 1
    xdotool windowactivate --sync "$board" key space 2>/dev/null
    for _ in $(seq 300); do
        title=$(xdotool getwindowname "$board" 2>/dev/null)
        [[ "$title" == "Vela [ Black to play"* ]] && responsive=yes && break
        sleep 0.1
    done
    [ $responsive = yes ] || echo "board title at the end: $title"
    "$work/x_close" "$board" 2>/dev/null
fi
status=dead
for _ in $(seq 100); do kill -0 $vela_pid 2>/dev/null || break; sleep 0.1; done
if ! kill -0 $vela_pid 2>/dev/null; then wait $vela_pid; status=$?; else status="still running"; fi

echo "$events events in ${elapsed}s: $presses keys, $searches searches, $clicks clicks, $resizes resizes," \
     "$inspector_closes inspector closes; responsive at the end: $responsive; exit status: $status"
if [ -s "$work/vela.err" ]; then echo "standard error:"; tail -n 20 "$work/vela.err"; fi
[ "$responsive" = yes ] && [ "$status" = 0 ]
