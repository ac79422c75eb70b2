#!/usr/bin/env bash
# End-to-end tests of the window program: each scenario starts its own virtual display and `vela` in a fresh
# folder, plays it with xdotool as a player would, reads window titles, standard output and the pixels of single
# windows, and ends everything it started.
#   gui_test.sh VELA X_PROBE SCENARIO
# With VELA_GUI_SHOTS set to a folder, the photographs taken on the way are kept there as PNG files.
set -uo pipefail

VELA=$1 PROBE=$2 SCENARIO=$3
GFX_DIR="$(dirname "$VELA")/gfx"
BOOK=/usr/share/games/gnuchess/book.bin
# How long a wait for what should come soon may take before the scenario fails: generous, since CI runs the
# window tests beside the sanitizer builds and the fuzz targets, where a start can take over 15 s.
WAIT_SECONDS=30

work=$(mktemp -d /tmp/vela-gui.XXXXXX)
pids=()  # started here, oldest first
vela_pid=""
VELA_RUNNER=()  # a program that runs vela, such as faketime
VELA_OUT=out  # vela's standard output goes to $work/$VELA_OUT.txt
OTHER_WINDOWS=""  # ids of another vela's windows, which window() passes over
mounts=()  # file systems mounted here, unmounted at the end

cleanup() {
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill -TERM "$pid" 2> /dev/null || continue
        for _ in $(seq 40); do kill -0 "$pid" 2> /dev/null || break; sleep 0.05; done
        kill -KILL "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" 2> /dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL [$SCENARIO]: $*" >&2
    # With VELA_GUI_SHOTS, the windows as the failure left them.
    [ -n "${B:-}" ] && shot "$B" failed-board 2> /dev/null
    [ -n "${R:-}" ] && shot "$R" failed-record 2> /dev/null
    if [ -s "$work/err.txt" ]; then echo "--- vela's standard error:" >&2; head -20 "$work/err.txt" >&2; fi
    # Whether vela still ran, and which windows the display had: a start that timed out says why.
    if [ -n "${vela_pid:-}" ]; then
        if kill -0 "$vela_pid" 2> /dev/null; then echo "--- vela still runs" >&2; else echo "--- vela has ended" >&2; fi
    fi
    if [ -n "${DISPLAY:-}" ]; then
        echo "--- visible windows:" >&2
        local id
        for id in $(xdotool search --onlyvisible --name '.' 2> /dev/null | head -20); do
            echo "    $id $(xdotool getwindowname "$id" 2> /dev/null)" >&2
        done
    fi
    local current
    for current in "${XDG_DATA_HOME:-/nonexistent}"/vela/current-*.pgn; do
        [ -s "$current" ] && { echo "--- $current:" >&2; cat "$current" >&2; }
    done
    exit 1
}

# wait_until DESCRIPTION COMMAND...: polls COMMAND until it succeeds, for at most WAIT_SECONDS.
wait_until() {
    local what=$1; shift
    local deadline=$((SECONDS + WAIT_SECONDS))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || fail "timed out waiting for $what"
        sleep 0.05
    done
}

start_display() {  # start_display WIDTHxHEIGHT
    local dfile="$work/display"
    : > "$dfile"
    Xvfb -displayfd 9 -screen 0 "$1x24" -nolisten tcp -noreset 9> "$dfile" > /dev/null 2>&1 &
    pids+=($!)
    wait_until "the virtual display" test -s "$dfile"
    export DISPLAY=":$(head -1 "$dfile")" GSETTINGS_BACKEND=memory LP_NUM_THREADS=2 NO_AT_BRIDGE=1
    # The archive of games goes to the test's own folder, never to the real home.
    export XDG_DATA_HOME="$work/data"
    # The settings too.
    export XDG_CONFIG_HOME="$work/config"
}

# A window manager for the scenarios that need one: frames, focus given to new windows, real close requests.
start_window_manager() {
    openbox --sm-disable > /dev/null 2>&1 &
    pids+=($!)
    wait_until "the window manager" wm_runs
}
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; }

# ---- Windows ----

window() {  # the id of the visible window whose whole title matches the regular expression, or nothing
    xdotool search --onlyvisible --name "$1" 2> /dev/null | grep -vxF -f <(printf '%s\n' $OTHER_WINDOWS) | head -1
}
# The board window's drawing surface: the board window is a GTK window with a menu bar over the surface that
# Allegro draws in; pixels and mouse positions are the surface's.
surface() { xwininfo -tree -id "$1" | awk '/\("vela" "vela"\)/ { print $1; exit }'; }
has_window() { [ -n "$(window "$1")" ]; }
no_window() { [ -z "$(window "$1")" ]; }
title() { xdotool getwindowname "$1" 2> /dev/null; }
title_is() { [ "$(title "$1")" = "$2" ]; }
# The middle-game position's cells at a cell size: a6 light and b6 dark, both empty with their two numbers in
# red in the corners, and b1 of the lowest row so; c6's black knight and c4's white pawn at their centres.
inspector_cell() { "$PROBE" pixel "$1" $(($2 * $4 + $4 / 2)) $(($3 * $4 + $4 / 2)); }  # WIN COLUMN ROW CELL
corner_ink() {  # corner_ink WIN X Y CELL BACKGROUND: pixels of the cell's top-right and bottom-left quarters not plain
    local q=$(($4 / 2))
    echo $((q * q - $("$PROBE" count "$1" $(($2 + q)) "$3" $(($2 + 2 * q)) $(($3 + q)) "$5"))) \
         $((q * q - $("$PROBE" count "$1" "$2" $(($3 + q)) $(($2 + q)) $(($3 + 2 * q)) "$5")))
}
inspector_cells_drawn() {  # inspector_cells_drawn WIN CELL
    local n=$1 c=$2 top_right bottom_left
    [ "$(inspector_cell "$n" 0 2 "$c")" = 8080FF ] && [ "$(inspector_cell "$n" 1 2 "$c")" = 404080 ] || return 1
    [ "$(inspector_cell "$n" 2 2 "$c" | cut -c1-2)" \< 30 ] && [ "$(inspector_cell "$n" 2 4 "$c" | cut -c1-2)" \> E0 ] ||
        return 1
    local cell
    for cell in "0 2 8080FF" "1 2 404080" "1 7 8080FF"; do
        set -- $cell
        read -r top_right bottom_left <<< "$(corner_ink "$n" $(($1 * c)) $(($2 * c)) "$c" "$3")"
        [ "$top_right" -gt 3 ] && [ "$bottom_left" -gt 3 ] || return 1
    done
}
region_is() { [ "$(region_hash "$2" "$3" "$4" "$5" "$6")" = "$1" ]; }  # region_is HASH WIN X0 Y0 X1 Y1
inspector_drawn() { [ "$("$PROBE" pixel "$1" 5 150)" = 8080FF ]; }  # the light blue of the empty a6
is_at() { [ "$(geometry "$1" | cut -d' ' -f1,2)" = "$2 $3" ]; }
has_height() { [ "$(geometry "$1" | cut -d' ' -f4)" -eq "$2" ]; }
title_matches() { [[ "$(title "$1")" =~ $2 ]]; }
geometry() {  # x y width height of the window's inside, on the screen
    # xwininfo rather than xdotool: under a window manager, xdotool adds the frame's offset twice.
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                             /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
focus() { xdotool windowfocus --sync "$1" 2> /dev/null; }
keys() { focus "$B"; xdotool key --delay 20 "$@"; }
# The centre of a square of the default board; FLIPPED=1 when the board is turned (Black at the bottom).
FLIPPED=0
square_x() { local f; f=$(file_index "$1"); [ $FLIPPED = 1 ] && f=$((7 - f)); echo $((16 + 50 * f + 25)); }
square_y() { local r; r=$(rank_index "$1"); [ $FLIPPED = 1 ] && r=$((7 - r)); echo $((16 + 50 * (7 - r) + 25)); }
file_index() { local f=${1:0:1}; echo $(($(printf '%d' "'$f") - 97)); }
rank_index() { echo $((${1:1:1} - 1)); }
click() {  # click SQUARE...: a release on each square of the board window
    local s
    focus "$B"
    for s in "$@"; do xdotool mousemove --window "$BS" "$(square_x "$s")" "$(square_y "$s")" click 1; done
}
# move FROM TO SIDE-AFTER: two clicks, then waits until the board window says who is to move.
move() {
    click "$1" "$2"
    wait_until "$1-$2 to be played" title_matches "$B" "^Vela \\[ $3 to play "
}

board_shows() { [ "$("$PROBE" board "$BS")" = "$1" ]; }
START_SHAPE=BBBBBBBB/BBBBBBBB/--------/--------/--------/--------/WWWWWWWW/WWWWWWWW
TURNED_START_SHAPE=WWWWWWWW/WWWWWWWW/--------/--------/--------/--------/BBBBBBBB/BBBBBBBB
board_left_start() { ! board_shows "$START_SHAPE" && ! board_shows "$TURNED_START_SHAPE"; }
# The board once it has stayed the same for half a second: a loaded display can show a frame late.
settled_board() {
    local seen now
    seen=$("$PROBE" board "$BS")
    for _ in $(seq 20); do
        sleep 0.5
        now=$("$PROBE" board "$BS")
        [ "$now" = "$seen" ] && break
        seen=$now
    done
    echo "$seen"
}
board_is_not() { [ "$("$PROBE" board "$BS")" != "$1" ]; }
expect_board() {  # expect_board PLACEMENT (of a FEN) DESCRIPTION
    local want
    want=$(placement_shape "$1")
    wait_until "the board to show $2 ($want, seen $("$PROBE" board "$BS"))" board_shows "$want"
}
# The colours of a FEN placement as the probe reports them: "W", "B" or "-" per square, rank 8 first.
placement_shape() {
    local p=$1 out="" i c
    for ((i = 0; i < ${#p}; i++)); do
        c=${p:i:1}
        case "$c" in
            [1-8]) out+=$(printf '%*s' "$c" '' | tr ' ' '-') ;;
            [PNBRQK]) out+=W ;;
            [pnbrqk]) out+=B ;;
            /) out+=/ ;;
        esac
    done
    echo "$out"
}
record_row_ink() {  # record_row_ink ROW: pixels of that 16-pixel row of the game record that are not white
    "$PROBE" ink "$R" 0 $((16 * $1)) 200 $((16 * $1 + 16))
}
row_has_ink() { [ "$(record_row_ink "$1")" -gt 20 ]; }
row_is_blank() { [ "$(record_row_ink "$1")" -eq 0 ]; }
# The ink left of the result in that row, where a draw's mark stands; a mate has none, its move has the "#".
mark_ink() { "$PROBE" ink "$R" 0 $((16 * $1)) 41 $((16 * $1 + 16)); }
# A row written in grey only (moves ahead of the shown position), or with black text.
row_is_grey() { row_has_ink "$1" && [ "$("$PROBE" darkest "$R" 40 $((16 * $1)) 200 $((16 * $1 + 16)))" -ge 120 ]; }
row_is_black() { [ "$("$PROBE" darkest "$R" 40 $((16 * $1)) 200 $((16 * $1 + 16)))" -lt 60 ]; }

# Whole windows drawn as the program draws them, with nothing left of a window that covered them: the board's
# margin and pieces, the record's ROWS rows of moves with white below them, and white below the Iterations
# window's lines (one per line printed after start-up, ten at most). The record's status rows stand at its foot,
# below STATUS_TOP.
STATUS_TOP=300
board_drawn() { [ "$("$PROBE" pixel "$BS" 4 4)" = 532D1D ] && board_shows "$1"; }
record_drawn() {  # record_drawn ROWS: the rows of moves, the result under them, white below
    local row
    for ((row = 0; row <= $1; row++)); do row_has_ink $row || return 1; done
    local bottom height
    height=$(geometry "$R" | cut -d' ' -f4)
    # The status rows take at most half of the window, and none when it is lower than eight rows and them.
    bottom=$((height / 2 < STATUS_TOP ? height / 2 : STATUS_TOP))
    [ $((height - 128)) -gt 0 ] || bottom=10000
    [ $bottom -le $((16 * $1 + 16)) ] || [ "$("$PROBE" ink "$R" 0 $((16 * $1 + 16)) 10000 $bottom)" -eq 0 ]
}
iterations_drawn() {
    local lines
    lines=$(sed '1,/^Initialising new game$/d' "$work/out.txt" | wc -l)
    [ $lines -le 10 ] || lines=10
    [ "$("$PROBE" ink "$I" 0 $((14 * lines + 2)) 636 140)" -eq 0 ]  # + 2: the descenders of the last line
}
expect_drawn() {  # expect_drawn PLACEMENT ROWS DESCRIPTION
    local want
    want=$(placement_shape "$1")
    wait_until "the board drawn again $3" board_drawn "$want"
    wait_until "the game record drawn again $3" record_drawn "$2"
    wait_until "the Iterations window drawn again $3" iterations_drawn
}

shot() {  # shot WINDOW NAME: a photograph of one window, kept when VELA_GUI_SHOTS names a folder
    [ -n "${VELA_GUI_SHOTS:-}" ] || return 0
    mkdir -p "$VELA_GUI_SHOTS"
    xwd -silent -id "$1" | convert xwd:- "$VELA_GUI_SHOTS/$SCENARIO-$2.png"
}

keep() {  # keep FILE NAME: a copy of a file the program wrote, kept beside the photographs
    [ -n "${VELA_GUI_SHOTS:-}" ] || return 0
    mkdir -p "$VELA_GUI_SHOTS"
    cp "$1" "$VELA_GUI_SHOTS/$SCENARIO-$2" 2> /dev/null
}

shot_screen() {  # shot_screen NAME: the whole screen
    [ -n "${VELA_GUI_SHOTS:-}" ] || return 0
    mkdir -p "$VELA_GUI_SHOTS"
    # import rather than xwd: xwd leaves the menus (windows of a visual with alpha) black.
    import -silent -window root "$VELA_GUI_SHOTS/$SCENARIO-$1.png"
}
# on_screen WINDOW WIDTH HEIGHT: the whole window lies on a screen of that size
on_screen() {
    local x y w h
    read -r x y w h <<< "$(geometry "$1")"
    [ $x -ge 0 ] && [ $y -ge 0 ] && [ $((x + w)) -le $2 ] && [ $((y + h)) -le $3 ]
}

