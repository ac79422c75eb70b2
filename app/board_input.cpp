/*
 * Turns clicks and drags into a selection and then a move. Both ways meet in play_user_move, which
 * looks the two squares up in the shell's legal_moves and goes on to the promotion chooser or
 * play_board_move. The shell's selected_square is -1 when nothing is selected, and `drag` lasts
 * from a press to the next release.
 */
#include "app/board_input.h"

#include <cstdlib>

#include "app/board_window.h"
#include "app/engine_play.h"
#include "app/help_overlay.h"
#include "app/position_editor.h"
#include "app/promotion_chooser.h"
#include "app/shell.h"
#include "board/notation.h"
#include "game/game.h"

using namespace shell;

namespace {

BoardDrag drag;

bool holds_mover(int square) {
    return square >= 0 && (game->board->by_colour[side_colour(game)] & square_bit[square]) != 0;
}

bool is_legal(Move move) {
    MoveList legal;
    game_legal_moves(game, &legal);
    for (int i = 0; i < legal.count; ++i)
        if (legal.moves[i] == move) return true;
    return false;
}

void play_user_move() {
    int i = find_move(&legal_moves, selected_square, cursor_square);
    // The squares also count in reverse order, so choosing e4 first and e2 second still finds
    // e2-e4.
    if (i < 0) i = find_move(&legal_moves, cursor_square, selected_square);
    if (i < 0) {
        // Another piece of the side to move takes over the selection.
        if (holds_mover(cursor_square) && cursor_square != selected_square) {
            selected_square = cursor_square;
            blink_ticks = 0;
        } else {
            // A pair that makes no move drops the selection.
            selected_square = -1;
        }
        return;
    }
    const Move move = legal_moves.moves[i];
    // A promotion that can be played asks for its piece; one that cannot is refused as any other move.
    if (move_promotion(move) && is_legal(move)) {
        open_promotion_chooser(move);
        return;
    }
    play_board_move(move);
}

}  // namespace

const BoardDrag& board_drag() { return drag; }

void play_board_move(Move move) {
    before_game_change(GameChange::MOVE);
    // The mover is read before the move is played, since the side to move may differ afterwards.
    // after_move runs even for a refused move, after_game_move only for a played one.
    const int mover = side_colour(game);
    const bool played = game_play_move(game, move);
    after_move();
    if (played) after_game_move(mover);
}

void choose_square() {
    if (selected_square == -1) {
        selected_square = cursor_square;
        blink_ticks = 0;
    } else {
        play_user_move();
    }
}

SquareSet selected_destinations() {
    // holds_mover also rejects -1, so having no selection gives the empty set.
    if (!holds_mover(selected_square)) return 0;
    MoveList legal;
    game_legal_moves(game, &legal);
    SquareSet to = 0;
    for (int i = 0; i < legal.count; ++i)
        if (move_from(legal.moves[i]) == selected_square) to |= square_bit[move_to(legal.moves[i])];
    return to;
}

bool board_mouse_down(int x, int y, int button) {
    if (button != 1 || help_shown() || promotion_chooser_open() || position_editor_open()) return false;
    const int square = board_square_at(x, y);
    // A press on an empty square or an opposing piece starts no drag; its release is then handled
    // as a click.
    if (!holds_mover(square)) return false;
    drag = BoardDrag{square, x, y, false};
    return false;
}

bool board_mouse_move(int x, int y) {
    if (drag.from < 0) return false;
    drag.x = x;
    drag.y = y;
    // Once set, `moved` stays set until the release, so the piece keeps following the pointer even
    // back over its own square.
    if (board_square_at(x, y) != drag.from) drag.moved = true;
    return drag.moved;
}

bool board_mouse_up(int x, int y, int button) {
    // The drag is copied and cleared first, so that every return below ends it, including those
    // for the overlays.
    const BoardDrag pressed = drag;
    drag = BoardDrag{};
    if (help_shown()) {
        hide_help();
        return true;
    }
    if (position_editor_open()) return position_editor_click(current_board_view(), x, y, button);
    if (promotion_chooser_open()) return promotion_chooser_click(current_board_view(), x, y);
    const int square = board_square_at(x, y);
    // A press and release on one square is a click, as it always was; a drag off the board puts the piece back.
    if (pressed.from >= 0 && square != pressed.from) {
        // Only a piece that was drawn away from its square needs a redraw to go back.
        if (square < 0) return pressed.moved;
        selected_square = pressed.from;
        cursor_square = square;
        play_user_move();
        // play_user_move may have selected the piece dropped on, as when a rook is dragged onto
        // its own pawn; a finished drag leaves no selection unless the chooser has opened.
        if (!promotion_chooser_open()) selected_square = -1;
        return true;
    }
    if (square < 0) return false;
    cursor_square = square;
    choose_square();
    return true;
}
