#include "app/key_table.h"

#include <allegro5/allegro.h>

#include <cstdio>

#include "app/board_input.h"
#include "app/clipboard.h"
#include "app/engine_play.h"
#include "app/eval_window.h"
#include "app/file_dialog.h"
#include "app/game_archive.h"
#include "app/game_commands.h"
#include "app/position_editor.h"
#include "app/promotion_chooser.h"
#include "app/record_window.h"
#include "app/app_state.h"
#include "board/board.h"
#include "game/game.h"

namespace {

// ---- The board's own commands ----

bool show_inspector(int mode) {
    if (!app.inspector_display) open_inspector();
    app.view.inspector_mode = mode;
    return true;
}

bool open_dialog(int mode) {
    if (!app.active_dialog) app.active_dialog = open_file_dialog(app.has_last_dialog_path ? app.last_dialog_path.c_str() : nullptr, mode);
    return false;
}

bool take_back() {
    if (app.game->ply > 0) before_game_change(GameChange::TAKE_BACK);
    if (app.game->ply > 0) game_take_back(app.game);
    regenerate_legal_moves();
    return true;
}

bool back_to_start() {
    if (app.game->ply > 0) before_game_change(GameChange::TAKE_BACK);
    while (app.game->ply > 0) game_take_back(app.game);
    regenerate_legal_moves();
    return true;
}

bool new_game() {
    before_game_change(GameChange::NEW_GAME);
    archive_game(app.game);
    // Refused only for want of memory; the game on the board then stays as it is.
    if (!game_new_game(app.game)) std::fputs("Can't allocate a new game\n", stderr);
    regenerate_legal_moves();
    reset_record_title();
    return true;
}

bool replay() {
    if (app.game->ply < app.game->length) before_game_change(GameChange::REPLAY);
    if (app.game->ply < app.game->length) game_replay_move(app.game);
    regenerate_legal_moves();
    return true;
}

bool piece_set(int change) {
    const int next = app.figurine_set + change;
    if (next < 0 || next > app.figurine_set_max) return false;
    cut_figurine_set(app.figurine_set = next);
    return true;
}

bool move_cursor(int file_step, int rank_step) {
    const int file = app.view.cursor_square % 8 + file_step, rank = app.view.cursor_square / 8 + rank_step;
    if (file >= 0 && file < 8 && rank >= 0 && rank < 8) app.view.cursor_square = 8 * rank + file;
    return true;
}

bool turn_board() {
    app.view.flipped = !app.view.flipped;
    return true;
}

bool quit() { leave_program(); }

// The shown game first, so that the archive ends with it.
bool open_archive_games() {
    std::string path;
    if (!archive_has_games(&path)) return false;
    archive_game(app.game);
    return open_pgn_file_at(path.c_str(), -1);
}

constexpr unsigned CTRL = ALLEGRO_KEYMOD_CTRL, SHIFT = ALLEGRO_KEYMOD_SHIFT;

}  // namespace

