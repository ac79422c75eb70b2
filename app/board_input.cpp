#include "app/board_input.h"

#include "app/app_state.h"
#include "app/engine_play.h"
#include "app/game_commands.h"
#include "app/output_sink.h"
#include "app/position_editor.h"
#include "app/promotion_chooser.h"
#include "app/record_tree_view.h"
#include "app/tree_commands.h"
#include "board/notation.h"
#include "game/game.h"

namespace {

bool holds_mover(int square) {
    const Game* g = shown_game();
    return square >= 0 && (g->board->by_colour[side_colour(g)] & square_bit[square]) != 0;
}

bool is_legal(Move move) {
    MoveList legal;
    game_legal_moves(shown_game(), &legal);
    for (int i = 0; i < legal.count; ++i)
        if (legal.moves[i] == move) return true;
    return false;
}

void play_user_move() {
    ViewState& view = app.view;
    const Board* board = app.game->board;
    int i = find_player_move(board, &app.legal_moves, view.selected_square, view.cursor_square);
    if (i < 0) i = find_player_move(board, &app.legal_moves, view.cursor_square, view.selected_square);
    if (i < 0) {
        // Another piece of the side to move takes over the selection.
        if (holds_mover(view.cursor_square) && view.cursor_square != view.selected_square) {
            view.selected_square = view.cursor_square;
            view.blink_ticks = 0;
        } else {
            view.selected_square = -1;
        }
        return;
    }
    const Move move = app.legal_moves.moves[i];
    // A promotion that can be played asks for its piece; one that cannot is refused as any other move.
    if (move_promotion(move) && is_legal(move)) {
        open_promotion_chooser(move);
        return;
    }
    play_board_move(move);
}

int board_square_at(int x, int y) { return view_square_at(current_board_view(), x, y); }

// The engine's pieces are the engine's: while it plays the side to move or thinks about its move, a click or a
// drag on the board is answered with a line saying so.
// A variation's moves are the player's own study, whoever plays the game.
bool engine_has_the_board() { return app.tree.shown.path.empty() && engine_owns_side_to_move(); }

bool engine_has_the_move() {
    if (!engine_has_the_board()) return false;
    say(side_colour(app.game) ? "It is Vela's move: it plays Black" : "It is Vela's move: it plays White");
    return true;
}

}  // namespace

void choose_square() {
    if (engine_has_the_move()) {
        app.view.selected_square = -1;
        return;
    }
    if (app.view.selected_square == -1) {
        app.view.selected_square = app.view.cursor_square;
        app.view.blink_ticks = 0;
    } else {
        play_user_move();
    }
}

bool board_mouse_down(int x, int y, int button) {
    const ViewState& view = app.view;
    if (button != 1 || view.help_shown || view.chooser.open || view.editor.open || app.tree.comment.open) return false;
    const int square = board_square_at(x, y);
    if (!holds_mover(square) || engine_has_the_board()) return false;
    app.view.drag = BoardDrag{square, x, y, false};
    return false;
}

bool board_mouse_move(int x, int y) {
    BoardDrag& drag = app.view.drag;
    if (drag.from < 0) return false;
    drag.x = x;
    drag.y = y;
    if (board_square_at(x, y) != drag.from) drag.moved = true;
    return drag.moved;
}

bool board_mouse_up(int x, int y, int button) {
    ViewState& view = app.view;
    const BoardDrag pressed = view.drag;
    view.drag = BoardDrag{};
    if (view.help_shown) {
        view.help_shown = false;
        return true;
    }
    if (app.tree.comment.open) return false;
    if (view.editor.open) return position_editor_click(current_board_view(), x, y, button);
    if (view.chooser.open) return promotion_chooser_click(current_board_view(), x, y);
    const int square = board_square_at(x, y);
    // A press and release on one square is a click, as it always was; a drag off the board puts the piece back.
    if (pressed.from >= 0 && square != pressed.from) {
        if (square < 0) return pressed.moved;
        view.selected_square = pressed.from;
        view.cursor_square = square;
        play_user_move();
        if (!view.chooser.open) view.selected_square = -1;
        return true;
    }
    if (square < 0) return false;
    view.cursor_square = square;
    choose_square();
    return true;
}

bool click_record(int x, int y) {
    if (app.tree.comment.open) return false;
    int ply = -1;
    TreePath path;
    if (!record_tree_move_at(x, y, &ply, &path)) return false;
    close_promotion_chooser();
    return path.empty() ? tree_show_ply(ply) : tree_show_node(path);
}
