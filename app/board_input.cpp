/*
 * Turns presses, drags and releases on the board, and clicks in the record, into changes of the
 * shown game and of app.view. A click and a drag both end in a selected square and a cursor
 * square, from which one routine finds the move. A promotion goes to the chooser instead of being
 * played at once. The bool results of the mouse handlers stay false while a press or a small
 * movement has changed nothing visible.
 */
#include "app/board_input.h"

#include "app/app_state.h"
#include "app/engine_play.h"
#include "app/game_commands.h"
#include "app/position_editor.h"
#include "app/promotion_chooser.h"
#include "app/record_window.h"
#include "board/notation.h"
#include "game/game.h"

namespace {

// The test for a negative square comes first, because a point off the board gives one and it would
// index square_bit.
bool holds_mover(int square) {
    return square >= 0 && (app.game->board->by_colour[side_colour(app.game)] & square_bit[square]) != 0;
}

bool is_legal(Move move) {
    MoveList legal;
    game_legal_moves(app.game, &legal);
    for (int i = 0; i < legal.count; ++i)
        if (legal.moves[i] == move) return true;
    return false;
}

void play_user_move() {
    ViewState& view = app.view;
    int i = find_move(&app.legal_moves, view.selected_square, view.cursor_square);
    // The squares may be chosen in either order: with 28 (e4) selected first and the cursor then
    // on 12 (e2), the second lookup finds the move from 12 to 28.
    if (i < 0) i = find_move(&app.legal_moves, view.cursor_square, view.selected_square);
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

}  // namespace

void choose_square() {
    if (app.view.selected_square == -1) {
        app.view.selected_square = app.view.cursor_square;
        app.view.blink_ticks = 0;
    } else {
        play_user_move();
    }
}

bool board_mouse_down(int x, int y, int button) {
    const ViewState& view = app.view;
    if (button != 1 || view.help_shown || view.chooser.open || view.editor.open) return false;
    const int square = board_square_at(x, y);
    if (!holds_mover(square)) return false;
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
    // Copied and cleared before anything else, so that every return below ends the drag.
    const BoardDrag pressed = view.drag;
    view.drag = BoardDrag{};
    if (view.help_shown) {
        view.help_shown = false;
        return true;
    }
    if (view.editor.open) return position_editor_click(current_board_view(), x, y, button);
    if (view.chooser.open) return promotion_chooser_click(current_board_view(), x, y);
    const int square = board_square_at(x, y);
    // A press and release on one square is a click, as it always was; a drag off the board puts the piece back.
    if (pressed.from >= 0 && square != pressed.from) {
        if (square < 0) return pressed.moved;
        view.selected_square = pressed.from;
        view.cursor_square = square;
        play_user_move();
        // A drag leaves no selection: dropped on another piece of the mover, it would otherwise
        // have selected that one. An open chooser keeps the selection.
        if (!view.chooser.open) view.selected_square = -1;
        return true;
    }
    if (square < 0) return false;
    view.cursor_square = square;
    choose_square();
    return true;
}

bool click_record(int x, int y) {
    const int target = record_ply_at(x, y);
    if (target < 0 || target == app.game->ply) return false;
    close_promotion_chooser();
    before_game_change(target < app.game->ply ? GameChange::TAKE_BACK : GameChange::REPLAY);
    while (app.game->ply > target) game_take_back(app.game);
    while (app.game->ply < target) game_replay_move(app.game);
    // Not after_move(), which would end the line at the shown ply and lose the moves after it.
    regenerate_legal_moves();
    app.view.selected_square = -1;
    return true;
}