const KeyRow KEY_ROWS[] = {
    {KeyMode::BOARD, "click, drag", "a piece to its square plays a move",
     "a click on a piece, then on its square (or the other way round), or a drag there, plays a move; a click on "
     "another piece of the side to move selects it instead; dots show where the selected piece can go (a ring on a "
     "capture); castle by moving the king two squares",
     {}},
    {KeyMode::BOARD, "arrows ENTER", "the cursor; the squares of a move",
     "move the cursor, choose the two squares of a move",
     {{ALLEGRO_KEY_LEFT, 0, 0, [] { return move_cursor(-1, 0); }},
      {ALLEGRO_KEY_RIGHT, 0, 0, [] { return move_cursor(+1, 0); }},
      {ALLEGRO_KEY_UP, 0, 0, [] { return move_cursor(0, +1); }},
      {ALLEGRO_KEY_DOWN, 0, 0, [] { return move_cursor(0, -1); }},
      {ALLEGRO_KEY_ENTER, 0, 0, [] { choose_square(); return true; }}}},
    {KeyMode::CHOOSER, "Q R B N", "the piece of a promotion (ESC: none)",
     "the piece a promoting pawn becomes (or a click in the chooser; ENTER a queen); ESC or a click elsewhere cancels",
     {{ALLEGRO_KEY_Q, 0, 0, [] { return promotion_chooser_choose(QUEEN); }},
      {ALLEGRO_KEY_ENTER, 0, 0, [] { return promotion_chooser_choose(QUEEN); }},
      {ALLEGRO_KEY_R, 0, 0, [] { return promotion_chooser_choose(ROOK); }},
      {ALLEGRO_KEY_B, 0, 0, [] { return promotion_chooser_choose(BISHOP); }},
      {ALLEGRO_KEY_N, 0, 0, [] { return promotion_chooser_choose(KNIGHT); }},
      {ALLEGRO_KEY_ESCAPE, 0, 0, promotion_chooser_cancel}}},
    {KeyMode::BOARD, "SPACE / M", "the engine moves / moves now",
     "the engine plays a move (five seconds a move unless T chose otherwise; during a search: move now) / move now: "
     "the search ends and its best move so far is played",
     {{ALLEGRO_KEY_SPACE, 0, 0, engine_key_space}, {ALLEGRO_KEY_M, 0, 0, engine_key_move_now}}},
    {KeyMode::BOARD, "E", "the engine plays the side to move",
     "the engine plays the side to move now, and answers by itself whenever that side is to move; E again stops it",
     {{ALLEGRO_KEY_E, 0, 0, engine_key_side}}},
    {KeyMode::BOARD, "A / ?", "analysis on and off / a hint",
     "analysis: the engine searches the shown position without end and frames its best move; A again stops it / a "
     "hint: a one-second search whose move is framed on the board, not played",
     {{0, '?', 0, engine_key_hint}, {ALLEGRO_KEY_A, 0, 0, engine_key_analysis}}},
    {KeyMode::BOARD, "L / T", "the engine's strength / time and clocks",
     "the engine's strength: full, about 2000, 1800, 1600, 1400, 1200, 1000 / its time: 5, 1, 15 or 60 s a move, or "
     "clocks of 3 min + 2 s, 5 min + 3 s, 15 min + 10 s (shown above the board)",
     {{ALLEGRO_KEY_L, 0, 0, engine_key_level}, {ALLEGRO_KEY_T, 0, 0, engine_key_time}}},
    {KeyMode::BOARD, "+ / -", "more / fewer threads for the engine",
     "more or fewer search threads for the engine's moves (\"Threads: 4\"); analysis uses every processor but one",
     {{ALLEGRO_KEY_PAD_PLUS, '+', 0, [] { return engine_key_threads(+1); }},
      {ALLEGRO_KEY_PAD_MINUS, '-', 0, [] { return engine_key_threads(-1); }}}},
    {KeyMode::BOARD, "BACKSPACE TAB", "take back a move / play it again", "take back a move / play it again",
     {{ALLEGRO_KEY_BACKSPACE, 0, 0, take_back}, {ALLEGRO_KEY_TAB, 0, 0, replay}}},
    {KeyMode::BOARD, "HOME / DELETE", "the start of the line / a new game", "back to the start of the line / a new game",
     {{ALLEGRO_KEY_HOME, 0, 0, back_to_start}, {ALLEGRO_KEY_DELETE, 0, 0, new_game}}},
    {KeyMode::BOARD, "F5 / F6", "open / save a position or game",
     "open a position or game / save the position (EPD) or, with a name ending in .pgn, the whole game with its tags "
     "(PGN)",
     {{ALLEGRO_KEY_F5, 0, 0, [] { return open_dialog(DIALOG_LOAD); }},
      {ALLEGRO_KEY_F6, 0, 0, [] { return open_dialog(DIALOG_SAVE); }}}},
    {KeyMode::BOARD, "N / P", "the next / previous record or game",
     "next / previous record of the position file last opened; after a PGN file, its next / previous game (\"game 2 "
     "of 31\")",
     {{ALLEGRO_KEY_N, 0, 0, [] { return step_position_file(+1); }},
      {ALLEGRO_KEY_P, 0, 0, [] { return step_position_file(-1); }}}},
    {KeyMode::BOARD, "R", "the archive of games, at its last", "the archive of games at its last game; N / P step through it",
     {{ALLEGRO_KEY_R, 0, 0, open_archive_games}}},
    {KeyMode::BOARD, "X", "the position editor",
     "the position editor: click a piece beside the board, then squares (right click or the eraser clears); W/B side "
     "to move, C clear, I initial position, ENTER accept, ESC cancel",
     {{ALLEGRO_KEY_X, 0, 0, [] { open_position_editor(); return true; }}}},
    {KeyMode::EDITOR, "W B C I F ENTER ESC", nullptr, nullptr,
     {{ALLEGRO_KEY_W, 0, 0, [] { return position_editor_side_to_move(0); }},
      {ALLEGRO_KEY_B, 0, 0, [] { return position_editor_side_to_move(128); }},
      {ALLEGRO_KEY_C, 0, 0, position_editor_clear},
      {ALLEGRO_KEY_I, 0, 0, position_editor_initial},
      {ALLEGRO_KEY_F, 0, 0, turn_board},
      {ALLEGRO_KEY_ENTER, 0, 0, position_editor_accept},
      {ALLEGRO_KEY_ESCAPE, 0, 0, position_editor_leave}}},
    {KeyMode::BOARD, "F", "turn the board round", "turn the board (it turns by itself when the engine plays White)",
     {{ALLEGRO_KEY_F, 0, 0, turn_board}}},
    // CTRL+SHIFT+C before CTRL+C, which would take it too.
    {KeyMode::BOARD, "CTRL+SHIFT+C", "copy the game (PGN)", "copy the game as PGN, as F6 saves it",
     {{ALLEGRO_KEY_C, 0, CTRL | SHIFT, copy_game}}},
    {KeyMode::BOARD, "CTRL+C", "copy the position (FEN)", "copy the shown position as FEN",
     {{ALLEGRO_KEY_C, 0, CTRL, copy_position}}},
    {KeyMode::BOARD, "CTRL+V", "paste a position or a game", "paste: a FEN line loads that position, PGN text its first game",
     {{ALLEGRO_KEY_V, 0, CTRL, paste_clipboard}}},
    {KeyMode::BOARD, "F1-F4 F7", "the evaluation inspector",
     "the evaluation inspector: the piece-square table the engine built for knights, bishops, rooks, queens or the "
     "king, with its pawn-structure marks",
     {{ALLEGRO_KEY_F1, 0, 0, [] { return show_inspector(0); }},
      {ALLEGRO_KEY_F2, 0, 0, [] { return show_inspector(1); }},
      {ALLEGRO_KEY_F3, 0, 0, [] { return show_inspector(2); }},
      {ALLEGRO_KEY_F4, 0, 0, [] { return show_inspector(3); }},
      {ALLEGRO_KEY_F7, 0, 0, [] { return show_inspector(4); }}}},
    {KeyMode::BOARD, ", / .", "the piece set", "switch the piece set",
     {{ALLEGRO_KEY_COMMA, 0, 0, [] { return piece_set(-1); }}, {ALLEGRO_KEY_FULLSTOP, 0, 0, [] { return piece_set(+1); }}}},
    {KeyMode::BOARD, "click a move", "in the record: go to that position",
     "in the game record: go to the position after it; the mouse wheel scrolls the list", {}},
    {KeyMode::BOARD, "drag an edge", nullptr, "of the board window: resize the board; it stays square with the evaluation bar beside it",
     {}},
    {KeyMode::BOARD, "mouse wheel", nullptr, "over the Iterations window: scroll the engine's report", {}},
    {KeyMode::BOARD, "H", "this table", "the table of keys over the board, until the next key or click",
     {{ALLEGRO_KEY_H, 0, 0, [] { return app.view.help_shown = true; }}}},
    {KeyMode::BOARD, "ESC", "quit", "quit (also during a search)", {{ALLEGRO_KEY_ESCAPE, 0, 0, quit}}},
};
const int KEY_ROW_COUNT = int(sizeof KEY_ROWS / sizeof KEY_ROWS[0]);

bool handle_key(int keycode, unsigned modifiers, int unichar) {
    if (app.view.help_shown) {
        app.view.help_shown = false;
        return true;
    }
    const KeyMode mode = app.view.chooser.open  ? KeyMode::CHOOSER
                         : app.view.editor.open ? KeyMode::EDITOR
                                                : KeyMode::BOARD;
    for (const KeyRow& row : KEY_ROWS) {
        if (row.mode != mode) continue;
        for (const KeyBinding& b : row.bindings) {
            if (!b.handler) break;
            const bool key = (b.keycode && b.keycode == keycode) || (b.unichar && b.unichar == unichar);
            if (key && (modifiers & b.modifiers) == b.modifiers) return b.handler();
        }
    }
    return false;
}

std::string key_table_markdown() {
    std::string out = "| key or mouse | what it does |\n|---|---|\n";
    for (const KeyRow& row : KEY_ROWS)
        if (row.readme) out += std::string("| ") + row.keys + " | " + row.readme + " |\n";
    return out;
}
