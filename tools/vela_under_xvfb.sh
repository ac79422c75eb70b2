# Shared by the window benchmarks: starts an Xvfb of its own and the window program in it, with the archive of
# games kept in a work folder, and finds the board window. Sets `work`, `vela_pid`, `xvfb_pid`, `board`, `surface`
# and `menu_h`;
# everything it started is ended and the work folder removed when the calling script exits.
#   source tools/vela_under_xvfb.sh APP
app=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid="" vela_pid=""
trap 'kill $vela_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") GSETTINGS_BACKEND=memory LP_NUM_THREADS=2
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"  # the archive and the settings stay in the work folder

(cd "$(dirname "$app")" && exec "$app") >/dev/null 2>&1 &
vela_pid=$!
board=""
for _ in $(seq 100); do
    board=$(xdotool search --onlyvisible --name '^Vela \[' 2>/dev/null | head -1)
    [ -n "$board" ] && break
    sleep 0.1
done
[ -n "$board" ] || { echo "$0: no board window" >&2; exit 1; }
# The board window holds a menu bar over the surface the board is drawn on (`surface`, `menu_h` pixels lower).
surface=$(xwininfo -tree -id "$board" | awk '/\("vela" "vela"\)/ { print $1; exit }')
[ -n "$surface" ] || surface=$board
menu_h=$(( $(xwininfo -id "$surface" | awk '/Absolute upper-left Y/ {print $NF}') - $(xwininfo -id "$board" | awk '/Absolute upper-left Y/ {print $NF}') ))
