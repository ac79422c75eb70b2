#!/usr/bin/env bash
# The game analysis in the windows, end to end: G reviews a game read from a file in the background, its marks
# and evaluations go into the game (the current file and the archive hold them), the evaluation graph draws it
# with the blunder's red dot, and a click on the graph shows that position; G again stops a longer review and
# keeps what it had done. The helpers are the window tests' own.
#   gui_review_test.sh VELA X_PROBE GAMES_PGN
GAMES=$3

G=""
graph_open() { G=$(window '^Vela - Evaluation graph'); [ -n "$G" ]; }
graph_count() { "$PROBE" count "$G" 0 16 420 160 "$1"; }  # pixels of that colour in the graph, below its text
graph_has() { [ "$(graph_count "$1")" -gt "${2:-0}" ]; }
# The blue line of the shown position: the leftmost column that has it.
shown_column() {
    local x
    for ((x = 0; x < 420; x += 2)); do
        [ "$("$PROBE" count "$G" "$x" 20 $((x + 2)) 150 285AF0)" -gt 20 ] && { echo "$x"; return; }
    done
    echo -1
}
shown_left_of() { local c; c=$(shown_column); [ "$c" -ge 0 ] && [ "$c" -lt "$1" ]; }
game_file() { cat "$XDG_DATA_HOME"/vela/current-"$vela_pid".pgn 2> /dev/null; }
game_file_has() { game_file | tr '\n' ' ' | grep -qE -- "$1"; }
reviewed_at_least() {  # reviewed_at_least N: the graph's title says N or more positions are done
    [[ "$(title "$G")" =~ \(([0-9]+)\ of\ [0-9]+\)$ ]] && [ "${BASH_REMATCH[1]}" -ge "$1" ]
}

t_review() {
    start_vela "$GAMES"
    wait_until "the first game read" output_has '^game 1 of 2: '
    # Before an analysis the graph has no scores: nothing but its background, the middle and the shown move.
    keys shift+g
    wait_until "the graph window" graph_open
    wait_until "the graph drawn" graph_has 285AF0 20
    ! graph_has DC1414 && ! graph_has F08C00 && ! graph_has FFFFFF || fail "the graph shows scores before any search"
    keys g
    wait_until "the analysis started" output_has '^Game analysis of 5 positions, from the end'
    WAIT_SECONDS=100 wait_until "the analysis done" output_has '^Game analysis done: White 0 mistakes, 1 blunder; Black 0 mistakes, 0 blunders$'
    # The game's tree holds the marks: 2. g4 a blunder with the better line, 1... e5 a good move, and every
    # move its evaluation, in the current file.
    wait_until "the analysed game in the current file" game_file_has '2\. g4 \$4 \{\[%eval #-1\] Blunder\. [^}]* was best\.\} \(2\. '
    game_file_has '1\.\.\. e5 \{\[%eval -?[0-9]+\.[0-9]{2}\]\} 2\. g4' || fail "1... e5 marked or without its evaluation: $(game_file)"
    game_file_has '2\.\.\. Qh4# \{\[%eval #0\]\}' || fail "the mate without its evaluation: $(game_file)"
    game_file_has '^\{Vela analysis' || game_file_has '\{Vela analysis, depth' || fail "no summary in the game comment"
    # The graph: the blunder's red dot, White's side drawn until the blunder and Black's after it.
    wait_until "the blunder's dot" graph_has DC1414 10
    graph_has F08C00 && fail "a mistake's dot in a game with a blunder alone"
    graph_has 505050 200 || fail "Black's winning side not drawn"
    local at_end
    at_end=$(shown_column)
    [ "$at_end" -gt 380 ] || fail "the shown move's line at $at_end, not at the end"
    shot "$G" graph-analysed
    shot "$R" record-analysed
    shot_screen screen-analysed
    # A click at the graph's left edge shows the first position.
    focus "$G"
    xdotool mousemove --window "$G" 8 80 click 1
    expect_board "$INITIAL" "the start after a click on the graph"
    wait_until "the shown line at the left" shown_left_of 20
    # A click at the middle: the position after 1... e5 (ply 2 of 4).
    xdotool mousemove --window "$G" 210 80 click 1
    expect_board rnbqkbnr/pppp1ppp/8/4p3/8/5P2/PPPPP1PP/RNBQKBNR "ply 2 after a click on the graph's middle"

    # A longer game: G starts, G again stops once a few positions are done, and those are kept.
    keys n
    wait_until "the second game" output_has '^game 2 of 2: '
    keys g
    wait_until "the second analysis started" output_has '^Game analysis of 31 positions'
    WAIT_SECONDS=100 wait_until "two positions done" reviewed_at_least 2
    keys g
    wait_until "the analysis stopped" output_has '^Game analysis stopped: [0-9]+ of 31 positions written$'
    wait_until "the graph's title without progress" title_is "$G" "Vela - Evaluation graph"
    local written
    written=$(grep -E '^Game analysis stopped: ' "$work/out.txt" | grep -oE '[0-9]+' | head -1)
    [ "$written" -ge 2 ] && [ "$written" -lt 31 ] || fail "$written positions written after the stop"
    # Each position done after a move gives that move its evaluation: as many as were written, or one fewer
    # when the first position was among them.
    wait_until "the part done in the current file" game_file_has 'stopped before the end'
    local evals
    evals=$(game_file | grep -o '\[%eval' | wc -l)
    [ "$evals" -ge $((written - 1)) ] && [ "$evals" -le "$written" ] || fail "$evals evaluations for $written positions"
    shot "$G" graph-stopped
    # A review of a game that another replaces stops at once and writes nothing; a game without moves has
    # nothing to review.
    keys g
    wait_until "the third analysis started" eval '[ "$(grep -c "^Game analysis of 31 positions" "$work/out.txt")" -eq 2 ]'
    keys p
    wait_until "the analysis of the replaced game dropped" output_has '^Game analysis dropped: another game is shown$'
    keys Delete g
    wait_until "the refusal of a game without moves" output_has '^Game analysis: the game has no moves$'
    keys Escape
    expect_exit_zero
    # The archive keeps both analysed games.
    [ "$(grep -o '\[%eval' "$XDG_DATA_HOME/vela/games.pgn" | wc -l)" -ge $((4 + evals)) ] ||
        fail "the archive lost evaluations: $(cat "$XDG_DATA_HOME/vela/games.pgn")"
    grep -qF '2. g4 $4' "$XDG_DATA_HOME/vela/games.pgn" || fail "the archive lost the blunder's mark"
}

source "$(dirname "$0")/gui_test.sh" "$1" "$2" review
