/*
 * Turns keys into commands through one table of rows, which also supplies the texts for the H
 * table and the README. A pressed key goes through handle_key, which picks the mode from what is
 * open, walks the rows from the top and runs the first binding that fits; as extra modifiers are
 * allowed there, the order of the rows is part of the behaviour. run_board_key starts a board
 * command by its exact binding instead. The small functions before the table give commands the
 * handler's form: no arguments, and a result that says whether the windows must be redrawn.
 */
#include "app/key_table.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_native_dialog.h>

#include <cstdio>

#include "app/app_state.h"
#include "app/board_input.h"
#include "app/board_window.h"
#include "app/chess960_game.h"
#include "app/clipboard.h"
#include "app/engine_play.h"
#include "app/eval_graph_window.h"
#include "app/eval_window.h"
#include "app/file_dialog.h"
#include "app/game_archive.h"
#include "app/game_commands.h"
#include "app/game_review.h"
#include "app/position_editor.h"
#include "app/promotion_chooser.h"
#include "app/record_window.h"
#include "app/tree_commands.h"
#include "board/board.h"
#include "game/game.h"

namespace {

// ---- The board's own commands ----

bool show_inspector(int mode) {
    // The window is opened only when there is none; the mode is set in both cases, so F2 after F1
    // switches the table in the window that is already there.
    if (!app.inspector_display) open_inspector();
    app.view.inspector_mode = mode;
    return true;
}

bool open_dialog(int mode) {
    // One dialog at a time: app.active_dialog is both the handle and the sign that one is open.
    // The search is stopped only when a dialog is really going to open, so a second F5 while one
    // is up disturbs neither the dialog nor a search.
    if (!app.active_dialog) engine_play_stop_search();
    if (!app.active_dialog)
        app.active_dialog = open_file_dialog(app.has_last_dialog_path ? app.last_dialog_path.c_str() : nullptr, mode);
    // Opening the dialog changes nothing on the board, so no redraw is asked for.
    return false;
}

// The main line's own steps leave a variation shown first: they start from the position it branches from.
bool on_main_line(bool (*command)()) {
    // The result of leaving the variation is kept and tested last. Written as left || command(),
    // the command would be skipped whenever a variation had been left. This way it runs each time,
    // and the windows are still redrawn when only the leaving changed something, as when the
    // command itself has nothing to do.
    const bool left = tree_leave_variation();
    return command() || left;
}
// A binding holds a plain function pointer without arguments, so each main line command that goes
// through on_main_line needs a function of its own; END does the same with a lambda in its row.
// new_game calls its command directly, without leaving a variation first.
bool take_back() { return on_main_line(command_take_back); }
bool back_to_start() { return on_main_line(command_to_start); }
bool new_game() { return command_new_game(); }
bool replay() { return on_main_line(command_replay); }

bool piece_set(int change) {
    // Sets are numbered from 0 to figurine_set_max, both included. A step past either end is
    // refused and does not wrap round: at set 0 the comma key leaves the set as it is and returns
    // false.
    const int next = app.figurine_set + change;
    if (next < 0 || next > app.figurine_set_max) return false;
    // The new number is stored and handed on in the same expression, so app.figurine_set already
    // holds it when cut_figurine_set runs.
    cut_figurine_set(app.figurine_set = next);
    return true;
}

bool move_cursor(int file_step, int rank_step) {
    // Squares are numbered 8 * rank + file, from 0 to 63. File and rank are stepped and checked
    // apart, because adding to the square number would carry the cursor over the edge: from square
    // 7 (file 7, rank 0) a step right would give 8, the first file of the next rank. Here file
    // becomes 8, the test fails and the cursor stays on 7. From square 12 a step up gives file 4,
    // rank 2, so square 20.
    const int file = app.view.cursor_square % 8 + file_step, rank = app.view.cursor_square / 8 + rank_step;
    if (file >= 0 && file < 8 && rank >= 0 && rank < 8) app.view.cursor_square = 8 * rank + file;
    return true;
}

bool turn_board() {
    // The position editor has a row for this function too, so F turns the board while a position
    // is being set up.
    app.view.flipped = !app.view.flipped;
    return true;
}

bool toggle_eval_bar() {
    app.view.bar_hidden = !app.view.bar_hidden;
    return true;
}

// leave_program() must not return: there is no value to give back after it, although the
// function's type is bool.
bool quit() { leave_program(); }

// F12: the program's name and version in a box.
bool show_about() {
    // VELA_VERSION is joined to the texts beside it by the compiler, so it has to be a macro that
    // expands to a string literal; a variable would not compile here. The box is modal: the call
    // comes back when the user has closed it.
    al_show_native_message_box(app.board_display, "About Vela", "Vela " VELA_VERSION,
                               "A chess program with an engine of its own.\nThe menus and the H table list every key.",
                               nullptr, 0);
    return true;
}

// CTRL+ and CTRL-: the board window a step larger or smaller, as dragging its edge makes it; the other windows
// make room (main.cpp).
bool board_step(int change) {
    // A step is 48 pixels, so 640 becomes 688 or 592. A size outside the limits is refused rather
    // than cut to the limit: with less than 48 pixels left to the maximum, the key changes nothing
    // and the board keeps its size.
    const int size = app.view.board_size + change * 48;
    if (size < MIN_BOARD_SIZE || size > MAX_BOARD_SIZE) return false;
    set_board_size(size);
    return true;
}

// The shown game first, so that the archive ends with it.
bool open_archive_games() {
    std::string path;
    // archive_has_games also supplies the path that is opened below. When it returns false, the
    // key ends here: the shown game is not archived and no file is opened.
    if (!archive_has_games(&path)) return false;
    archive_game(app.game);
    return open_pgn_file_at(path.c_str(), -1);
}

// Short names for the table's modifier column. CTRL | SHIFT asks for both keys together, while 0
// asks for none and, in handle_key, forbids none.
constexpr unsigned CTRL = ALLEGRO_KEYMOD_CTRL, SHIFT = ALLEGRO_KEYMOD_SHIFT;

}  // namespace

