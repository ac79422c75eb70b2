#!/usr/bin/env bash
# The move tree in the windows, end to end: a study file's comments, variations and board drawings shown, its
# moves shown by clicks and the record's arrow keys, variations made by playing, promoted, deleted, marked and
# commented, and the whole tree copied, pasted and archived. The helpers are the window tests' own.
#   gui_tree_test.sh VELA X_PROBE VELA_CLI STUDY_PGN
CLI=$3 STUDY=$4

# The board's pixel at the centre of a square, and whether it is mostly green or red there (an arrow or a
# marked square drawn over it).
square_pixel() { "$PROBE" pixel "$BS" "$(($(square_x "$1") + ${2:-0}))" "$(square_y "$1")"; }
tinted() {  # tinted SQUARE green|red [DX]: the pixel DX right of the centre leans to that colour
    local p r g b
    p=$(square_pixel "$1" "${3:-0}")
    r=$((16#${p:0:2})) g=$((16#${p:2:2})) b=$((16#${p:4:2}))
    case "$2" in
        green) [ $g -gt $((r + 30)) ] && [ $g -gt $((b + 30)) ] ;;
        red) [ $r -gt $((g + 60)) ] && [ $r -gt $((b + 60)) ] ;;
    esac
}
untinted() { ! tinted "$@"; }
record_keys() { focus "$R"; xdotool key --delay 20 "$@"; }
# The tree of the game copied as PGN, as `vela-cli pgn --tree` prints it.
copied_tree() {
    local before
    before=$(grep -c '^Copied the game' "$work/out.txt")
    keys ctrl+c
    wait_until "the game copied" eval '[ "$(grep -c "^Copied the game" "$work/out.txt")" -gt '"$before"' ]'
    clip_get > "$work/copied.pgn"
    "$CLI" pgn --tree "$work/copied.pgn"
}
expect_tree_line() {  # expect_tree_line LINE: the copied tree holds that line (tabs as in --tree)
    copied_tree > "$work/tree.txt"
    grep -qxF -- "$1" "$work/tree.txt" || fail "the copied tree lacks \"$1\": $(tr '\t\n' ' |' < "$work/tree.txt")"
}
no_tree_line() {
    copied_tree > "$work/tree.txt"
    ! grep -qF -- "$1" "$work/tree.txt" || fail "the copied tree still has \"$1\": $(tr '\t\n' ' |' < "$work/tree.txt")"
}
shown_move_in_row() { [ "$("$PROBE" count "$R" 0 $((16 * $1)) 200 $((16 * $1 + 16)) C8DEFF)" -gt 20 ]; }
T=$'\t'