# ---- The program ----

INITIAL=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR

start_vela() {  # start_vela [ARGUMENT]: runs vela in the test folder, then waits for its first drawn board
    mkdir -p "$work/run"
    ln -sfn "$GFX_DIR" "$work/run/gfx"
    [ -f "$BOOK" ] && ln -sf "$BOOK" "$work/run/bigbook.bin"
    (cd "$work/run" && exec "${VELA_RUNNER[@]}" "$VELA" "$@" > "$work/$VELA_OUT.txt" 2> "$work/err.txt") &
    vela_pid=$!
    pids+=($vela_pid)
    wait_until "the board window" has_window '^Vela \[ (White|Black) to play -?[0-9]+\.[0-9]{2}\]$'
    B=$(window '^Vela \[')
    BS=$(surface "$B")
    [ -n "$BS" ] || fail "the board window has no drawing surface"
    MENU_H=$(( $(geometry "$BS" | cut -d' ' -f2) - $(geometry "$B" | cut -d' ' -f2) ))
    R=$(window '^Vela( - (checkmate|stalemate))?$')
    I=$(window '^Vela - Iterations$')
    [ -n "$R" ] && [ -n "$I" ] || fail "the game-record and Iterations windows are not there"
}
vela_ended() { ! kill -0 "$vela_pid" 2> /dev/null; }
expect_exit_zero() {  # after ESC or a closed window
    wait_until "vela to end" vela_ended
    wait "$vela_pid"
    local status=$?
    [ $status -eq 0 ] || fail "vela ended with status $status"
}
output_has() { grep -qE -- "$1" "$work/out.txt"; }
book_lines() { grep -c '^Book moves: ' "$work/out.txt"; }
initial_listed_twice() { [ "$(grep '^Book moves: ' "$work/out.txt" | grep -c 'e2-e4 (')" -eq 2 ]; }
report_lines() { grep -cE '^\[ *[0-9]+\] ' "$work/out.txt"; }
has_report_line() { [ "$(report_lines)" -gt 0 ]; }
more_report_lines_than() { [ "$(report_lines)" -gt "$1" ]; }
announced_moves() { grep -c '^ --> ' "$work/out.txt"; }
no_move_announced() { [ "$(announced_moves)" -eq "${1:-0}" ]; }
answered_after() { [ "$(announced_moves)" -gt "$1" ] && title_matches "$B" '^Vela \[ White to play '; }
output_lines() { wc -l < "$work/out.txt"; }
printed_after() {  # printed_after COUNT LINE: LINE was printed, whole, after the first COUNT lines
    tail -n +$(($1 + 1)) "$work/out.txt" | grep -qxF -- "$2"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
iterations_rows() {  # rows of the Iterations window with text
    local filled=0 row
    for row in 0 1 2 3 4 5 6 7 8 9; do
        [ "$("$PROBE" ink "$I" 0 $((14 * row)) 636 $((14 * row + 14)))" -gt 0 ] && filled=$((filled + 1))
    done
    echo $filled
}
ring_lines_at_least() { [ "$(sed '1,/^Initialising new game$/d' "$work/out.txt" | wc -l)" -ge "$1" ]; }
iterations_rows_at_least() { [ "$(iterations_rows)" -ge "$1" ]; }
region_hash() { "$PROBE" hash "$@"; }
region_changed() {  # region_changed HASH WIN X0 Y0 X1 Y1
    local before=$1; shift
    [ "$(region_hash "$@")" != "$before" ]
}
ANALYSIS_MARK=1EA03C HINT_MARK=285AF0
framed() { "$PROBE" framed "$BS" "$1"; }
framed_twice() { [ "$(framed "$1" | wc -w)" -eq 2 ]; }
no_frames() { [ -z "$(framed "$1")" ]; }
piece_on() {  # piece_on SQUARE: W, B or - as the board window shows it
    local shape f r
    shape=$("$PROBE" board "$BS")
    f=$(file_index "$1"); r=$(rank_index "$1")
    echo "${shape:$((9 * (7 - r) + f)):1}"
}
marked_from_holds() {  # marked_from_holds COLOUR MARK: one of the two framed squares holds a piece of COLOUR
    local s
    framed_twice "$2" || return 1
    for s in $(framed "$2"); do [ "$(piece_on "$s")" = "$1" ] && return 0; done
    return 1
}
# The clocks in the board window's top margin: White's at the left, Black's at the right; the running one is
# drawn in white, the stopped one in grey.
LEFT_CLOCK="0 0 120 15" RIGHT_CLOCK="312 0 432 15"
clock_runs() {  # clock_runs LEFT|RIGHT
    local area=LEFT_CLOCK other=RIGHT_CLOCK
    [ "$1" = RIGHT ] && area=RIGHT_CLOCK other=LEFT_CLOCK
    # shellcheck disable=SC2086
    [ "$("$PROBE" count "$BS" ${!area} FFFFFF)" -gt 0 ] && [ "$("$PROBE" count "$BS" ${!other} FFFFFF)" -eq 0 ] &&
        [ "$("$PROBE" count "$BS" ${!other} 999999)" -gt 0 ]
}

# ---- Dialogs ----

# choose_in_dialog TITLE PATH: types a path into the file chooser and confirms it.
choose_in_dialog() {
    wait_until "the dialog \"$1\"" has_window "^$1\$"
    local d
    d=$(window "^$1\$")
    focus "$d"
    # A "/" opens the chooser's location field, which may lose what follows it: the path is typed again over
    # everything once the field is there.
    xdotool type --delay 10 "$2"
    xdotool key ctrl+a
    xdotool type --delay 10 "$2"
    sleep 0.3  # the chooser completes what was typed in the background, and a Return before that is lost
    xdotool key Return
    # On a loaded machine the completion can take longer and swallow the Return: it is pressed again, on the
    # dialog, while the dialog is still there.
    local again=$((SECONDS + 3))
    until no_window "^$1\$" || [ $SECONDS -ge $again ]; do sleep 0.05; done
    if ! no_window "^$1\$"; then
        focus "$d"
        xdotool key Return
    fi
    wait_until "the dialog \"$1\" to close" no_window "^$1\$"
}
dismiss_error_box() {
    wait_until "the error box" has_window '^Error$'
    local e
    e=$(window '^Error$')
    shot "$e" error-box
    focus "$e"
    xdotool key Return
    wait_until "the error box to close" no_window '^Error$'
}

# ---- Scenarios ----

declare -A SCREEN_SIZE=()

t_startup() {
    start_vela
    shot "$B" board-start; shot "$R" record-start; shot "$I" iterations-start
    local expected=("Initialising Vela engine" "Opening opening book...$([ -f "$BOOK" ] && echo done || echo false)"
                    "Initialising new game")
    local i
    for i in 0 1 2; do
        [ "$(sed -n "$((i + 1))p" "$work/out.txt")" = "${expected[i]}" ] ||
            fail "start-up line $((i + 1)) is \"$(sed -n "$((i + 1))p" "$work/out.txt")\", not \"${expected[i]}\""
    done
    if [ -f "$BOOK" ]; then
        wait_until "the book moves" output_has '^Book moves: (.*e2-e4 \([0-9]+\))'
        # A selected square redraws the board 40 times a second; the listing still comes once per position,
        # and again when the position comes back.
        keys Return
        sleep 0.5
        keys Return
        [ "$(book_lines)" -eq 1 ] || fail "$(book_lines) book listings of the initial position"
        move e2 e4 Black
        keys BackSpace
        wait_until "the initial position listed again" initial_listed_twice
    fi
    title_matches "$B" '^Vela \[ White to play -?[0-9]+\.[0-9]{2}\]$' || fail "board title \"$(title "$B")\""
    expect_board "$INITIAL" "the initial position"

    # Sizes, and the layout relative to the game record, moved so that all three are on the screen.
    read -r rx ry rw rh <<< "$(geometry "$R")"
    read -r bx by _ <<< "$(geometry "$B")"
    read -r _ _ bw bh <<< "$(geometry "$BS")"
    read -r ix iy iw ih <<< "$(geometry "$I")"
    # The board window holds the 432-pixel board and the 40-pixel evaluation bar, under its menu bar.
    [ "$rw $rh $bw $bh $iw $ih" = "200 432 472 432 636 140" ] || fail "window sizes $rw x $rh, $bw x $bh, $iw x $ih"
    [ $MENU_H -gt 10 ] || fail "no menu bar over the board ($MENU_H pixels)"
    [ $bx -eq $((rx - 476)) ] && [ $by -eq $ry ] || fail "board window at $bx,$by with the record at $rx,$ry"
    [ $ix -eq $((rx - 476)) ] && [ $iy -eq $((ry + 456 + MENU_H)) ] || fail "Iterations at $ix,$iy with the record at $rx,$ry"
    [ $bx -ge 0 ] && [ $by -ge 0 ] && [ $((rx + 200)) -le 1280 ] && [ $((iy + 140)) -le 1024 ] ||
        fail "a window is off the screen: record at $rx,$ry"

    # Board colours: the margin, a dark and a light empty square.
    [ "$("$PROBE" pixel "$BS" 4 4)" = 532D1D ] || fail "margin colour $("$PROBE" pixel "$BS" 4 4)"
    [ "$("$PROBE" pixel "$BS" "$(square_x a3)" "$(square_y a3)")" = BF8C39 ] || fail "a3 is not dark"
    [ "$("$PROBE" pixel "$BS" "$(square_x b3)" "$(square_y b3)")" = ECECDF ] || fail "b3 is not light"
    keys Escape
    expect_exit_zero
}

t_moves() {
    start_vela
    # Releases in the margins around the squares leave the selection of e2 alone.
    click e2
    local spot
    for spot in "5 200" "200 5" "425 200" "200 424" "5 5"; do
        xdotool mousemove --window "$BS" ${spot% *} ${spot#* } click 1
    done
    click e4
    wait_until "e2-e4 after the margins" title_matches "$B" '^Vela \[ Black to play '
    expect_board rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR "1. e4"
    wait_until "the first row of the record" row_has_ink 0
    # The cursor stands on e4 after the click: up to e7, ENTER, down to e5, ENTER.
    keys Up Up Up Return Down Down Return
    wait_until "1... e5 from the keyboard" title_matches "$B" '^Vela \[ White to play '
    local after_e5=rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR
    expect_board $after_e5 "1. e4 e5"
    shot "$B" board-two-moves; shot "$R" record-two-moves
    # A king move two squares ahead is no move: the selection goes and nothing is played. Choosing a square
    # twice selects it and clears it again.
    click e1 e3 g1 g1
    keys BackSpace
    wait_until "BACKSPACE" title_matches "$B" '^Vela \[ Black to play '
    expect_board rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR "the refused move not played, 1... e5 taken back"
    keys Tab
    wait_until "TAB" title_matches "$B" '^Vela \[ White to play '
    expect_board $after_e5 "1... e5 replayed"
    keys Home
    wait_until "HOME" title_matches "$B" '^Vela \[ White to play '
    expect_board "$INITIAL" "all moves taken back"
    wait_until "the moves ahead kept in grey" row_is_grey 0
    keys Tab
    wait_until "TAB after HOME" title_matches "$B" '^Vela \[ Black to play '
    keys Delete
    wait_until "DELETE" title_matches "$B" '^Vela \[ White to play '
    expect_board "$INITIAL" "a new game"
    keys Tab Left
    sleep 0.3  # nothing to wait for: TAB after DELETE must do nothing
    title_matches "$B" '^Vela \[ White to play ' || fail "TAB replayed a move after DELETE"

    # Fool's mate: the record window marks it and says so in its title.
    move f2 f3 Black; move e7 e5 White; move g2 g4 Black; move d8 h4 White
    wait_until "the checkmate title" title_is "$R" "Vela - checkmate"
    # The end's comment after the mating move stands on the row under it, the result under that.
    wait_until "the result below the end's comment" row_has_ink 3
    row_has_ink 2 || fail "no comment of the end under the mating move"
    [ "$(mark_ink 3)" -eq 0 ] || fail "a second mate sign before the result"
    shot "$B" board-mate; shot "$R" record-mate
    keys BackSpace
    wait_until "BACKSPACE after mate" title_matches "$B" '^Vela \[ Black to play '
    title_is "$R" "Vela - checkmate" || fail "the checkmate title went with the taken-back move"
    keys Delete
    wait_until "the plain title after DELETE" title_is "$R" "Vela"
    "$PROBE" close "$R"
    expect_exit_zero
}

t_engine() {
    start_vela
    move e2 e4 Black
    local lines_before
    lines_before=$(wc -l < "$work/out.txt")
    keys space
    wait_until "a report line" has_report_line  # counted afresh at every try
    shot "$I" iterations-searching
    WAIT_SECONDS=8 wait_until "the engine's move" title_matches "$B" '^Vela \[ White to play '
    # The title is set just before the board is drawn: the board may follow a moment later.
    wait_until "the board to show the engine's move" board_is_not "$(placement_shape rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR)"
    [ "$(wc -l < "$work/out.txt")" -gt "$lines_before" ] || fail "nothing printed during the search"
    output_has '^ --> ' || fail "no line announcing the move"
    local filled=0 row
    for row in 0 1 2 3 4 5 6 7 8 9; do
        [ "$("$PROBE" ink "$I" 0 $((14 * row)) 636 $((14 * row + 14)))" -gt 0 ] && filled=$((filled + 1))
    done
    [ $filled -ge 5 ] || fail "the Iterations window shows $filled lines"
    shot "$B" board-after-search; shot "$I" iterations-after-search; shot "$R" record-after-search
    "$PROBE" close "$I"
    expect_exit_zero
}

FOOLS_MATE="rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -"
MIDDLE_GAME="r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -"

t_inspector() {
    echo "$MIDDLE_GAME" > "$work/middle.epd"
    start_vela "$work/middle.epd"
    expect_board "${MIDDLE_GAME%% *}" "the middle-game position"
    keys F1
    wait_until "the inspector" has_window '^Vela Piece square table - knight$'
    local n
    n=$(window '^Vela Piece square table - knight$')
    read -r _ _ w h <<< "$(geometry "$n")"
    [ "$w $h" = "480 480" ] || fail "inspector size $w x $h"
    wait_until "the inspector drawn" inspector_drawn "$n"
    shot "$n" inspector-knight
    # Resized, it keeps square in whole cells and draws everything at the cells' size; back at 480 it is drawn
    # exactly as before.
    local plain size side
    plain=$(region_hash "$n" 0 0 480 480)
    xdotool windowmove "$n" 0 0  # a window partly off the screen cannot be photographed
    for size in 300 900 480; do
        xdotool windowsize "$n" "$size" "$size"
        side=$((size / 8 * 8))
        wait_until "the inspector of $side" has_size "$n" "$side" "$side"
        wait_until "the cells at $side" inspector_cells_drawn "$n" $((side / 8))
        shot "$n" "inspector-$side"
    done
    wait_until "the inspector as drawn at first" region_is "$plain" "$n" 0 0 480 480
    # A width alone decides too, and the window stays square.
    xdotool windowsize "$n" 700 480
    wait_until "the inspector of 696" has_size "$n" 696 696
    xdotool windowsize "$n" 480 480
    wait_until "the inspector of 480" has_size "$n" 480 480
    keys F3
    wait_until "the rook table" title_is "$n" "Vela Piece square table - rook"
    [ "$(xdotool search --onlyvisible --name '^Vela Piece square table' | wc -l)" -eq 1 ] || fail "a second inspector"
    shot "$n" inspector-rook
    "$PROBE" close "$n"
    wait_until "the inspector to close" no_window '^Vela Piece square table'
    sleep 0.2
    vela_ended && fail "closing the inspector ended the program"
    keys F7
    wait_until "the inspector again" has_window '^Vela Piece square table - king$'
    keys Escape
    expect_exit_zero
}

t_files() {
    local records=("4k3/8/8/8/8/8/8/4K3 w - -" "4k3/8/8/8/8/8/8/R3K3 w - -" "rnbqkbnr/8/8/8/8/8/8/4K3 b - -")
    printf '%s\n' "${records[@]}" > "$work/three.epd"
    start_vela "$work/three.epd"
    expect_board "${records[0]%% *}" "record 0"
    keys n
    expect_board "${records[1]%% *}" "record 1 after N"
    keys n
    expect_board "${records[2]%% *}" "record 2 after N"
    wait_until "Black to move in record 2" title_matches "$B" '^Vela \[ Black to play '
    keys n  # there is no record 3: the position stays
    keys p p
    expect_board "${records[1]%% *}" "record 1 after P"
    keys Escape
    expect_exit_zero

    # N and P give the record window its plain title back with the next position, and the result of a
    # finished one again.
    printf '%s\n' "$FOOLS_MATE" "${records[0]}" > "$work/mate.epd"
    start_vela "$work/mate.epd"
    expect_board "${FOOLS_MATE%% *}" "the mate of record 0"
    keys Left  # the record window is first drawn at the first redraw
    wait_until "the checkmate title of record 0" title_is "$R" "Vela - checkmate"
    keys n
    expect_board "${records[0]%% *}" "the two kings of record 1"
    wait_until "the plain title of record 1" title_is "$R" "Vela"
    keys p
    wait_until "the checkmate title of record 0 again" title_is "$R" "Vela - checkmate"
    keys Escape
    expect_exit_zero

    # A PGN file from the command line, relative to the folder vela runs in, with the players' names.
    cat > "$work/run.pgn" << 'EOF'
[Event "Test"]
[White "Anna"]
[Black "Boris"]
[Result "*"]

1. d4 d5 2. c4 e6 3. Nc3 Nf6 *
EOF
    start_vela "$work/run.pgn"
    expect_board rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR "the imported game"
    [ "$("$PROBE" ink "$BS" 0 0 432 14 | tr -d '\n')" != 0 ] || fail "no names drawn"
    # The record window is first drawn at the first redraw.
    keys BackSpace
    wait_until "a move of the imported game taken back" title_matches "$B" '^Vela \[ Black to play '
    wait_until "three rows of moves" row_has_ink 2
    row_has_ink 3 || fail "no result under the three rows"
    row_is_blank 4 || fail "a fifth row in the record of six half-moves"
    shot "$B" board-pgn; shot "$R" record-pgn
    keys Escape
    expect_exit_zero
}

t_dialogs() {
    echo "8/8/8/8/8/8/8/K6k b - -" > "$work/kings.epd"
    echo "this is no position" > "$work/broken.epd"
    echo "$FOOLS_MATE" > "$work/mate.epd"
    start_vela
    move e2 e4 Black

    # A loaded position gets the record window's plain title back, a file that cannot be read does not.
    keys F5
    choose_in_dialog "Open EPD/FEN/PGN file" "$work/mate.epd"
    wait_until "the checkmate title of the loaded position" title_is "$R" "Vela - checkmate"
    keys F5
    choose_in_dialog "Open EPD/FEN/PGN file" "$work/broken.epd"
    dismiss_error_box
    expect_board "${FOOLS_MATE%% *}" "the mate kept after a failed load"
    title_is "$R" "Vela - checkmate" || fail "a failed load changed the title to \"$(title "$R")\""

    # A cancelled dialog changes nothing; a second F5 opens a new one.
    keys F5
    wait_until "the load dialog" has_window '^Open EPD/FEN/PGN file$'
    keys F5  # one dialog at a time
    focus "$(window '^Open EPD/FEN/PGN file$')"
    xdotool key Escape
    wait_until "the cancelled dialog to close" no_window '^Open EPD/FEN/PGN file$'
    keys F5
    choose_in_dialog "Open EPD/FEN/PGN file" "$work/kings.epd"
    expect_board 8/8/8/8/8/8/8/K6k "the loaded position"
    wait_until "Black to move in the loaded position" title_matches "$B" '^Vela \[ Black to play '
    wait_until "the plain title of the loaded position" title_is "$R" "Vela"

    # An unreadable file: the error box, and the game stays.
    keys F5
    choose_in_dialog "Open EPD/FEN/PGN file" "$work/broken.epd"
    dismiss_error_box
    expect_board 8/8/8/8/8/8/8/K6k "the position kept after a failed load"

    # Saving: an EPD and a PGN file of a game, read back through the dialog.
    keys Delete
    move e2 e4 Black; move c7 c5 White; move g1 f3 Black
    keys F6
    choose_in_dialog "Save position or game" "$work/saved.epd"
    wait_until "the EPD file" test -s "$work/saved.epd"
    expect_drawn rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R 2 "after a save"
    grep -q '^rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -' "$work/saved.epd" ||
        fail "saved EPD: $(head -1 "$work/saved.epd")"
    keys F6
    choose_in_dialog "Save position or game" "$work/saved.pgn"
    wait_until "the PGN file" test -s "$work/saved.pgn"
    grep -q '^\[Result "\*"\]$' "$work/saved.pgn" && grep -q '^1\. e4 c5 2\. Nf3 \*$' "$work/saved.pgn" ||
        fail "saved PGN: $(tr '\n' '|' < "$work/saved.pgn")"
    keys F6
    # A place that cannot be written, even by root: the error box, and nothing else changes.
    choose_in_dialog "Save position or game" /proc/vela-cannot-write.epd
    dismiss_error_box

    keys Delete
    keys F5
    choose_in_dialog "Open EPD/FEN/PGN file" "$work/saved.pgn"
    expect_board rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R "the game read back from PGN"
    keys Home
    expect_board "$INITIAL" "the start of the game read back"
    keys F5
    choose_in_dialog "Open EPD/FEN/PGN file" "$work/saved.epd"
    expect_board rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R "the position read back from EPD"
    wait_until "Black to move in the EPD read back" title_matches "$B" '^Vela \[ Black to play '
    keys Escape
    expect_exit_zero
}

# The dialogs open over the windows; what they covered is drawn again when they close, without a key.
t_expose() {
    start_vela
    move e2 e4 Black
    local key title
    for key in F5 F6; do
        [ $key = F5 ] && title="Open EPD/FEN/PGN file" || title="Save position or game"
        keys $key
        wait_until "the dialog \"$title\"" has_window "^$title\$"
        focus "$(window "^$title\$")"
        xdotool key Escape
        wait_until "the cancelled dialog to close" no_window "^$title\$"
        shot "$B" "board-$key-closed"; shot "$R" "record-$key-closed"; shot "$I" "iterations-$key-closed"
        expect_drawn rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR 1 "after the cancelled \"$title\""
        shot "$B" "board-$key-drawn"; shot "$R" "record-$key-drawn"; shot "$I" "iterations-$key-drawn"
    done
    keys Escape
    expect_exit_zero
}

# The games of a PGN file: N and P step through them with their number and count in the Iterations window; a
# game read in part is drawn as far as it goes, with the reason in a box; F6 saves the whole line with its tags
# and where the reading stopped.
t_games() {
    local n
    for ((n = 1; n <= 31; n++)); do
        printf '[Event "Game %d"]\n[White "White %d"]\n[Black "Black %d"]\n[Result "*"]\n\n' $n $n $n
        if [ $n -eq 2 ]; then printf '1. e4 e5 2. Nf3 Nc6 3. Nxe9 *\n\n'; else printf '1. d4 d5 *\n\n'; fi
    done > "$work/many.pgn"
    local game1=rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR
    local game2=r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R
    start_vela "$work/many.pgn"
    wait_until "game 1 of 31" output_has '^game 1 of 31: White 1 - Black 1 \(2 plies\)$'
    expect_board $game1 "game 1"
    keys n
    wait_until "the box of a game read in part" has_window '^Warning$'
    output_has '^game 2 of 31: White 2 - Black 2 \(4 plies\)$' || fail "no line for game 2"
    output_has '^The game stops early: line 13: 3\. Nxe9 is not a legal move$' || fail "no reason for game 2"
    shot_screen game-2-in-part; shot "$I" iterations-game-2
    focus "$(window '^Warning$')"
    xdotool key Return
    wait_until "the box to close" no_window '^Warning$'
    expect_board $game2 "game 2 as far as it was read"
    keys p
    wait_until "game 1 again" output_has '^game 1 of 31: White 1 - Black 1 \(2 plies\)$'
    expect_board $game1 "game 1 after P"
    keys p
    wait_until "P at the first game" output_has '^game 1 of 31 is the first$'
    expect_board $game1 "game 1 kept"

    # Stepped back to the start, the save still holds the whole line and the tags it was read with.
    keys n
    wait_until "the box of game 2 again" has_window '^Warning$'
    focus "$(window '^Warning$')"
    xdotool key Return
    wait_until "the box to close" no_window '^Warning$'
    keys Home
    expect_board "$INITIAL" "the start of game 2"
    keys F6
    wait_until "the save dialog" has_window '^Save position or game$'
    shot_screen save-dialog
    choose_in_dialog "Save position or game" "$work/game2.pgn"
    wait_until "the PGN file" test -s "$work/game2.pgn"
    wait_until "the saved line" output_has "^Saved the game \(4 plies\) to $work/game2.pgn\$"
    grep -q '^\[Event "Game 2"\]$' "$work/game2.pgn" && grep -q '^\[White "White 2"\]$' "$work/game2.pgn" &&
        grep -q '^1\. e4 e5 2\. Nf3 Nc6 {The rest of the game was not read: line 13: 3\. Nxe9 is not$' "$work/game2.pgn" &&
        grep -q '^a legal move} \*$' "$work/game2.pgn" || fail "saved PGN: $(tr '\n' '|' < "$work/game2.pgn")"
    keys Escape
    expect_exit_zero
}

# CTRL+C copies the position as FEN, CTRL+SHIFT+C the game as PGN, CTRL+V pastes either; other text is refused.
clip_set() {  # the clipboard's owner until the next copy takes it over
    printf '%s' "$1" | xclip -selection clipboard -i -quiet > /dev/null 2>&1 &
    pids+=($!)
    sleep 0.2
}
clip_get() { timeout 5 xclip -o -selection clipboard; }
t_clipboard() {
    command -v xclip > /dev/null || fail "xclip is not installed (scripts/packages-app.txt lists it)"
    start_vela
    move e2 e4 Black; move e7 e5 White; move g1 f3 Black
    local after_nf3=rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R
    # CTRL+SHIFT+C the position as FEN, CTRL+C the game as PGN.
    keys ctrl+shift+c
    wait_until "the FEN copied" output_has '^Copied the position to the clipboard: '
    [ "$(clip_get)" = "$after_nf3 b KQkq - 1 2" ] || fail "copied FEN \"$(clip_get)\""
    keys BackSpace
    keys ctrl+c
    wait_until "the game copied" output_has '^Copied the game \(3 plies\) to the clipboard as PGN$'
    clip_get > "$work/copied.pgn"
    grep -q '^1\. e4 e5 2\. Nf3 \*$' "$work/copied.pgn" || fail "copied PGN: $(tr '\n' '|' < "$work/copied.pgn")"

    # The copied game pasted into a new one: the same line to its end.
    keys Delete
    expect_board "$INITIAL" "a new game"
    keys ctrl+v
    wait_until "the game pasted" output_has '^Pasted the game \(3 plies\) from the clipboard$'
    expect_board $after_nf3 "the pasted game"
    keys Home
    expect_board "$INITIAL" "the start of the pasted game"
    shot "$I" iterations-clipboard

    clip_set "4k3/8/8/8/8/8/8/R3K3 b Q - 0 30"
    keys ctrl+v
    expect_board 4k3/8/8/8/8/8/8/R3K3 "the pasted position"
    wait_until "Black to move in the pasted position" title_matches "$B" '^Vela \[ Black to play '

    clip_set "neither a position nor a game"
    keys ctrl+v
    dismiss_error_box
    output_has '^Nothing pasted: the clipboard holds no game: the text holds no game$' || fail "no line for the refusal"
    expect_board 4k3/8/8/8/8/8/8/R3K3 "the position kept after a refused paste"

    clip_set $'1. e4 e5\n2. Ke3 Nc6'
    keys ctrl+v
    wait_until "the box of a pasted game read in part" has_window '^Warning$'
    output_has '^The game stops early: line 2: 2\. Ke3 is not a legal move$' || fail "no reason for the pasted game"
    focus "$(window '^Warning$')"
    xdotool key Return
    wait_until "the box to close" no_window '^Warning$'
    expect_board rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR "the pasted game as far as it was read"
    keys Escape
    expect_exit_zero
}

# The game record resized in one step, as a window manager may do it, shows its rows at every height.
t_resize() {
    start_vela
    move e2 e4 Black; move e7 e5 White; move g1 f3 Black
    # Moved clear of the Iterations window, which the taller record would slide under.
    xdotool windowmove "$R" 700 0
    wait_until "the record moved" is_at "$R" 700 0
    wait_until "the record's two rows" record_drawn 2
    local height
    for height in 600 250 100 48 432 900; do
        xdotool windowsize "$R" 200 $height
        wait_until "the record $height pixels high" has_height "$R" $height
        wait_until "the record's rows at $height pixels" record_drawn 2
        shot "$R" "record-$height"
    done
    keys Escape
    expect_exit_zero
}

# A 1024 x 768 screen holds the three windows in their layout, and the inspector whole beside or over them.
SCREEN_SIZE[small_screen]=1024x768
t_small_screen() {
    start_vela
    local w
    for w in "$R" "$B" "$I"; do on_screen "$w" 1024 768 || fail "window $(title "$w") at $(geometry "$w")"; done
    keys F1
    wait_until "the inspector" has_window '^Vela Piece square table - knight$'
    local n
    n=$(window '^Vela Piece square table - knight$')
    wait_until "the inspector drawn" inspector_drawn "$n"
    shot_screen screen-inspector
    on_screen "$n" 1024 768 || fail "the inspector at $(geometry "$n") on a screen of 1024 x 768"
    keys Escape
    expect_exit_zero
}

# Under a window manager, which frames the windows, they keep their layout relative to the game record.
t_window_manager() {
    start_window_manager
    start_vela
    keys F1
    wait_until "the inspector" has_window '^Vela Piece square table - knight$'
    local n
    n=$(window '^Vela Piece square table - knight$')
    wait_until "the inspector drawn" inspector_drawn "$n"
    shot_screen screen
    local rx ry bx by ix iy nx ny _
    read -r rx ry _ <<< "$(geometry "$R")"
    read -r bx by _ <<< "$(geometry "$B")"
    read -r ix iy _ <<< "$(geometry "$I")"
    read -r nx ny _ <<< "$(geometry "$n")"
    [ $bx -eq $((rx - 476)) ] && [ $by -eq $ry ] || fail "board window at $bx,$by with the record at $rx,$ry"
    [ $ix -eq $((rx - 476)) ] && [ $iy -eq $((ry + 456 + MENU_H)) ] || fail "Iterations at $ix,$iy with the record at $rx,$ry"
    [ $nx -eq $((rx + 204)) ] && [ $ny -eq $ry ] || fail "inspector at $nx,$ny with the record at $rx,$ry"
    keys Escape
    expect_exit_zero
}

# ---- The engine beside the event loop ----

AFTER_E4=rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR

# While the engine thinks, the windows go on: its lines fill the Iterations window one by one, an exposed window
# is drawn again, the Iterations window scrolls; M plays the best move so far at once.
t_thinking() {
    start_vela
    move e2 e4 Black
    local t0
    t0=$(now_ms)
    keys space
    wait_until "three report lines" more_report_lines_than 2
    wait_until "the lines in the Iterations window during the search" iterations_rows_at_least 3
    no_move_announced || fail "the search ended too soon to test it"
    # Unmapped and mapped again, the board window is blank until it answers the expose.
    xdotool windowunmap --sync "$B"
    xdotool windowmap --sync "$B"
    wait_until "the board drawn again during the search" board_drawn "$(placement_shape $AFTER_E4)"
    title_matches "$B" '^Vela \[ Black to play -?[0-9]+\.[0-9]{2}\]$' || fail "board title \"$(title "$B")\""
    no_move_announced || fail "the expose was answered only after the search"
    shot "$B" board-searching; shot "$I" iterations-searching
    no_move_announced || fail "the search ended before M"
    keys m
    wait_until "the move played at once" title_matches "$B" '^Vela \[ White to play '
    [ $(($(now_ms) - t0)) -lt 4500 ] || fail "M did not end the search early"
    no_move_announced 1 || fail "$(announced_moves) moves announced"
    wait_until "the board to show the move" board_is_not "$(placement_shape $AFTER_E4)"
    keys Escape
    expect_exit_zero
}

# A command that changes the game ends the search without its move; a second SPACE is move now, not a second
# search; ESC and a closed window end the program during a search.
t_search_commands() {
    start_vela
    move e2 e4 Black
    keys space
    wait_until "a report line" has_report_line
    keys BackSpace
    wait_until "the take-back during the search" title_matches "$B" '^Vela \[ White to play '
    expect_board "$INITIAL" "1. e4 taken back during the search"
    no_move_announced || fail "the ended search announced its move"

    local reports
    reports=$(report_lines)
    keys space
    wait_until "the second search" more_report_lines_than "$reports"
    keys space
    wait_until "the engine's move after a second SPACE" title_matches "$B" '^Vela \[ Black to play '
    sleep 1
    title_matches "$B" '^Vela \[ Black to play ' || fail "the engine played for both sides"
    no_move_announced 1 || fail "$(announced_moves) moves announced"

    reports=$(report_lines)
    keys space
    wait_until "the third search" more_report_lines_than "$reports"
    local t0
    t0=$(now_ms)
    keys Escape
    expect_exit_zero
    # The search just begun runs 5 s: well under that shows that ESC does not wait for it, with room for a
    # loaded machine (tools/ measure the stop time itself).
    [ $(($(now_ms) - t0)) -lt 3000 ] || fail "ESC took $(($(now_ms) - t0)) ms"

    start_vela
    keys space
    wait_until "a report line" has_report_line
    "$PROBE" close "$R"
    expect_exit_zero
}

# E: the engine plays the side to move now and answers by itself, also after a take-back to its side; L and T
# say what they chose. It plays at the strongest level, the last before full strength again.
t_engine_plays() {
    command -v xclip > /dev/null || fail "xclip is not installed (scripts/packages-app.txt lists it)"
    start_vela
    local from level time
    from=$(output_lines)
    for level in 2000 1800 1600 1400 1200 1000 strongest; do
        keys l
        wait_until "the level $level" printed_after "$from" "Level: $level"
    done
    for time in "1 s a move" "15 s a move" "60 s a move" "3 min + 2 s" "5 min + 3 s" "15 min + 10 s" \
                "5 s a move" "1 s a move"; do
        keys t
        wait_until "the time $time" printed_after "$from" "Time: $time"
    done
    keys plus
    wait_until "two threads" printed_after "$from" "Threads: 2"
    keys minus
    wait_until "one thread again" printed_after "$(($(output_lines) - 1))" "Threads: 1"
    keys e
    wait_until "the engine taking White" printed_after "$from" "Engine plays White"
    wait_until "the engine's first move, by itself" title_matches "$B" '^Vela \[ Black to play '
    shot "$B" board-engine-white
    FLIPPED=1  # the engine plays White: Black, the player's side, is at the bottom
    # The title can change before the display has the new frame: the board is read once it no longer shows
    # the start, turned or not.
    wait_until "the engine's first move on the board" board_left_start
    local first_move
    first_move=$("$PROBE" board "$BS")
    move e7 e6 White
    wait_until "the engine's answer, by itself" title_matches "$B" '^Vela \[ Black to play '
    wait_until "the engine's answer announced" no_move_announced 2
    shot "$R" record-strongest
    shot "$I" iterations-strongest
    keep "$work/out.txt" strongest-output.txt
    # The game the engine's moves made, under its name at the level, with the searches' lines printed.
    keys ctrl+c
    wait_until "the game copied" output_has '^Copied the game \(3 plies\) to the clipboard as PGN$'
    clip_get > "$work/copied.pgn"
    grep -qxF '[White "Vela (strongest)"]' "$work/copied.pgn" && grep -qE '^1\. [a-h1-8NBRQKx+O-]+ e6 2\. ' \
        "$work/copied.pgn" || fail "copied PGN: $(tr '\n' '|' < "$work/copied.pgn")"
    [ "$(report_lines)" -ge 4 ] || fail "$(report_lines) iteration lines for two moves"
    # One BACKSPACE takes back the engine's answer with the player's move, and the engine waits for the player.
    local answered
    answered=$(settled_board)
    keys BackSpace
    # A key sent while a loaded display has not yet moved the focus can be lost: when the board still shows
    # the engine's answer after a while, the take-back is asked for again.
    local again=$((SECONDS + 4))
    until board_shows "$first_move" || [ $SECONDS -ge $again ]; do sleep 0.05; done
    board_shows "$answered" && keys BackSpace
    wait_until "the take-back of two moves" board_shows "$first_move"
    sleep 1.5
    title_matches "$B" '^Vela \[ Black to play ' || fail "the engine moved after the take-back"
    no_move_announced 2 || fail "$(announced_moves) moves announced"
    keys e
    wait_until "the engine to stop" printed_after "$from" "Engine stops playing"
    move a7 a6 White
    sleep 1.5
    title_matches "$B" '^Vela \[ White to play ' || fail "the engine moved after it stopped playing"
    no_move_announced 2 || fail "$(announced_moves) moves announced"
    keys l
    wait_until "full strength after the strongest" printed_after "$from" "Level: full strength"
    keys Escape
    expect_exit_zero
}

# A game with clocks at the fastest setting: the clock of the side to move runs, shown in the margin above the
# board; the engine, at its weakest, answers at once.
t_clocks() {
    start_vela
    keys l l l l l l t t t t
    wait_until "the clock setting" output_has '^Time: 3 min \+ 2 s$'
    wait_until "White's clock running" clock_runs LEFT
    local left
    # shellcheck disable=SC2086
    left=$(region_hash "$BS" $LEFT_CLOCK)
    # shellcheck disable=SC2086
    wait_until "White's clock counting down" region_changed "$left" "$BS" $LEFT_CLOCK
    shot "$B" board-clocks-start
    move e2 e4 Black
    wait_until "Black's clock running" clock_runs RIGHT
    keys e
    wait_until "the engine's answer" title_matches "$B" '^Vela \[ White to play '
    wait_until "White's clock running again" clock_runs LEFT
    # The engine answers at once: a move is done when the engine has announced its answer.
    local answers
    answers=$(announced_moves)
    click g1 f3
    wait_until "the engine's second answer" answered_after "$answers"
    click b1 c3
    wait_until "the engine's third answer" answered_after $((answers + 1))
    # shellcheck disable=SC2086
    left=$(region_hash "$BS" $LEFT_CLOCK)
    # shellcheck disable=SC2086
    wait_until "White's clock counting down after three moves" region_changed "$left" "$BS" $LEFT_CLOCK
    [ "$("$PROBE" pixel "$BS" "$(square_x a8)" 17)" = ECECDF ] || fail "a clock covers the board's edge"
    shot "$B" board-clocks-running; shot "$R" record-clocks
    keys Escape
    expect_exit_zero
}

# The fastest clock run out: time goes thirty times as fast for vela under faketime, so White's three minutes
# last six seconds.
t_flag_fall() {
    command -v faketime > /dev/null || fail "faketime is not installed (scripts/packages-app.txt lists it)"
    VELA_RUNNER=(faketime -f "+0 x30")
    start_vela
    keys t t t t
    wait_until "the clock setting" output_has '^Time: 3 min \+ 2 s$'
    WAIT_SECONDS=30 wait_until "White's flag" title_is "$R" "Vela - White lost on time"
    wait_until "the result below the moves" row_has_ink 1
    shot "$B" board-flag; shot "$R" record-flag
    keys Escape
    expect_exit_zero
}

# A: an endless search of the shown position, its best move framed on the board, restarted after a move.
t_analysis() {
    start_vela
    local from
    from=$(output_lines)
    keys a
    wait_until "analysis on" printed_after "$from" "Analysis on"
    wait_until "the analysis' lines" has_report_line
    wait_until "White's best move framed" marked_from_holds W $ANALYSIS_MARK
    title_matches "$B" '^Vela \[ White to play -?[0-9]+\.[0-9]{2}\]$' || fail "board title \"$(title "$B")\""
    shot "$B" board-analysis; shot "$I" iterations-analysis
    move d2 d4 Black
    wait_until "Black's best move framed after d4" marked_from_holds B $ANALYSIS_MARK
    no_move_announced || fail "the analysis played or announced a move"
    shot "$B" board-analysis-d4
    # The Iterations window scrolls back by the wheel while the analysis prints.
    wait_until "more lines than the window holds" ring_lines_at_least 14
    local shown
    focus "$I"
    xdotool mousemove --window "$I" 300 70
    shown=$(region_hash "$I" 0 0 636 140)
    xdotool click 4 click 4 click 4
    wait_until "the Iterations window scrolled back" region_changed "$shown" "$I" 0 0 636 140
    shot "$I" iterations-scrolled
    xdotool click 5 click 5 click 5
    keys a
    wait_until "analysis off" printed_after "$from" "Analysis off"
    wait_until "the marks gone" no_frames $ANALYSIS_MARK
    local reports
    reports=$(report_lines)
    sleep 1
    [ "$(report_lines)" -eq "$reports" ] || fail "the analysis went on after A"
    title_matches "$B" '^Vela \[ Black to play ' || fail "a move was played"
    keys Escape
    expect_exit_zero
}

# ?: a one-second search whose move is framed on the board and not played.
t_hint() {
    start_vela
    move e2 e4 Black
    keys question
    wait_until "the hint framed" marked_from_holds B $HINT_MARK
    title_matches "$B" '^Vela \[ Black to play ' || fail "the hint was played"
    expect_board $AFTER_E4 "the position after the hint"
    shot "$B" board-hint
    move e7 e5 White
    wait_until "the hint gone after a move" no_frames $HINT_MARK
    keys Escape
    expect_exit_zero
}

# Each kind of draw: the mark below the last row and the end's comment under it, the result, and the record
# window's title (framed by a window manager, so that a photograph of the screen shows it).
t_draws() {
    start_window_manager
    start_vela
    local i
    for i in 1 2; do
        move g1 f3 Black; move g8 f6 White; move f3 g1 Black; move f6 g8 White
    done
    wait_until "the repetition title" title_is "$R" "Vela - draw by repetition"
    wait_until "the mark below the fourth row and the comment" row_has_ink 5
    row_has_ink 4 || fail "no comment of the end"
    [ "$(mark_ink 5)" -gt 0 ] || fail "no draw mark before the result"
    shot "$R" record-repetition; shot_screen screen-repetition
    keys Escape
    expect_exit_zero

    echo "4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80" > "$work/fifty.fen"
    start_vela "$work/fifty.fen"
    move a1 a2 Black
    wait_until "the fifty-move title" title_is "$R" "Vela - draw by the fifty-move rule"
    wait_until "the mark below the row and the comment" row_has_ink 2
    shot "$R" record-fifty
    keys Escape
    expect_exit_zero

    echo "k7/8/8/8/8/8/1r6/KN6 w - - 0 1" > "$work/material.fen"
    start_vela "$work/material.fen"
    move a1 b2 Black
    wait_until "the material title" title_is "$R" "Vela - draw by insufficient material"
    wait_until "the mark below the row and the comment" row_has_ink 2
    shot "$R" record-material
    keys Escape
    expect_exit_zero

    # A stalemate: its move carries no sign, so the "=" before the result says how the game was drawn.
    echo "k7/8/8/1Q6/8/8/8/K7 w - - 0 1" > "$work/stalemate.fen"
    start_vela "$work/stalemate.fen"
    move b5 b6 Black
    wait_until "the stalemate title" title_is "$R" "Vela - stalemate"
    wait_until "the result below the row and the comment" row_has_ink 2
    [ "$(mark_ink 2)" -gt 0 ] || fail "no stalemate mark before the result"
    shot "$R" record-stalemate
    keys Escape
    expect_exit_zero
}

# ---- The board's marks, the chooser, the turned and scaled board ----

# The colours the board window draws: squares plain, of the last move, of a king in check, and the chooser.
LIGHT=ECECDF DARK=BF8C39 LIGHT_LAST=F5EA96 DARK_LAST=DAB848 LIGHT_CHECK=EC6058 DARK_CHECK=D63E2C CHOOSER=F5F5F0
MARGIN_COLOUR=532D1D
corner() { "$PROBE" pixel "$BS" $(($(square_x "$1") - 22)) $(($(square_y "$1") - 22)); }  # inside the square's edge
centre() { "$PROBE" pixel "$BS" "$(square_x "$1")" "$(square_y "$1")"; }
corner_is() { [ "$(corner "$1")" = "$2" ]; }
centre_is() { [ "$(centre "$1")" = "$2" ]; }
centre_is_not() { [ "$(centre "$1")" != "$2" ]; }
fen_is() {  # fen_is PLACEMENT: CTRL+SHIFT+C copies the shown position, whose placement is then checked
    local before
    before=$(grep -c '^Copied the position' "$work/out.txt")
    keys ctrl+shift+c
    wait_until "the position copied" copies_beyond "$before"
    grep '^Copied the position' "$work/out.txt" | tail -1 | grep -q "clipboard: $1 " ||
        fail "the position is $(grep '^Copied the position' "$work/out.txt" | tail -1), not $1"
}
copies_beyond() { [ "$(grep -c '^Copied the position' "$work/out.txt")" -gt "$1" ]; }
chooser_open() { corner_is e8 $CHOOSER; }
chooser_closed() { ! corner_is e8 $CHOOSER; }
PROMOTION="k7/4P3/8/8/8/8/8/K7 w - -"

# A pawn reaching the last rank asks for its piece: by a click on the chooser or its letter, with the mouse or
# the keyboard; a click elsewhere and ESC cancel it and leave the pawn where it was.
t_promotion() {
    echo "$PROMOTION" > "$work/promotion.epd"
    start_vela "$work/promotion.epd"
    local case key piece square
    for case in "q Q e8" "r R e7" "b B e6" "n N e5"; do
        read -r key piece square <<< "$case"
        click e7 e8
        wait_until "the chooser" chooser_open
        [ $key = q ] && { shot "$B" chooser-open; corner_is e5 $CHOOSER || fail "the chooser has no knight on e5"; }
        keys $key
        wait_until "the promotion to $piece by its key" title_matches "$B" '^Vela \[ Black to play '
        fen_is "k3${piece}3/8/8/8/8/8/8/K7"
        keys BackSpace
        wait_until "the promotion taken back" title_matches "$B" '^Vela \[ White to play '
        click e7 e8
        wait_until "the chooser" chooser_open
        click "$square"
        wait_until "the promotion to $piece by a click on $square" title_matches "$B" '^Vela \[ Black to play '
        fen_is "k3${piece}3/8/8/8/8/8/8/K7"
        keys BackSpace
        wait_until "the promotion taken back" title_matches "$B" '^Vela \[ White to play '
    done
    # Cancelled by a click elsewhere and by ESC, which does not quit while the chooser is open.
    click e7 e8
    wait_until "the chooser" chooser_open
    click a4
    wait_until "the chooser closed by a click" chooser_closed
    click e7 e8
    wait_until "the chooser" chooser_open
    keys Escape
    wait_until "the chooser closed by ESC" chooser_closed
    sleep 0.3
    vela_ended && fail "ESC in the chooser ended the program"
    title_matches "$B" '^Vela \[ White to play ' || fail "a cancelled chooser played a move"
    fen_is "k7/4P3/8/8/8/8/8/K7"
    # The keyboard path: the cursor from e8 (the last click) down to e7, ENTER, up to e8, ENTER opens the same
    # chooser.
    keys Down Return Up Return
    wait_until "the chooser from the keyboard" chooser_open
    keys n
    wait_until "the knight from the keyboard" title_matches "$B" '^Vela \[ Black to play '
    fen_is "k3N3/8/8/8/8/8/8/K7"
    keys Escape
    expect_exit_zero
}

# The last move's squares and a king in check are tinted and follow take-back and replay; the selected piece's
# destinations carry dots (a ring on a capture); a click on another piece moves the selection; a drag plays.
t_marks() {
    start_vela
    click e2
    wait_until "the dots of e2" centre_is_not e3 $DARK
    centre_is_not e4 $LIGHT || fail "no dot on e4"
    centre_is d3 $LIGHT || fail "a dot on d3"
    shot "$B" dots-e2
    click g1  # another piece of the side to move: the selection moves to the knight
    wait_until "the dots of g1" centre_is_not f3 $LIGHT
    centre_is e3 $DARK || fail "the dots of e2 stayed"
    click f3
    wait_until "Nf3" title_matches "$B" '^Vela \[ Black to play '
    # The cursor stands on the clicked square, which hides the tint there: the squares left are looked at.
    wait_until "the tint of g1-f3" corner_is g1 $DARK_LAST
    # A drag from d7 to d5; the piece follows the pointer on the way.
    focus "$B"
    xdotool mousemove --window "$BS" "$(square_x d7)" "$(square_y d7)" mousedown 1
    xdotool mousemove --window "$BS" 200 150
    sleep 0.2
    shot "$B" dragging
    xdotool mousemove --window "$BS" "$(square_x d5)" "$(square_y d5)" mouseup 1
    wait_until "the dragged d7-d5" title_matches "$B" '^Vela \[ White to play '
    expect_board rnbqkbnr/ppp1pppp/8/3p4/8/5N2/PPPPPPPP/RNBQKB1R "1. Nf3 d5 by a drag"
    wait_until "the tint of d7-d5" corner_is d7 $LIGHT_LAST
    centre_is g1 $DARK || fail "the tint of Nf3 stayed on g1"
    # A capture is ringed: the knight's e5 and d4 are empty, so only the ring's centre stays plain.
    move e2 e4 Black
    click d5
    wait_until "the dots of d5" centre_is_not d4 $DARK
    [ "$("$PROBE" pixel "$BS" $(($(square_x e4) + 21)) "$(square_y e4)")" != $LIGHT_LAST ] || fail "no ring on e4"
    shot "$B" ring
    click d5
    # Check: the king's square is red, and the mark goes with the move taken back and comes back with TAB.
    keys Delete
    move f2 f3 Black; move e7 e5 White; move g2 g4 Black; move d8 h4 White
    wait_until "the checked king" corner_is e1 $DARK_CHECK
    corner_is d8 $DARK_LAST || fail "d8 is $(corner d8), not the last move's tint"
    shot "$B" check
    keys BackSpace
    wait_until "the check taken back" corner_is e1 $DARK
    corner_is g2 $LIGHT_LAST || fail "g2 is $(corner g2), not the last move's tint after BACKSPACE"
    corner_is d8 $DARK || fail "the tint of the move taken back stayed on d8"
    keys Tab
    wait_until "the check replayed" corner_is e1 $DARK_CHECK
    keys Escape
    expect_exit_zero
}

# F turns the board: Black at the bottom, the labels read from h to a and from 1 to 8.
t_flip() {
    start_vela
    move e2 e4 Black
    local e4_before label_h label_a
    e4_before=$(corner e4)
    label_h=$(region_hash "$BS" 366 416 416 432)  # the file label under the eighth column: "H"
    label_a=$(region_hash "$BS" 16 416 66 432)
    # The inspector turns with the board: the cell of e4 (fifth column, fifth row) goes to the fourth of both.
    keys F1
    wait_until "the inspector" has_window '^Vela Piece square table - knight$'
    local n e4_cell
    n=$(window '^Vela Piece square table - knight$')
    wait_until "the inspector drawn" inspector_drawn "$n"
    e4_cell=$(region_hash "$n" 240 240 300 300)
    keys f
    wait_until "the inspector turned" inspector_cell_is "$n" 180 180 "$e4_cell"
    shot "$n" inspector-flipped
    expect_board RNBKQBNR/PPP1PPPP/8/3P4/8/8/pppppppp/rnbkqbnr "the turned board"
    [ "$(region_hash "$BS" 16 416 66 432)" = "$label_h" ] || fail "the first column is not labelled H"
    [ "$(region_hash "$BS" 366 416 416 432)" = "$label_a" ] || fail "the eighth column is not labelled A"
    # e4 stands where d5 stood: its tint follows it.
    [ "$("$PROBE" pixel "$BS" $(($(square_x d5) - 22)) $(($(square_y d5) - 22)))" = "$e4_before" ] ||
        fail "e4 is not at the fourth column of the fifth row"
    shot "$B" flipped
    keys f
    expect_board rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR "the board turned back"
    # The engine playing White turns the board so that Black, the player, is at the bottom; playing Black,
    # back again.
    keys Delete e
    wait_until "the engine playing White" output_has '^Engine plays White$'
    wait_until "the board turned for the engine" label_is 16 "$label_h"
    WAIT_SECONDS=10 wait_until "the engine's move" title_matches "$B" '^Vela \[ Black to play '
    keys e e
    wait_until "the engine playing Black" output_has '^Engine plays Black$'
    wait_until "the board turned back for the engine" label_is 16 "$label_a"
    keys Escape
    expect_exit_zero
}

# The board window resized: the board keeps square with the bar beside it, and everything scales.
t_scale() {
    start_vela
    move e2 e4 Black
    local size width margin unit
    for size in 300 900 432; do
        xdotool windowsize "$B" "$size" "$((size + MENU_H))"
        margin=$(((16 * size + 216) / 432)); unit=$(((size - 2 * margin) / 8))
        width=$((size + (40 * size + 216) / 432))
        wait_until "the board window of $size" has_size "$BS" "$width" "$size"
        # At 300 pixels the filtered pieces are no longer pure white and black, which the probe reads.
        [ $size -lt 400 ] || expect_board rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR "at $size pixels"
        # a3 dark, b3 light, e2 tinted as the last move's, at the squares' centres.
        wait_until "a3, b3 and e2 at $size" squares_drawn $margin $unit
        [ "$("$PROBE" pixel "$BS" 2 2)" = $MARGIN_COLOUR ] || fail "the margin at $size"
        # The labels lie whole in the margins: ink in the bottom margin and the left one, none cut at the edges.
        [ "$("$PROBE" count "$BS" 0 $((margin + 8 * unit)) "$size" "$size" FFFFFF)" -gt 0 ] || fail "no file labels at $size"
        [ "$("$PROBE" count "$BS" 0 "$margin" "$margin" $((margin + 8 * unit)) FFFFFF)" -gt 0 ] || fail "no rank labels at $size"
        shot "$B" "board-$size"
    done
    keys Escape
    expect_exit_zero
}
label_is() { [ "$(region_hash "$BS" "$1" 416 $(($1 + 50)) 432)" = "$2" ]; }
inspector_cell_is() { [ "$(region_hash "$1" "$2" "$3" $(($2 + 60)) $(($3 + 60)))" = "$4" ]; }
has_size() { [ "$(geometry "$1" | cut -d' ' -f3,4)" = "$2 $3" ]; }
pixel_is() { [ "$("$PROBE" pixel "$BS" "$1" "$2")" = "$3" ]; }
squares_drawn() {  # squares_drawn MARGIN UNIT
    local m=$1 u=$2
    pixel_is $((m + u / 2)) $((m + 5 * u + u / 2)) $DARK && pixel_is $((m + u + u / 2)) $((m + 5 * u + u / 2)) $LIGHT &&
        pixel_is $((m + 4 * u + u / 2)) $((m + 6 * u + u / 2)) $LIGHT_LAST
}

# The evaluation bar: an empty frame before the first search, White's share and the score after one.
BAR_X=444
t_eval_bar() {
    start_vela
    move e2 e4 Black
    [ "$("$PROBE" pixel "$BS" $BAR_X 200)" = $MARGIN_COLOUR ] || fail "the bar is filled before a search"
    keys space
    WAIT_SECONDS=10 wait_until "the engine's move" title_matches "$B" '^Vela \[ White to play '
    wait_until "the bar's white part" bar_is 400 F0F0EC
    bar_is 30 242428 || fail "the bar's top is $("$PROBE" pixel "$BS" $BAR_X 30), not Black's"
    # The score at one end: fewer pixels there of the bar's colour than the end's area.
    [ "$("$PROBE" count "$BS" 424 380 464 416 F0F0EC)" -lt 1440 ] || [ "$("$PROBE" count "$BS" 424 16 464 52 242428)" -lt 1440 ] ||
        fail "no score at the bar's end"
    shot "$B" eval-bar
    # CTRL+E hides the bar, its place left as the margin, and shows it again; the settings keep it.
    keys ctrl+e
    wait_until "the bar hidden" bar_is 400 $MARGIN_COLOUR
    bar_is 30 $MARGIN_COLOUR || fail "the bar's top is $("$PROBE" pixel "$BS" $BAR_X 30) while hidden"
    wait_until "the hidden bar kept" grep -q '^bar_hidden=1$' "$XDG_CONFIG_HOME/vela/settings.ini"
    shot "$B" eval-bar-hidden
    keys ctrl+e
    wait_until "the bar shown again" bar_is 400 F0F0EC
    keys Escape
    expect_exit_zero
}
bar_is() { [ "$("$PROBE" pixel "$BS" $BAR_X "$1")" = "$2" ]; }

# H: the table of keys over the board until the next key or click.
t_help() {
    start_vela
    keys h
    wait_until "the help" centre_is_not a3 $DARK
    shot "$B" help
    # The whole table fits: its title, centred above the rows, lies near the window's top, not above it.
    [ "$("$PROBE" count "$BS" 180 0 300 40 FFDC78)" -gt 0 ] || fail "the table's title is not at the top"
    keys x  # any key only closes it: X would open the editor
    wait_until "the help closed" centre_is a3 $DARK
    title_matches "$B" '^Vela \[ White to play ' || fail "the key that closed the help did more"
    keys h
    wait_until "the help again" centre_is_not a3 $DARK
    click a3
    wait_until "the help closed by a click" centre_is a3 $DARK
    keys Escape
    expect_exit_zero
}

# The game record: moves ahead of the shown position in grey, the shown move marked, a click on a move goes to it.
t_record() {
    start_vela
    move e2 e4 Black; move e7 e5 White; move g1 f3 Black; move b8 c6 White; move f1 b5 Black
    wait_until "three rows" row_has_ink 2
    row_is_black 2 || fail "the last row is not black"
    keys Home
    wait_until "the first row in grey" row_is_grey 0
    row_is_grey 2 || fail "the third row is not grey after HOME"
    shot "$R" record-home
    # A click on Black's first move: the position after 1... e5.
    focus "$R"
    xdotool mousemove --window "$R" 140 8 click 1
    expect_board rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR "the position after a click on 1... e5"
    wait_until "the first row in black" row_is_black 0
    row_is_grey 1 || fail "the second row is not grey"
    shot "$R" record-clicked
    # And forward along the line: a click on 3. Bb5.
    xdotool mousemove --window "$R" 60 40 click 1
    expect_board r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R "the position after a click on 3. Bb5"
    keys Tab  # at the end of the line TAB does nothing
    keys Escape
    expect_exit_zero
}

# X: the position editor. A position built with the column of pieces and accepted; one without kings refused.
palette() { echo "444 $((16 + (400 * (2 * $1 + 1)) / 26))"; }  # the centre of entry N of the column
pick() { local p; p=$(palette "$1"); focus "$B"; xdotool mousemove --window "$BS" ${p% *} ${p#* } click 1; }
t_editor() {
    start_vela
    keys x
    wait_until "the editor" title_is "$B" "Vela [ Editing: White to play ]"
    keys c
    pick 0; click e1  # the white king
    pick 6; click e8  # the black king
    pick 2; click h1 a1  # white rooks
    pick 11; click d5  # a black pawn
    pick 12; click a1  # the eraser
    keys b
    wait_until "Black to move in the editor" title_is "$B" "Vela [ Editing: Black to play ]"
    shot "$B" editor
    keys Return
    wait_until "the edited position accepted" output_has '^A new game from the edited position: 4k3/8/8/3p4/8/8/8/4K2R b K - 0 1$'
    wait_until "the new game's title" title_matches "$B" '^Vela \[ Black to play '
    expect_board 4k3/8/8/3p4/8/8/8/4K2R "the edited position"
    # A right click clears a square; a position without a black king is refused and the editor stays.
    keys x
    wait_until "the editor again" title_is "$B" "Vela [ Editing: Black to play ]"
    xdotool mousemove --window "$BS" "$(square_x e8)" "$(square_y e8)" click 3
    keys Return
    wait_until "the refusal" output_has '^The position cannot be played: '
    title_is "$B" "Vela [ Editing: Black to play ]" || fail "the editor closed on a refused position"
    keys Escape
    wait_until "the editor left" title_matches "$B" '^Vela \[ Black to play '
    expect_board 4k3/8/8/3p4/8/8/8/4K2R "the game kept after ESC in the editor"
    keys Escape
    expect_exit_zero
}

# Chess960: a number that names no start changes nothing; start 96 by its digits, two moves, the editor keeps
# the rights of the game it was opened on, and the king put onto its rook castles where it stands. Both games
# are archived as Chess960 games with their starts.
t_chess960() {
    local start=bbqnrnkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNRNKR moved=bbqnr1kr/pppppppp/4n3/8/8/4N3/PPPPPPPP/BBQNR1KR
    start_vela
    keys 9 7 5
    wait_until "the number typed" output_has '^Chess960 start position 975: CTRL\+DELETE starts it$'
    keys ctrl+Delete
    wait_until "the refusal" output_has '^There is no Chess960 start position 975: they are numbered 0 to 959$'
    expect_board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR "the game kept after a number that names no start"
    keys 9 6 ctrl+Delete
    wait_until "the new game" output_has "^A new Chess960 game from start position 96: $start w KQkq - 0 1\$"
    expect_board "$start" "start position 96"
    move f1 e3 Black
    move f8 e6 White
    keys x
    wait_until "the editor" title_is "$B" "Vela [ Editing: White to play ]"
    keys Return
    wait_until "the edited position accepted" output_has "^A new game from the edited position: $moved w KQkq - 0 1\$"
    click g1 h1
    wait_until "the castling" title_matches "$B" '^Vela \[ Black to play '
    expect_board bbqnr1kr/pppppppp/4n3/8/8/4N3/PPPPPPPP/BBQNRRK1 "the king castled where it stands"
    shot "$B" castled
    keys Escape
    expect_exit_zero
    local games=$XDG_DATA_HOME/vela/games.pgn
    [ "$(grep -c '^\[Variant "Chess960"\]$' "$games")" -eq 2 ] || fail "games.pgn: $(tr '\n' '|' < "$games")"
    grep -qxF "[FEN \"$start w KQkq - 0 1\"]" "$games" || fail "no start 96 in games.pgn"
    grep -qxF "[FEN \"$moved w KQkq - 0 1\"]" "$games" || fail "no edited start in games.pgn"
    [ "$(grep -cx '\[Date "[0-9]\{4\}\.[0-9][0-9]\.[0-9][0-9]"\]' "$games")" -eq 2 ] || fail "undated games"
    grep -qx '1\. Nfe3 Nfe6 \*' "$games" || fail "the first game's moves: $(tr '\n' '|' < "$games")"
    grep -qx '1\. O-O \*' "$games" || fail "the castling: $(tr '\n' '|' < "$games")"
}

current_files() { (cd "$XDG_DATA_HOME/vela" && ls current*.pgn 2> /dev/null | tr '\n' ' '); }
# Games are kept in games.pgn: after DELETE, after ESC, after the program is killed (from its current file at the
# next start), and R opens the archive at its last game. A folder that cannot be made stops nothing.
archive_games() { grep -c '^\[Event ' "$XDG_DATA_HOME/vela/games.pgn" 2> /dev/null || echo 0; }
archive_has() { [ "$(archive_games)" -eq "$1" ]; }
t_archive() {
    local data=$XDG_DATA_HOME/vela
    start_vela
    move e2 e4 Black
    keys Delete
    wait_until "the game after DELETE" archive_has 1
    grep -q '^1\. e4 \*$' "$data/games.pgn" || fail "games.pgn: $(tr '\n' '|' < "$data/games.pgn")"
    keys Delete  # a game without moves is not kept
    move d2 d4 Black
    wait_until "the current file" grep -q '^1\. d4 \*$' "$data/current-$vela_pid.pgn"
    keys Escape
    expect_exit_zero
    archive_has 2 || fail "$(archive_games) games after ESC"
    [ ! -e "$data/current-$vela_pid.pgn" ] || fail "the current file left after ESC"

    start_vela
    move c2 c4 Black
    wait_until "the current file" grep -q '^1\. c4 \*$' "$data/current-$vela_pid.pgn"
    kill -KILL "$vela_pid"
    wait "$vela_pid" 2> /dev/null
    archive_has 2 || fail "the killed game archived before the next start"
    start_vela
    wait_until "the killed game kept" output_has '^The game of a run that did not end normally was kept in '
    archive_has 3 || fail "$(archive_games) games after the start that followed the kill"
    [ -z "$(current_files)" ] || fail "current files left after they were kept: $(current_files)"
    keys r
    wait_until "the archive's last game" output_has '^game 3 of 3: '
    expect_board rnbqkbnr/pppppppp/8/8/2P5/8/PP1PPPPP/RNBQKBNR "the killed game from the archive"
    keys p
    wait_until "the archive's game 2" output_has '^game 2 of 3: '
    expect_board rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR "game 2 of the archive"
    keys Escape
    expect_exit_zero
    archive_has 3 || fail "games read from the archive were kept again"

    # A data folder that cannot be made: one line, and play goes on.
    XDG_DATA_HOME=/proc/vela-cannot-make start_vela
    wait_until "the line saying so" output_has '^Games are not being kept: cannot make or write /proc/vela-cannot-make/vela$'
    move e2 e4 Black
    keys Escape
    expect_exit_zero
}

# A full disk never costs a game: the archive cannot take it, so its current file stays, moved aside, and the
# next start keeps it. The data folder is a small file system of its own, filled up while a game is played; the
# archive is left a little room, so that the append is cut short and must be taken back. Without the rights to
# mount one, an archive that cannot be written stands for the full disk.
fill_disk() {
    if [ -n "$tmpfs" ]; then
        dd if=/dev/zero of="$XDG_DATA_HOME/filler" bs=4096 2> /dev/null
        sync
    else
        chmod 444 "$XDG_DATA_HOME/vela/games.pgn"
    fi
}
free_disk() { rm -f "$XDG_DATA_HOME/filler"; [ -n "$tmpfs" ] || chmod 644 "$XDG_DATA_HOME/vela/games.pgn"; }
t_archive_full_disk() {
    local data=$XDG_DATA_HOME/vela tmpfs="" first
    mkdir -p "$XDG_DATA_HOME"
    if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k vela-full "$XDG_DATA_HOME" 2> /dev/null; then
        mounts+=("$XDG_DATA_HOME")
        tmpfs=1
    fi
    mkdir -p "$data"
    # 26 KB of games, ending 100 bytes short of a whole page: an append fits its start and no more.
    local i
    for i in $(seq 340); do printf '[Event "old %d"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *\n\n' $i; done > "$data/games.pgn"
    head -c $(((2 * 4096 - 100 - $(stat -c %s "$data/games.pgn") % 4096) % 4096)) /dev/zero | tr '\0' '\n' >> "$data/games.pgn"
    cp "$data/games.pgn" "$work/games-before.pgn"
    start_vela
    move e2 e4 Black; move e7 e5 White; move g1 f3 Black
    first=$vela_pid
    wait_until "the current file" grep -q '^1\. e4 e5 2\. Nf3 \*$' "$data/current-$first.pgn"
    fill_disk
    keys Delete
    wait_until "the line saying where the game stays" output_has "^The game stays in $data/current-$first-1.pgn: cannot write $data/games.pgn\$"
    output_has "^Games are not being kept: cannot write $data/games.pgn\$" || fail "no line saying games are not kept"
    shot "$I" full-disk-iterations
    cmp -s "$data/games.pgn" "$work/games-before.pgn" || fail "the archive changed: $(tail -c 300 "$data/games.pgn")"
    grep -q '^1\. e4 e5 2\. Nf3 \*$' "$data/current-$first-1.pgn" || fail "the game set aside: $(current_files)"
    # The new game has no moves: it removes nothing. ESC keeps what the archive cannot take.
    keys Escape
    expect_exit_zero
    grep -q '^1\. e4 e5 2\. Nf3 \*$' "$data/current-$first-1.pgn" || fail "the game was lost at ESC: $(current_files)"
    free_disk
    start_vela
    wait_until "the game kept" output_has '^A game that could not be archived before was kept in '
    [ "$(archive_games)" -eq 341 ] || fail "$(archive_games) games in the archive, not 341"
    [ "$(tail -n 2 "$data/games.pgn")" = $'\n1. e4 e5 2. Nf3 *' ] || fail "the archive ends: $(tail -c 200 "$data/games.pgn")"
    [ -z "$(current_files)" ] || fail "current files left: $(current_files)"
    # ESC on a full disk, with the archive at a page's end: nothing of the game fits, and its current file stays.
    head -c $(((4096 - $(stat -c %s "$data/games.pgn") % 4096) % 4096)) /dev/zero | tr '\0' '\n' >> "$data/games.pgn"
    move d2 d4 Black
    wait_until "the current file" grep -q '^1\. d4 \*$' "$data/current-$vela_pid.pgn"
    shot "$B" full-disk
    fill_disk
    keys Escape
    expect_exit_zero
    grep -q '^1\. d4 \*$' "$data"/current-$vela_pid*.pgn || fail "the game was lost at ESC: $(current_files)"
    output_has "^The game stays in $data/current-$vela_pid(-1)?\.pgn: cannot write $data/games.pgn\$" ||
        fail "no line saying where the game stays"
    free_disk
    start_vela
    wait_until "the game kept" output_has '^A game that could not be archived before was kept in '
    [ "$(archive_games)" -eq 342 ] || fail "$(archive_games) games in the archive, not 342"
    keys Escape
    expect_exit_zero
}

# Two programs on one folder: each has its own current file, the second's start leaves the first's alone, and
# both games arrive when they end together, also after an archive that takes a while to copy.
t_archive_two() {
    local data=$XDG_DATA_HOME/vela first first_board first_out
    mkdir -p "$data"
    for i in $(seq 10000); do printf '[Event "old %d"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 *\n\n' $i; done > "$data/games.pgn"
    start_vela
    first=$vela_pid first_board=$BS first_out=$work/out.txt
    OTHER_WINDOWS="$B $R $I"
    move e2 e4 Black
    wait_until "the first's current file" grep -q '^1\. e4 \*$' "$data/current-$first.pgn"
    VELA_OUT=out2 start_vela
    [ "$BS" != "$first_board" ] || fail "the second program's board not found"
    [ "$(archive_games)" -eq 10000 ] || fail "the second start archived the first's live game"
    grep -q '^1\. e4 \*$' "$data/current-$first.pgn" || fail "the first's current file is gone: $(current_files)"
    grep -q 'did not end normally' "$work/out2.txt" && fail "the second start took the first's game for a lost one"
    move d2 d4 Black
    wait_until "the second's current file" grep -q '^1\. d4 \*$' "$data/current-$vela_pid.pgn"
    grep -q '^1\. e4 \*$' "$data/current-$first.pgn" || fail "the first's current file changed: $(current_files)"
    # Both end at once.
    xdotool key --window "$first_board" Escape &
    local key=$!
    xdotool key --window "$BS" Escape
    wait "$key"
    wait_until "the second to end" vela_ended
    vela_pid=$first
    wait_until "the first to end" vela_ended
    [ "$(archive_games)" -eq 10002 ] || fail "$(archive_games) games in the archive, not 10002"
    grep -q '^1\. e4 \*$' "$data/games.pgn" && grep -q '^1\. d4 \*$' "$data/games.pgn" || fail "a game is missing"
    [ -z "$(current_files)" ] || fail "current files left: $(current_files)"
}

# A move is on the disk before it is shown: the program is stopped the moment its title shows the move, and its
# current file already holds it. Each write of the current file is made slow (every fsync waits 0.3 s under
# strace), so that a title shown before the write would be seen.
t_archive_kill() {
    local data=$XDG_DATA_HOME/vela line program i
    local moves=("e2 e4 Black" "e7 e5 White" "g1 f3 Black" "b8 c6 White" "f1 b5 Black" "a7 a6 White")
    local sans=("1. e4" "1. e4 e5" "1. e4 e5 2. Nf3" "1. e4 e5 2. Nf3 Nc6" "1. e4 e5 2. Nf3 Nc6 3. Bb5"
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6")
    VELA_RUNNER=(strace -f --seccomp-bpf -e trace=fsync -e inject=fsync:delay_enter=300000 -o /dev/null)
    start_vela
    program=$(pgrep -P "$vela_pid")  # vela itself, under strace
    [ -n "$program" ] || fail "vela under strace not found"
    for i in "${!moves[@]}"; do
        set -- ${moves[i]}
        : > "$work/probe.txt"
        "$PROBE" stop-on-title "$B" "$3 to play" "$program" > "$work/probe.txt" &
        local probe=$!
        wait_until "the probe" grep -q ready "$work/probe.txt"
        click "$1" "$2"
        wait "$probe" || fail "the probe did not stop vela"
        line=$(grep -E '^1\.' "$data/current-$program.pgn" 2> /dev/null)
        kill -CONT "$program"
        [ "$line" = "${sans[i]} *" ] || fail "shown ${sans[i]}, but the current file holds \"$line\""
    done
    keys Escape
    expect_exit_zero
}

# The CTRL aliases, a menu item doing what its key does, and the settings kept over a restart (an unreadable
# file named once and replaced).
# open_menu X NAME: a click on the menu bar's title at X, then waits until its menu is drawn below it, where
# the board's dark margin was (the menu is a window of its own, found by its light pixels on the screen).
menu_point() { local x y; read -r x y _ <<< "$(geometry "$B")"; echo $((x + $1)) $((y + MENU_H + 6)); }
screen_light_at() { local c; c=$("$PROBE" pixel "$(root_window)" $(menu_point "$1")); [ "${c:0:2}" \> C0 ]; }
screen_dark_at() { local c; c=$("$PROBE" pixel "$(root_window)" $(menu_point "$1")); [ "${c:0:2}" \< 80 ]; }
root_window() { xwininfo -root | awk '/Window id:/ { print $4; exit }'; }
window_still() { local g; g=$(geometry "$1"); sleep 0.3; [ "$(geometry "$1")" = "$g" ]; }  # not moving now
open_menu() {
    wait_until "the board's margin under the $2 menu's title" screen_dark_at "$1"
    xdotool mousemove --window "$B" "$1" $((MENU_H / 2)) click 1
    wait_until "the $2 menu" screen_light_at "$1"
    sleep 0.2  # the menu's items are drawn after its background
}

t_menus() {
    mkdir -p "$XDG_CONFIG_HOME/vela"
    echo "not a settings line" > "$XDG_CONFIG_HOME/vela/settings.ini"
    start_vela
    [ "$(grep -c '^The settings file .* cannot be read' "$work/out.txt")" -eq 1 ] || fail "the unreadable settings not named once"
    move e2 e4 Black
    keys ctrl+z
    expect_board "$INITIAL" "CTRL+Z's take-back"
    move e2 e4 Black
    keys ctrl+n
    expect_board "$INITIAL" "CTRL+N's new game"
    # Moves > Take back, opened with a click on its title and chosen with the keyboard.
    move d2 d4 Black
    # (the menu bar is the board window's, above its surface)
    open_menu 110 Moves
    shot_screen moves-menu
    xdotool key Down Return
    expect_board "$INITIAL" "the menu's take-back"
    keys l l l l l l l f ctrl+equal
    wait_until "the larger board" has_size "$BS" $((480 + 44)) 480
    wait_until "the settings written" grep -q '^board_size=480$' "$XDG_CONFIG_HOME/vela/settings.ini"
    grep -q '^level=7$' "$XDG_CONFIG_HOME/vela/settings.ini" && grep -q '^turned=1$' "$XDG_CONFIG_HOME/vela/settings.ini" ||
        fail "settings: $(tr '\n' ' ' < "$XDG_CONFIG_HOME/vela/settings.ini")"
    keys ctrl+q
    expect_exit_zero
    VELA_OUT=out2 start_vela
    wait_until "the board of the saved size" has_size "$BS" $((480 + 44)) 480
    grep -q 'cannot be read' "$work/out2.txt" && fail "the settings written are not read back"
    shot "$R" record-saved-level
    # The Engine menu with its checked items: the level, the time, the side; then its Level submenu, the
    # strongest level at its head. (The board window may still be on its way to its saved place.)
    wait_until "the board window at its place" window_still "$B"
    open_menu 150 Engine
    shot_screen engine-menu
    xdotool key Down Down Down Right
    sleep 0.5
    shot_screen level-menu
    xdotool key Left Escape
    wait_until "the Engine menu to close" screen_dark_at 150
    keys l
    wait_until "the level after the saved one, the strongest" grep -q '^Level: full strength$' "$work/out2.txt"
    keys Escape
    expect_exit_zero
}

# CTRL++ grows the board: the record and Iterations windows move so that nothing is covered, all on the screen.
apart() {  # apart WIN WIN: the two windows' rectangles do not meet
    local ax ay aw ah bx by bw bh
    read -r ax ay aw ah <<< "$(geometry "$1")"; read -r bx by bw bh <<< "$(geometry "$2")"
    [ $((ax + aw)) -le $bx ] || [ $((bx + bw)) -le $ax ] || [ $((ay + ah)) -le $by ] || [ $((by + bh)) -le $ay ]
}
windows_apart() {
    apart "$B" "$R" && apart "$B" "$I" && apart "$R" "$I" &&
        on_screen "$B" 1280 1024 && on_screen "$R" 1280 1024 && on_screen "$I" 1280 1024
}
t_grown_board() {
    start_vela
    move e2 e4 Black
    local i
    for i in 1 2 3 4 5 6; do keys ctrl+equal; done
    wait_until "the board of 720 pixels" has_size "$BS" $((720 + 67)) 720
    wait_until "the windows apart" windows_apart
    expect_drawn rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR 1 "after the board grew"
    shot_screen grown
    keys ctrl+minus ctrl+minus ctrl+minus ctrl+minus ctrl+minus ctrl+minus
    wait_until "the board of 432 pixels" has_size "$BS" $((432 + 40)) 432
    wait_until "the windows apart again" windows_apart
    keys Escape
    expect_exit_zero
}

# F5 opens a game of an upper-case extension; the next F5 opens in that folder (a bare name typed into its
# location field is found there), and the settings keep the folder.
t_dialog_folder() {
    mkdir -p "$work/club games"
    printf '[Event "caps"]\n\n1. d4 d5 *\n' > "$work/club games/CLUB.PGN"
    printf '[Event "second"]\n\n1. c4 e5 *\n' > "$work/club games/SECOND.PGN"
    start_vela
    keys F5
    choose_in_dialog "Open EPD/FEN/PGN file" "$work/club games/CLUB.PGN"
    expect_board rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR "the game of CLUB.PGN"
    wait_until "the folder kept" grep -qxF "last_folder=$work/club games" "$XDG_CONFIG_HOME/vela/settings.ini"
    keys F5
    wait_until "the dialog again" has_window '^Open EPD/FEN/PGN file$'
    local d
    d=$(window '^Open EPD/FEN/PGN file$')
    focus "$d"
    xdotool key ctrl+l
    sleep 0.3
    xdotool type --delay 10 SECOND.PGN
    sleep 0.3
    xdotool key Return
    wait_until "the dialog to close" no_window '^Open EPD/FEN/PGN file$'
    expect_board rnbqkbnr/pppp1ppp/8/4p3/2P5/8/PP1PPPPP/RNBQKBNR "the game of SECOND.PGN, by its bare name"
    keys Escape
    expect_exit_zero
}

# "." and ",": the second piece set, drawn from another font, and back to the first.
t_piece_sets() {
    start_vela
    expect_board "$INITIAL" "the start"
    local first
    first=$(region_hash "$BS" 16 16 416 416)
    keys period
    wait_until "the second piece set" region_changed "$first" "$BS" 16 16 416 416
    shot "$B" board-second-set
    wait_until "the piece set kept" grep -q '^piece_set=1$' "$XDG_CONFIG_HOME/vela/settings.ini"
    keys comma
    wait_until "the first piece set again" region_is "$first" "$BS" 16 16 416 416
    keys Escape
    expect_exit_zero
}

# Started from a folder without its files, with a game whose extension is in capitals.
t_elsewhere() {
    mkdir -p "$work/elsewhere"
    printf '[Event "caps"]\n\n1. e4 e5 2. Nf3 *\n' > "$work/elsewhere/GAME.PGN"
    (cd "$work/elsewhere" && exec "$VELA" GAME.PGN > "$work/out.txt" 2> "$work/err.txt") &
    vela_pid=$!
    pids+=($vela_pid)
    wait_until "the board window" has_window '^Vela \[ (White|Black) to play -?[0-9]+\.[0-9]{2}\]$'
    B=$(window '^Vela \[')
    BS=$(surface "$B")
    expect_board rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R "the game of GAME.PGN"
    output_has '^game 1 of 1: ' || fail "no line for the game"
    keys Escape
    expect_exit_zero
}

# ---- A game the windows never lose or record wrong ----

# The program's current file (under faketime, vela's process is a child of the one started).
current_file() { ls "$XDG_DATA_HOME"/vela/current-*.pgn 2> /dev/null | head -1; }
current_has() { grep -qE -- "$1" "$(current_file)" 2> /dev/null; }
archive_holds() { grep -qE -- "$1" "$XDG_DATA_HOME/vela/games.pgn" 2> /dev/null; }
moves_announced_stay() {  # moves_announced_stay COUNT: no further move is announced for 1.5 s
    sleep 1.5
    no_move_announced "$1"
}
# The new-line question: answered with its first button (Yes) or the second (No).
answer_box() {  # answer_box TITLE KEY
    wait_until "the box \"$1\"" has_window "^$1\$"
    local box
    box=$(window "^$1\$")
    shot_screen "box"
    focus "$box"
    xdotool key "$2"
    wait_until "the box to close" no_window "^$1\$"
}

# Stepping back while the engine plays a side only shows an earlier position: the engine does not move and the
# game stays whole; END goes back and play goes on. A move from an earlier position asks for a new game, which
# archives the old line first.
t_browse_engine() {
    start_vela
    keys t
    wait_until "1 s a move" output_has '^Time: 1 s a move$'
    keys e
    wait_until "the engine's first move" title_matches "$B" '^Vela \[ Black to play '
    FLIPPED=1
    local n=1 from to
    # Moves that no engine line makes illegal early: f7 and d7 stay to cover the king, a6 keeps a knight off b5.
    for from_to in "a7 a6" "e7 e6" "g8 f6" "f8 e7"; do
        set -- $from_to
        move "$1" "$2" White
        n=$((n + 1))
        wait_until "the engine's answer $n" title_matches "$B" '^Vela \[ Black to play '
        wait_until "answer $n announced" no_move_announced $n
    done
    wait_until "eight moves in the current file" current_has '^1\. .* 4\. .* [^ ]+e7 [^ ]+ \*$|4\. [^ ]+ [^ ]*e7'
    local whole last
    whole=$(grep -E '^1\.' "$(current_file)")
    last=$(settled_board)
    keys Home
    wait_until "the start after HOME (on the turned board)" board_shows \
        "WWWWWWWW/WWWWWWWW/--------/--------/--------/--------/BBBBBBBB/BBBBBBBB"
    moves_announced_stay 5 || fail "the engine moved at the start: $(announced_moves) moves announced"
    [ "$(grep -E '^1\.' "$(current_file)")" = "$whole" ] || fail "the game changed: $(grep -E '^1\.' "$(current_file)")"
    shot "$B" board-browsing; shot "$R" record-browsing; shot_screen screen-browsing
    # The record: a click on White's first move shows the position after it; the engine still waits.
    focus "$R"
    xdotool mousemove --window "$R" 60 8 click 1
    wait_until "Black to play after the click" title_matches "$B" '^Vela \[ Black to play '
    moves_announced_stay 5 || fail "the engine moved after the click in the record"
    # A move other than the line's: a new game only when the player says so. No keeps the game.
    click b7 b6
    answer_box "Start a new game\\?" Escape
    moves_announced_stay 5 || fail "the engine moved after the refused new game"
    [ "$(grep -E '^1\.' "$(current_file)")" = "$whole" ] || fail "the game changed after No"
    keys End
    wait_until "the end again" board_shows "$last"
    moves_announced_stay 5 || fail "the engine moved at the end, for the player's side"
    move b7 b6 White
    wait_until "the engine playing on" no_move_announced 6
    whole=$(grep -E '^1\.' "$(current_file)")
    # Yes: the old line goes to the archive first, and the new game goes on from the shown position.
    focus "$R"
    xdotool mousemove --window "$R" 60 8 click 1
    wait_until "Black to play after the click" title_matches "$B" '^Vela \[ Black to play '
    click g8 f6
    answer_box "Start a new game\?" alt+y
    wait_until "the old line archived" archive_holds "$(echo "$whole" | cut -c1-30 | sed 's/[.]/\\./g')"
    wait_until "the new line in the current file" current_has '^1\. [^ ]+ Nf6'
    keys Escape
    expect_exit_zero
}

# After a flag's fall the game is over: no move is accepted, and the files hold the result and how it came.
t_flag_result() {
    command -v faketime > /dev/null || fail "faketime is not installed (scripts/packages-app.txt lists it)"
    VELA_RUNNER=(faketime -f "+0 x30")
    start_vela
    keys t t t t
    wait_until "the clock setting" output_has '^Time: 3 min \+ 2 s$'
    move e2 e4 Black
    WAIT_SECONDS=30 wait_until "Black's flag" title_is "$R" "Vela - Black lost on time"
    local shape
    shape=$("$PROBE" board "$BS")
    click e7 e5
    wait_until "the refusal" output_has '^The game is over \(Black lost on time\)'
    board_shows "$shape" || fail "a move was played after the flag fell"
    wait_until "the result in the current file" current_has '^\[Result "1-0"\]$'
    current_has '^\[Termination "time forfeit"\]$' || fail "no Termination: $(cat "$(current_file)")"
    current_has '^\[TimeControl "180\+2"\]$' || fail "no TimeControl: $(cat "$(current_file)")"
    current_has '^\[White "[^?"]+"\]$' && current_has '^\[Black "[^?"]+"\]$' || fail "no names: $(cat "$(current_file)")"
    shot "$B" board-flag-over; shot "$R" record-flag-over
    keep "$(current_file)" current.pgn
    keys Delete
    wait_until "the game archived" archive_holds '^\[Result "1-0"\]$'
    archive_holds '^1\. e4 \{Black lost on time\} 1-0$' || fail "games.pgn: $(cat "$XDG_DATA_HOME/vela/games.pgn")"
    keep "$XDG_DATA_HOME/vela/games.pgn" games.pgn
    keys Escape
    expect_exit_zero
}

# A draw by repetition is the end: the files say 1/2-1/2, and a further move is refused until a take-back.
t_draw_result() {
    start_vela
    local i
    for i in 1 2; do
        move g1 f3 Black; move g8 f6 White; move f3 g1 Black; move f6 g8 White
    done
    wait_until "the repetition title" title_is "$R" "Vela - draw by repetition"
    wait_until "the result in the current file" current_has '^\[Result "1/2-1/2"\]$'
    current_has '^\[Termination "normal"\]$' || fail "no Termination: $(cat "$(current_file)")"
    current_has 'Ng8 \{Draw by repetition\} 1/2-1/2$' || fail "no comment: $(cat "$(current_file)")"
    click e2 e4
    wait_until "the refusal" output_has '^The game is over \(Draw by repetition\)'
    title_matches "$B" '^Vela \[ White to play ' || fail "a move was played after the draw"
    shot "$R" record-draw-over; shot "$B" board-draw-over
    keep "$(current_file)" current.pgn
    # A new game archives the drawn one with its result.
    keys Delete
    wait_until "the drawn game archived" archive_holds '^\[Result "1/2-1/2"\]$'
    archive_holds 'Ng8 \{Draw by repetition\} 1/2-1/2$' || fail "games.pgn: $(cat "$XDG_DATA_HOME/vela/games.pgn")"
    keep "$XDG_DATA_HOME/vela/games.pgn" games.pgn
    for i in 1 2; do
        move g1 f3 Black; move g8 f6 White; move f3 g1 Black; move f6 g8 White
    done
    wait_until "the repetition title again" title_is "$R" "Vela - draw by repetition"
    # A take-back clears the result: a move from there is a new line and the game goes on.
    keys BackSpace
    wait_until "the take-back" title_matches "$B" '^Vela \[ Black to play '
    move b8 c6 White
    wait_until "the result gone" current_has '^\[Result "\*"\]$'
    current_has ' Nc6 .*\*$' || fail "no new move: $(cat "$(current_file)")"
    current_has '^\[Termination ' && fail "a Termination is left: $(cat "$(current_file)")"
    title_is "$R" "Vela" || fail "record title \"$(title "$R")\""
    keys Escape
    expect_exit_zero
}

# CTRL+R: the player resigns; the game is over and says so.
t_resign() {
    start_vela
    move e2 e4 Black
    keys ctrl+r
    wait_until "the resignation" title_is "$R" "Vela - Black resigns"
    wait_until "the result in the current file" current_has '^\[Result "1-0"\]$'
    shot "$R" record-resigned
    keys Escape
    expect_exit_zero
}

# The engine's pieces are the engine's while it thinks; the editor opened during a search ends it without
# its move.
t_engine_pieces() {
    start_vela
    keys space
    wait_until "a report line" has_report_line
    click e2 e4
    wait_until "the line saying whose move it is" output_has "^It is Vela's move: it plays White$"
    WAIT_SECONDS=10 wait_until "the engine's own move" title_matches "$B" '^Vela \[ Black to play '
    no_move_announced 1 || fail "$(announced_moves) moves announced"
    wait_until "the engine's move on the board" board_left_start
    local shape
    shape=$("$PROBE" board "$BS")
    keys space
    wait_until "another search" more_report_lines_than 0
    keys x
    wait_until "the editor" title_matches "$B" '^Vela \[ Editing: '
    sleep 6
    keys Escape
    wait_until "the editor closed" title_matches "$B" '^Vela \[ Black to play '
    board_shows "$shape" || fail "the engine's move was played behind the editor"
    no_move_announced 1 || fail "$(announced_moves) moves announced"
    keys Escape
    expect_exit_zero
}

# A game from the command line: the record shows it at once, numbered from the game's first move number.
t_record_start() {
    printf '[Event "Test"]\n\n1. e4 e5 *\n' > "$work/first.pgn"
    printf '[Event "Test"]\n[SetUp "1"]\n[FEN "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 10"]\n\n10. Bb5 a6 11. Ba4 *\n' \
        > "$work/tenth.pgn"
    start_vela "$work/first.pgn"
    wait_until "the record drawn" row_has_ink 0
    local one
    one=$("$PROBE" ink "$R" 0 0 40 16)
    keys Escape
    expect_exit_zero
    start_vela "$work/tenth.pgn"
    wait_until "the record drawn" row_has_ink 0
    shot "$R" record-move-10
    # "10." leaves more ink in the number column than "1." does.
    [ "$("$PROBE" ink "$R" 0 0 40 16)" -gt $((one + 10)) ] || fail "the record does not number from move 10"
    keys Escape
    expect_exit_zero
}

# Analysis shows its lines under the record in short algebraic notation, as many as V chooses (1 to 3).
status_ink_rows() {  # rows of 14 pixels with text in the lower half of the record window
    local rows=0 y
    for ((y = 216; y + 14 <= 432; y += 14)); do
        [ "$("$PROBE" ink "$R" 0 $y 200 $((y + 14)) )" -gt 0 ] && rows=$((rows + 1))
    done
    echo $rows
}
status_rows_at_least() { [ "$(status_ink_rows)" -ge "$1" ]; }
t_analysis_line() {
    start_vela
    move e2 e4 Black
    local plain
    plain=$(status_ink_rows)
    keys a
    wait_until "analysis on" output_has '^Analysis on$'
    wait_until "the analysis line under the record" status_rows_at_least $((plain + 1))
    keys v v
    wait_until "three lines" output_has '^Analysis lines: 3$'
    WAIT_SECONDS=20 wait_until "the three lines under the record" status_rows_at_least $((plain + 3))
    sleep 3
    shot "$R" record-analysis-lines; shot "$I" iterations-analysis-lines
    keys a
    wait_until "analysis off" output_has '^Analysis off$'
    keys Escape
    expect_exit_zero
}

# No clock runs once a game is over: after a mate played on the board, and for a game loaded that is over.
no_clock_runs() {  # both clocks are shown in grey, none in white, and both stay as they are for a second
    local left right area
    for area in "$LEFT_CLOCK" "$RIGHT_CLOCK"; do
        # shellcheck disable=SC2086
        [ "$("$PROBE" count "$BS" $area FFFFFF)" -eq 0 ] && [ "$("$PROBE" count "$BS" $area 999999)" -gt 0 ] || return 1
    done
    # shellcheck disable=SC2086
    left=$(region_hash "$BS" $LEFT_CLOCK); right=$(region_hash "$BS" $RIGHT_CLOCK)
    sleep 1.1
    # shellcheck disable=SC2086
    region_is "$left" "$BS" $LEFT_CLOCK && region_is "$right" "$BS" $RIGHT_CLOCK
}
t_finished_clocks() {
    printf '[Event "over"]\n[Result "0-1"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n' > "$work/over.pgn"
    start_vela
    keys t t t t
    wait_until "the clock setting" output_has '^Time: 3 min \+ 2 s$'
    wait_until "White's clock running" clock_runs LEFT
    move f2 f3 Black; move e7 e5 White; move g2 g4 Black; move d8 h4 White
    wait_until "the checkmate title" title_is "$R" "Vela - checkmate"
    wait_until "the clocks stopped at the mate" no_clock_runs
    shot "$B" board-mate-clocks
    keys F5
    choose_in_dialog "Open EPD/FEN/PGN file" "$work/over.pgn"
    wait_until "the game loaded" output_has '^game 1 of 1: '
    wait_until "the loaded game's mate" title_is "$R" "Vela - checkmate"
    wait_until "no clock for the game over" no_clock_runs
    keys Escape
    expect_exit_zero
}

# A game of the same moves as the one archived just before is another game: written and archived too.
t_same_game_again() {
    start_vela
    move e2 e4 Black; move e7 e5 White
    keys Delete
    wait_until "the first game archived" archive_has 1
    expect_board "$INITIAL" "the new game"
    move e2 e4 Black; move e7 e5 White
    wait_until "the second game in the current file" current_has '^1\. e4 e5 \*$'
    keys Delete
    wait_until "the second game archived" archive_has 2
    [ "$(grep -c '^1\. e4 e5 \*$' "$XDG_DATA_HOME/vela/games.pgn")" -eq 2 ] ||
        fail "games.pgn: $(cat "$XDG_DATA_HOME/vela/games.pgn")"
    keys Escape
    expect_exit_zero
}

# The bar's score belongs to its game: a new game starts with an empty bar.
t_bar_per_game() {
    start_vela
    move e2 e4 Black
    keys space
    WAIT_SECONDS=10 wait_until "the engine's move" title_matches "$B" '^Vela \[ White to play '
    wait_until "the bar filled" bar_is 400 F0F0EC
    keys Delete
    expect_board "$INITIAL" "the new game"
    wait_until "the bar empty in the new game" bar_is 200 $MARGIN_COLOUR
    shot "$B" board-new-game-bar
    keys Escape
    expect_exit_zero
}

# F6 onto the PGN file a game came from: the default keeps every game and appends the new one.
t_save_collection() {
    local n
    for ((n = 1; n <= 64; n++)); do
        printf '[Event "Club %d"]\n[Site "?"]\n[White "A %d"]\n[Black "B %d"]\n[Result "1-0"]\n\n' $n $n $n
        printf '1. e4 {a comment of game %d} e5 2. Nf3 $1 Nc6 (2... d6 3. d4) 3. Bb5 1-0\n\n' $n
    done > "$work/club.pgn"
    cp "$work/club.pgn" "$work/club-before.pgn"
    start_vela "$work/club.pgn"
    wait_until "game 1 of 64" output_has '^game 1 of 64: '
    keys n n
    wait_until "game 3 of 64" output_has '^game 3 of 64: '
    keys F6
    wait_until "the save dialog" has_window '^Save position or game$'
    local d
    d=$(window '^Save position or game$')
    focus "$d"
    xdotool type --delay 10 "$work/club.pgn"
    xdotool key ctrl+a
    xdotool type --delay 10 "$work/club.pgn"
    sleep 0.3
    xdotool key Return
    # The chooser asks first whether to replace the file; the program then asks what becomes of its games.
    sleep 1
    shot_screen chooser-confirm
    if has_window '^Save position or game$'; then
        focus "$d"
        xdotool key alt+r
    fi
    wait_until "the dialog to close" no_window '^Save position or game$'
    answer_box "Save the game" Return
    wait_until "the line saying so" output_has '^Appended the game'
    [ "$(grep -c '^\[Event ' "$work/club.pgn")" -eq 65 ] || fail "$(grep -c '^\[Event ' "$work/club.pgn") games"
    cmp -n "$(stat -c %s "$work/club-before.pgn")" "$work/club-before.pgn" "$work/club.pgn" ||
        fail "the 64 games were not kept byte for byte"
    keys Escape
    expect_exit_zero
}

for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || fail "$tool is not installed (scripts/packages-app.txt lists it)"
done
[ -d "$GFX_DIR" ] || [ -d "$(dirname "$VELA")/../share/vela/gfx" ] || fail "no gfx folder next to $VELA or under its prefix"
declare -F "t_$SCENARIO" > /dev/null || fail "no scenario $SCENARIO"
start_display "${SCREEN_SIZE[$SCENARIO]:-1280x1024}"
"t_$SCENARIO"
echo "PASS [$SCENARIO]"