// clang-format off: one row per line, as the table is read
const KeyRow KEY_ROWS[] = {
    {KeyMode::BOARD,
     "click, drag",
     "a piece to its square plays a move",
     "a click on a piece, then on its square (or the other way round), or a drag there, plays a move; a click on "
     "another piece of the side to move selects it instead; dots show where the selected piece can go (a ring on a "
     "capture); castle by moving the king two squares, or in Chess960 onto its own rook",
     {}},
    // The usual shortcuts of desktop programs, as aliases of the keys below; first, as the plain N, S, Q and
    // the rest would take them too.
    {KeyMode::BOARD,
     "CTRL+N CTRL+O CTRL+S",
     "new game, open, save (as DELETE, F5, F6)",
     "aliases: a new game (DELETE), open (F5), save (F6)",
     {{ALLEGRO_KEY_N, 0, CTRL, new_game},
      {ALLEGRO_KEY_O, 0, CTRL, [] { return open_dialog(DIALOG_LOAD); }},
      {ALLEGRO_KEY_S, 0, CTRL, [] { return open_dialog(DIALOG_SAVE); }}}},
    {KeyMode::BOARD,
     "CTRL+Z CTRL+Q",
     "take back (BACKSPACE), quit (ESC)",
     "aliases: take back a move (BACKSPACE), quit (ESC)",
     {{ALLEGRO_KEY_Z, 0, CTRL, take_back}, {ALLEGRO_KEY_Q, 0, CTRL, quit}}},
    {KeyMode::BOARD,
     "CTRL++ / CTRL+-",
     "a larger / smaller board",
     "a larger / smaller board window, as dragging its edge makes it; the other windows move aside",
     {{ALLEGRO_KEY_EQUALS, 0, CTRL, [] { return board_step(+1); }},
      {ALLEGRO_KEY_PAD_PLUS, 0, CTRL, [] { return board_step(+1); }},
      {ALLEGRO_KEY_MINUS, 0, CTRL, [] { return board_step(-1); }},
      {ALLEGRO_KEY_PAD_MINUS, 0, CTRL, [] { return board_step(-1); }}}},
    {KeyMode::BOARD,
     "CTRL+B",
     "choose the opening book",
     "choose the opening book the windows use (kept in the settings)",
     {{ALLEGRO_KEY_B, 0, CTRL, [] { return open_dialog(DIALOG_BOOK); }}}},
    // Before E, which would take CTRL+E too.
    {KeyMode::BOARD,
     "CTRL+E",
     "show / hide the evaluation bar",
     "show or hide the evaluation bar; its place beside the board stays (kept in the settings)",
     {{ALLEGRO_KEY_E, 0, CTRL, toggle_eval_bar}}},
    {KeyMode::RECORD,
     "arrows (record)",
     "back / on along the shown line",
     "with the game record in focus: a move back (LEFT, UP) or on (RIGHT, DOWN) along the shown line, main line or "
     "variation; the wheel over the record does the same",
     {{ALLEGRO_KEY_LEFT, 0, 0, [] { return tree_step(-1); }},
      {ALLEGRO_KEY_UP, 0, 0, [] { return tree_step(-1); }},
      {ALLEGRO_KEY_RIGHT, 0, 0, [] { return tree_step(+1); }},
      {ALLEGRO_KEY_DOWN, 0, 0, [] { return tree_step(+1); }}}},
    {KeyMode::BOARD,
     "arrows ENTER",
     "the cursor; the squares of a move",
     "move the cursor, choose the two squares of a move",
     {{ALLEGRO_KEY_LEFT, 0, 0, [] { return move_cursor(-1, 0); }},
      {ALLEGRO_KEY_RIGHT, 0, 0, [] { return move_cursor(+1, 0); }},
      {ALLEGRO_KEY_UP, 0, 0, [] { return move_cursor(0, +1); }},
      {ALLEGRO_KEY_DOWN, 0, 0, [] { return move_cursor(0, -1); }},
      {ALLEGRO_KEY_ENTER, 0, 0,
       [] {
           // The lambda is there for the result: choose_square() is called for its effect, and the
           // handler itself asks for the redraw.
           choose_square();
           return true;
       }}}},
    {KeyMode::CHOOSER,
     "Q R B N",
     "the piece of a promotion (ESC: none)",
     "the piece a promoting pawn becomes (or a click in the chooser; ENTER a queen); ESC or a click elsewhere cancels",
     {{ALLEGRO_KEY_Q, 0, 0, [] { return promotion_chooser_choose(QUEEN); }},
      {ALLEGRO_KEY_ENTER, 0, 0, [] { return promotion_chooser_choose(QUEEN); }},
      {ALLEGRO_KEY_R, 0, 0, [] { return promotion_chooser_choose(ROOK); }},
      {ALLEGRO_KEY_B, 0, 0, [] { return promotion_chooser_choose(BISHOP); }},
      {ALLEGRO_KEY_N, 0, 0, [] { return promotion_chooser_choose(KNIGHT); }},
      {ALLEGRO_KEY_ESCAPE, 0, 0, promotion_chooser_cancel}}},
    {KeyMode::BOARD,
     "SPACE / M",
     "the engine moves / moves now",
     "the engine plays a move (five seconds a move unless T chose otherwise; during a search: move now) / move now: "
     "the search ends and its best move so far is played",
     {{ALLEGRO_KEY_SPACE, 0, 0, [] { return !tree_keeps_engine_off() && engine_key_space(); }},
      {ALLEGRO_KEY_M, 0, 0, engine_key_move_now}}},
    {KeyMode::BOARD,
     "E",
     "the engine plays the side to move",
     "the engine plays the side to move now, and answers by itself whenever that side is to move; E again stops it",
     {{ALLEGRO_KEY_E, 0, 0, [] { return !tree_keeps_engine_off() && engine_key_side(); }}}},
    {KeyMode::BOARD,
     "A / ?",
     "analysis on and off / a hint",
     "analysis: the engine searches the shown position without end and frames its best move; A again stops it / a "
     "hint: a one-second search whose move is framed on the board, not played",
     {{0, '?', 0, [] { return !tree_keeps_engine_off() && engine_key_hint(); }},
      {ALLEGRO_KEY_A, 0, 0,
       [] { return (app.play.analysis_on || !tree_keeps_engine_off()) && engine_key_analysis(); }}}},
    {KeyMode::BOARD,
     "L / T",
     "the engine's strength / time and clocks",
     "the engine's strength: full, about 2000, 1800, 1600, 1400, 1200, 1000, strongest (the moves it plays for its "
     "side, with a more selective search of its own) / its time: 5, 1, 15 or 60 s a move, or "
     "clocks of 3 min + 2 s, 5 min + 3 s, 15 min + 10 s (shown above the board)",
     {{ALLEGRO_KEY_L, 0, 0, engine_key_level}, {ALLEGRO_KEY_T, 0, 0, engine_key_time}}},
    {KeyMode::BOARD,
     "+ / -",
     "more / fewer threads for the engine",
     "more or fewer search threads for the engine's moves (\"Threads: 4\"); analysis uses every processor but one",
     {{ALLEGRO_KEY_PAD_PLUS, '+', 0, [] { return engine_key_threads(+1); }},
      {ALLEGRO_KEY_PAD_MINUS, '-', 0, [] { return engine_key_threads(-1); }}}},
    {KeyMode::BOARD,
     "BACKSPACE TAB",
     "take back a move / play it again",
     "take back a move / play it again; against the engine BACKSPACE takes back its reply with your move, and it "
     "answers your next move only",
     {{ALLEGRO_KEY_BACKSPACE, 0, 0, take_back}, {ALLEGRO_KEY_TAB, 0, 0, replay}}},
    {KeyMode::BOARD,
     "END",
     "the end of the line: play goes on",
     "back to the line's last position; while the engine plays a side or a clock runs, an earlier position is only "
     "shown (the engine waits, the clocks stop) until END, TAB or a click on the last move",
     {{ALLEGRO_KEY_END, 0, 0, [] { return on_main_line(command_to_end); }}}},
    // CTRL+0..6 before the plain digits, which would take them too.
    {KeyMode::BOARD,
     "CTRL+1-6 / CTRL+0",
     "the shown move's glyph / none",
     "the shown move's glyph: 1 !, 2 ?, 3 !!, 4 ??, 5 !?, 6 ?! (the glyph it has taken off again) / none",
     {{ALLEGRO_KEY_1, 0, CTRL, [] { return tree_glyph_shown(1); }},
      {ALLEGRO_KEY_2, 0, CTRL, [] { return tree_glyph_shown(2); }},
      {ALLEGRO_KEY_3, 0, CTRL, [] { return tree_glyph_shown(3); }},
      {ALLEGRO_KEY_4, 0, CTRL, [] { return tree_glyph_shown(4); }},
      {ALLEGRO_KEY_5, 0, CTRL, [] { return tree_glyph_shown(5); }},
      {ALLEGRO_KEY_6, 0, CTRL, [] { return tree_glyph_shown(6); }},
      {ALLEGRO_KEY_0, 0, CTRL, [] { return tree_glyph_shown(0); }}}},
    // SHIFT+DEL before DELETE, which would take it too.
    {KeyMode::BOARD,
     "U / SHIFT+DEL",
     "promote / delete the shown variation",
     "the variation that holds the shown move becomes the line it branches from (one of the main line: not while "
     "the engine plays a side or a clock runs; the main line's old moves become the variation) / that variation "
     "is deleted",
     {{ALLEGRO_KEY_U, 0, 0, tree_promote_shown}, {ALLEGRO_KEY_DELETE, 0, SHIFT, tree_delete_shown}}},
    // Before DELETE, which would take CTRL+DELETE too.
    {KeyMode::BOARD,
     "0-9 CTRL+DELETE",
     "a new Chess960 game (type its number first)",
     "a new Chess960 game from the start position whose number (0 to 959; 518 is the standard one) was typed "
     "before, or from a random one",
     {{ALLEGRO_KEY_DELETE, 0, CTRL, new_chess960_game},
      {0, '0', 0, [] { return chess960_digit(0); }},
      {0, '1', 0, [] { return chess960_digit(1); }},
      {0, '2', 0, [] { return chess960_digit(2); }},
      {0, '3', 0, [] { return chess960_digit(3); }},
      {0, '4', 0, [] { return chess960_digit(4); }},
      {0, '5', 0, [] { return chess960_digit(5); }},
      {0, '6', 0, [] { return chess960_digit(6); }},
      {0, '7', 0, [] { return chess960_digit(7); }},
      {0, '8', 0, [] { return chess960_digit(8); }},
      {0, '9', 0, [] { return chess960_digit(9); }}}},
    {KeyMode::BOARD,
     "HOME / DELETE",
     "the start of the line / a new game",
     "back to the start of the line / a new game",
     {{ALLEGRO_KEY_HOME, 0, 0, back_to_start}, {ALLEGRO_KEY_DELETE, 0, 0, new_game}}},
    {KeyMode::BOARD,
     "F5 / F6",
     "open / save a position or game",
     "open a position or game / save the position (EPD) or, with a name ending in .pgn, the whole game with its tags "
     "(PGN)",
     {{ALLEGRO_KEY_F5, 0, 0, [] { return open_dialog(DIALOG_LOAD); }},
      {ALLEGRO_KEY_F6, 0, 0, [] { return open_dialog(DIALOG_SAVE); }}}},
    {KeyMode::BOARD,
     "N / P",
     "the next / previous record or game",
     "next / previous record of the position file last opened; after a PGN file, its next / previous game (\"game 2 "
     "of 31\")",
     {{ALLEGRO_KEY_N, 0, 0, [] { return step_position_file(+1); }},
      {ALLEGRO_KEY_P, 0, 0, [] { return step_position_file(-1); }}}},
    // CTRL+R before R, which would take it too.
    {KeyMode::BOARD,
     "CTRL+R",
     "resign the game",
     "resign: your side loses (against the engine, the side it does not play)",
     {{ALLEGRO_KEY_R, 0, CTRL, command_resign}}},
    {KeyMode::BOARD,
     "R",
     "the archive of games, at its last",
     "the archive of games at its last game; N / P step through it",
     {{ALLEGRO_KEY_R, 0, 0, open_archive_games}}},
    {KeyMode::BOARD,
     "X",
     "the position editor",
     "the position editor: click a piece beside the board, then squares (right click or the eraser clears); W/B side "
     "to move, C clear, I initial position, ENTER accept, ESC cancel",
     {{ALLEGRO_KEY_X, 0, 0,
       [] {
           // The search is stopped before the editor opens, so that the engine is not left at work
           // on a board that is about to be edited. While app.view.editor.open is set, handle_key
           // serves the EDITOR rows instead of these.
           engine_play_stop_search();
           open_position_editor();
           return true;
       }}}},
    {KeyMode::EDITOR,
     "W B C I F ENTER ESC",
     nullptr,
     nullptr,
     {{ALLEGRO_KEY_W, 0, 0, [] { return position_editor_side_to_move(0); }},
      {ALLEGRO_KEY_B, 0, 0, [] { return position_editor_side_to_move(128); }},
      {ALLEGRO_KEY_C, 0, 0, position_editor_clear},
      {ALLEGRO_KEY_I, 0, 0, position_editor_initial},
      {ALLEGRO_KEY_F, 0, 0, turn_board},
      {ALLEGRO_KEY_ENTER, 0, 0, position_editor_accept},
      {ALLEGRO_KEY_ESCAPE, 0, 0, position_editor_leave}}},
    {KeyMode::BOARD,
     "K",
     "the comment after the shown move",
     "add or edit the comment after the shown move (at the start: before the first move), typed over the board: "
     "ENTER keeps it (empty: none), ESC cancels; its board drawings stay",
     {{ALLEGRO_KEY_K, 0, 0, comment_entry_open}}},
    {KeyMode::COMMENT,
     "ENTER ESC BACKSPACE DELETE",
     nullptr,
     nullptr,
     {{ALLEGRO_KEY_ENTER, 0, 0, comment_entry_accept},
      {ALLEGRO_KEY_PAD_ENTER, 0, 0, comment_entry_accept},
      {ALLEGRO_KEY_ESCAPE, 0, 0, comment_entry_cancel},
      {ALLEGRO_KEY_BACKSPACE, 0, 0, [] { return comment_entry_erase(-1); }},
      {ALLEGRO_KEY_DELETE, 0, 0, [] { return comment_entry_erase(+1); }}}},
    {KeyMode::COMMENT,
     "LEFT RIGHT HOME END",
     nullptr,
     nullptr,
     {{ALLEGRO_KEY_LEFT, 0, 0, [] { return comment_entry_caret(-1); }},
      {ALLEGRO_KEY_RIGHT, 0, 0, [] { return comment_entry_caret(+1); }},
      {ALLEGRO_KEY_HOME, 0, 0, [] { return comment_entry_caret(-2); }},
      {ALLEGRO_KEY_END, 0, 0, [] { return comment_entry_caret(+2); }}}},
    {KeyMode::BOARD,
     "F",
     "turn the board round",
     "turn the board (it turns by itself when the engine plays White)",
     {{ALLEGRO_KEY_F, 0, 0, turn_board}}},
    // CTRL+SHIFT+C before CTRL+C, which would take it too. The game as PGN on CTRL+C and the position on
    // CTRL+SHIFT+C, as other chess programs on this system have them.
    {KeyMode::BOARD,
     "CTRL+SHIFT+C",
     "copy the position (FEN)",
     "copy the shown position as FEN",
     {{ALLEGRO_KEY_C, 0, CTRL | SHIFT, copy_position}}},
    {KeyMode::BOARD,
     "CTRL+C",
     "copy the game (PGN)",
     "copy the game as PGN, as F6 saves it",
     {{ALLEGRO_KEY_C, 0, CTRL, copy_game}}},
    {KeyMode::BOARD,
     "CTRL+V",
     "paste a position or a game",
     "paste: a FEN line loads that position, PGN text its first game",
     {{ALLEGRO_KEY_V, 0, CTRL, paste_clipboard}}},
    {KeyMode::BOARD,
     "V",
     "1, 2 or 3 analysis lines",
     "the lines analysis shows under the record, with their moves in full: 1, 2 or 3",
     {{ALLEGRO_KEY_V, 0, 0, engine_key_lines}}},
    // SHIFT+G first: G would take it too.
    {KeyMode::BOARD,
     "G / SHIFT+G",
     "analyse the game (G again stops) / the graph",
     "game analysis: the engine reviews the shown game in the background, from its last position to its first "
     "(the progress stands under the record), and writes its evaluations, marks ($6 ?!, $2 ?, $4 ?"
     "?) and better "
     "lines into the game, which the record and the archive keep; G again stops it and keeps what was done / "
     "SHIFT+G shows or closes the evaluation graph: White's advantage over the game, mistakes as orange and "
     "blunders as red dots; a click on it goes to that move",
     {{ALLEGRO_KEY_G, 0, SHIFT, graph_window_toggle},
      {ALLEGRO_KEY_G, 0, 0,
       [] {
           // Both presses of G pass through here, so the one that stops a review calls
           // graph_window_open() as well. Whether to redraw is decided by review_key() alone.
           graph_window_open();
           return review_key();
       }}}},
    {KeyMode::BOARD,
     "F1-F4 F7",
     "the evaluation inspector",
     "the evaluation inspector: the piece-square table the engine built for knights, bishops, rooks, queens or the "
     "king, with its pawn-structure marks",
     {{ALLEGRO_KEY_F1, 0, 0, [] { return show_inspector(0); }},
      {ALLEGRO_KEY_F2, 0, 0, [] { return show_inspector(1); }},
      {ALLEGRO_KEY_F3, 0, 0, [] { return show_inspector(2); }},
      {ALLEGRO_KEY_F4, 0, 0, [] { return show_inspector(3); }},
      {ALLEGRO_KEY_F7, 0, 0, [] { return show_inspector(4); }}}},
    {KeyMode::BOARD,
     ", / .",
     "the piece set",
     "switch the piece set",
     {{ALLEGRO_KEY_COMMA, 0, 0, [] { return piece_set(-1); }},
      {ALLEGRO_KEY_FULLSTOP, 0, 0, [] { return piece_set(+1); }}}},
    {KeyMode::BOARD,
     "click a move",
     "in the record: go to that position",
     "in the game record, of the main line or a variation: show the position after it",
     {}},
    {KeyMode::BOARD,
     "drag an edge",
     nullptr,
     "of the board window: resize the board; it stays square with the evaluation bar beside it",
     {}},
    {KeyMode::BOARD, "mouse wheel", nullptr, "over the Iterations window: scroll the engine's report", {}},
    {KeyMode::BOARD,
     "H",
     "this table",
     "the table of keys over the board, until the next key or click",
     {{ALLEGRO_KEY_H, 0, 0, [] { return app.view.help_shown = true; }}}},
    {KeyMode::BOARD, "F12", "about Vela", "about Vela: its version", {{ALLEGRO_KEY_F12, 0, 0, show_about}}},
    {KeyMode::BOARD, "ESC", "quit", "quit (also during a search)", {{ALLEGRO_KEY_ESCAPE, 0, 0, quit}}},
};
// clang-format on
const int KEY_ROW_COUNT = int(sizeof KEY_ROWS / sizeof KEY_ROWS[0]);