t_tree() {
    command -v xclip > /dev/null || fail "xclip is not installed (scripts/packages-app.txt lists it)"
    start_vela "$STUDY"
    wait_until "the study read" output_has '^game 1 of 1: Teacher - Pupil'
    local start_fen=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR after_e4=rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR
    local sicilian=rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR
    # At the start the comment before the first move draws a red e4 and a green arrow over e3.
    keys Home
    expect_board "$start_fen" "the start of the study"
    wait_until "the red ring round e4" tinted e4 red 22
    wait_until "the green arrow over e3" tinted e3 green
    shot "$BS" board-start
    # A move on along the line by the record's arrow key: 1. e4's comment has an arrow d7-d5, and the start's
    # drawings are gone.
    record_keys Right
    expect_board "$after_e4" "the position after 1. e4"
    wait_until "the arrow over d6" tinted d6 green
    untinted e3 green || fail "the start's arrow still drawn after 1. e4"
    untinted e4 red 22 || fail "the start's ring still drawn after 1. e4"
    shot "$R" record-after-e4
    # Rows: 1. e4 / its comment / 1... e5 / the variation / 2. Nf3 Nc6. A click on the variation's c5 shows it.
    xdotool mousemove --window "$R" 64 56 click 1
    expect_board "$sicilian" "the variation's 1... c5 after a click on it"
    wait_until "the shown move marked in the variation's row" shown_move_in_row 3
    untinted d6 green || fail "1. e4's arrow still drawn in the variation"
    shot "$R" record-variation
    shot "$BS" board-variation
    # The variation's next move played on the board follows it; a new move there starts a variation in it.
    move g1 f3 Black
    expect_board rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R "the variation followed by 2. Nf3"
    move b8 c6 White
    expect_board r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R "2... Nc6 in the variation"
    # A glyph and a comment for it.
    keys ctrl+5
    keys k
    xdotool type --delay 20 'A fresh idx'
    xdotool key --delay 20 BackSpace e a Return
    expect_tree_line "move${T}2.1.3.1.1${T}2...${T}Nc6"
    expect_tree_line "nag${T}2.1.3.1.1${T}after${T}\$5"
    expect_tree_line "comment${T}2.1.3.1.1${T}after${T}A fresh idea"
    expect_tree_line "move${T}2.1.3${T}2...${T}d6"
    shot "$R" record-made
    # The engine works on the main line: it does not move from the variation's branch point.
    keys space
    wait_until "the engine kept off" output_has '^The engine works on the main line: show a position of it first$'
    expect_board r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R "the variation still shown after SPACE"
    # The shown position is the variation's, for its FEN too.
    keys ctrl+shift+c
    wait_until "the variation's position copied" output_has \
        '^Copied the position to the clipboard: r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3$'
    # Back along the variation by the arrow keys, to the main line's position after 1. e4.
    record_keys Left
    expect_board rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R "a move back in the variation"
    record_keys Left Left
    expect_board "$after_e4" "the position the variation branches from"
    # The nested variation promoted: 2... Nc6 becomes the variation's move, 2... d6 the variation of it.
    xdotool mousemove --window "$R" 64 56 click 1
    expect_board "$sicilian" "the variation shown again"
    move g1 f3 Black; move b8 c6 White
    keys u
    expect_tree_line "move${T}2.1.3${T}2...${T}Nc6"
    expect_tree_line "move${T}2.1.3.1.1${T}2...${T}d6"
    # ... and deleted again: the variation holding the shown move (now 2... d6's) goes.
    record_keys Left
    move d7 d6 White
    keys shift+Delete
    no_tree_line "${T}d6"
    expect_board rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R "the position before the deleted variation"

    # On the main line after 1... e5, a move other than 2. Nf3 continues the main line and keeps the old one.
    keys Home
    record_keys Right Right
    expect_board rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR "the position after 1... e5"
    move d2 d4 Black
    expect_tree_line "move${T}3${T}2.${T}d4"
    expect_tree_line "move${T}3.1.1${T}2.${T}Nf3"
    expect_tree_line "move${T}3.1.2${T}2...${T}Nc6"
    # Its first move played again shows the kept variation; U makes it the main line again.
    keys BackSpace
    move g1 f3 Black
    keys u
    expect_tree_line "move${T}3${T}2.${T}Nf3"
    expect_tree_line "move${T}4${T}2...${T}Nc6"
    expect_tree_line "move${T}3.1.1${T}2.${T}d4"
    shot "$R" record-promoted

    # The whole tree copied, pasted into a new game and copied again is the same.
    copied_tree > "$work/tree-before.txt"
    cp "$work/copied.pgn" "$work/before.pgn"
    keys Delete
    expect_board "$start_fen" "a new game"
    clip_set "$(cat "$work/before.pgn")"
    keys ctrl+v
    wait_until "the tree pasted" output_has '^Pasted the game \(4 plies\) from the clipboard$'
    copied_tree > "$work/tree-after.txt"
    cmp -s "$work/tree-before.txt" "$work/tree-after.txt" ||
        fail "the pasted tree differs: $(diff "$work/tree-before.txt" "$work/tree-after.txt" | tr '\t\n' ' |')"
    # ... and so is the copied text opened as a file by F5.
    local opened
    opened=$(grep -c '^game 1 of 1: ' "$work/out.txt")
    keys F5
    choose_in_dialog "Open EPD/FEN/PGN file" "$work/before.pgn"
    wait_until "the file opened" eval '[ "$(grep -c "^game 1 of 1: " "$work/out.txt")" -gt '"$opened"' ]'
    copied_tree > "$work/tree-opened.txt"
    cmp -s "$work/tree-before.txt" "$work/tree-opened.txt" ||
        fail "the opened tree differs: $(diff "$work/tree-before.txt" "$work/tree-opened.txt" | tr '\t\n' ' |')"

    # While the engine plays Black, a variation is the player's study, Black's moves in it too: they are taken,
    # the engine does not answer them, and the game's line stays whole.
    keys t
    wait_until "a second a move" output_has '^Time: 1 s a move$'
    move f1 b5 Black
    keys e
    WAIT_SECONDS=20 wait_until "the engine's move" title_matches "$B" '^Vela \[ White to play '
    # 1... c5 in the record: the game stands at 1. e4, Black (the engine's side) to move.
    xdotool mousemove --window "$R" 64 56 click 1
    expect_board "$sicilian" "the variation shown while the engine plays Black"
    move b1 c3 Black
    expect_board rnbqkbnr/pp1ppppp/8/2p5/4P3/2N5/PPPP1PPP/R1BQKBNR "2. Nc3 played in the variation"
    move b8 c6 White
    sleep 1.5  # time for a move the engine must not make
    expect_board r1bqkbnr/pp1ppppp/2n5/2p5/4P3/2N5/PPPP1PPP/R1BQKBNR "the variation, unanswered"
    expect_tree_line "move${T}2.1.2.1.2${T}2...${T}Nc6"
    grep -q "^move${T}6${T}3\.\.\.${T}" "$work/tree.txt" || fail "the engine's move left the line"
    keys End
    wait_until "the line's end again" title_matches "$B" '^Vela \[ White to play '
    keys Escape
    expect_exit_zero
    # The archive keeps the game with its tree.
    grep -qF '{A fresh idea}' "$XDG_DATA_HOME/vela/games.pgn" || fail "the archive lost the comment"
}

source "$(dirname "$0")/gui_test.sh" "$1" "$2" tree