// Runs at most one handler for a key press and returns its answer. A handler that returns false
// still uses up the key: false means that nothing needs redrawing, not that a later row should
// try.
bool handle_key(int keycode, unsigned modifiers, int unichar) {
    // While the H table is shown, a key only closes it, whichever key it is. ESC, for example,
    // takes the table away and does not quit; it needs a second press for that.
    if (app.view.help_shown) {
        app.view.help_shown = false;
        return true;
    }
    // The order decides when more than one of these is open: a comment being typed comes before
    // the chooser, the chooser before the editor. The board's rows are out of reach in the first
    // three modes, so Q in the chooser picks a queen and ESC there cancels the promotion instead
    // of quitting.
    const KeyMode mode = app.tree.comment.open   ? KeyMode::COMMENT
                         : app.view.chooser.open ? KeyMode::CHOOSER
                         : app.view.editor.open  ? KeyMode::EDITOR
                                                 : KeyMode::BOARD;
    // The focus on the record does not replace the board's mode but adds the RECORD rows to it.
    // LEFT then steps along the line, because the RECORD row stands above the cursor's row in the
    // table; a key without a RECORD binding, such as F, works as it does on the board.
    const bool record_focus = mode == KeyMode::BOARD && app.focus_display == app.record_display;
    // First fit wins, so a row that asks for more modifiers must stand above a row that binds the
    // same key with fewer. A new binding with CTRL or SHIFT placed below the plain one would never
    // be reached.
    for (const KeyRow& row : KEY_ROWS) {
        if (row.mode != mode && !(row.mode == KeyMode::RECORD && record_focus)) continue;
        for (const KeyBinding& b : row.bindings) {
            // Unused places in the array are zero, so a null handler ends the list, and a mouse
            // row ends at once. A row that fills all KEY_ROW_BINDINGS places has no such end mark
            // and stops with the array: the Chess960 row does, with CTRL+DELETE and ten digits
            // making 11.
            if (!b.handler) break;
            // Either the key or the character is enough: the threads row answers to the keypad's
            // plus and to a '+' typed on any other key. A 0 in the binding means that this half is
            // not used; without the two tests for it, an event that carries no character (unichar
            // 0) would fit every binding that leaves the character out.
            const bool key = (b.keycode && b.keycode == keycode) || (b.unichar && b.unichar == unichar);
            // The binding's modifiers are the least that must be held. Pressing 5 alone passes the
            // glyph row, as 0 & CTRL is not CTRL, and reaches chess960_digit(5); with CTRL held
            // the glyph row takes it first. Lock keys, which Allegro reports among the modifiers
            // too, therefore do not stop a shortcut from working.
            if (key && (modifiers & b.modifiers) == b.modifiers) return b.handler();
        }
    }
    // No binding took the key. In a comment it is then text to type, which is why the COMMENT
    // rows, with ENTER, ESC and the caret keys, are tried before this; in the other modes the key
    // is ignored.
    return mode == KeyMode::COMMENT && comment_entry_type(unichar);
}

// Runs the board command whose binding has exactly these three values, for a caller that knows the
// binding rather than a key press. Keycode and character must both be given as the table has them:
// the threads row needs ALLEGRO_KEY_PAD_PLUS together with '+', and most others a character of 0.
bool run_board_key(int keycode, int unichar, unsigned modifiers) {
    if (app.view.chooser.open || app.view.editor.open) return false;
    // The H table is closed before the handler runs and not after it, so that the binding of H,
    // which sets the flag, can still open it.
    app.view.help_shown = false;
    for (const KeyRow& row : KEY_ROWS) {
        // RECORD rows are passed over whatever has the focus, so LEFT given here moves the board's
        // cursor and does not step along the line.
        if (row.mode != KeyMode::BOARD) continue;
        for (const KeyBinding& b : row.bindings) {
            if (!b.handler) break;
            // Equality in place of the mask test of handle_key makes the order of rows unimportant
            // here, as long as no two BOARD bindings share all three values. ALLEGRO_KEY_DELETE
            // with modifiers 0 passes by the SHIFT and CTRL rows above it and starts a new game.
            if (b.keycode == keycode && b.unichar == unichar && b.modifiers == modifiers) return b.handler();
        }
    }
    return false;
}

// Builds the README's table from the rows in their order here, one line each after the two heading
// lines. The texts go in unchanged, so a keys or readme text must not contain a vertical bar,
// which Markdown would read as the start of another cell.
std::string key_table_markdown() {
    std::string out = "| key or mouse | what it does |\n|---|---|\n";
    // Rows without a readme text, such as those of the editor and of the comment entry, are left
    // out.
    for (const KeyRow& row : KEY_ROWS)
        if (row.readme) out += std::string("| ") + row.keys + " | " + row.readme + " |\n";
    return out;
}
