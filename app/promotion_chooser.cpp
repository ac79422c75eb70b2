/*
 * Keeps one pending promotion in the shared view state until a key or click settles it. Both ways
 * of choosing end in choose, which closes the chooser before it plays the move.
 */
#include "app/promotion_chooser.h"

#include "app/app_state.h"
#include "app/game_commands.h"
#include "board/movegen.h"

namespace {

void choose(int kind) {
    // Built before closing, because closing resets the stored move.
    const Move asked = with_promotion(app.view.chooser.move, kind);
    close_promotion_chooser();
    // A promotion not among the current legal moves is dropped, leaving the chooser closed and
    // nothing played.
    for (int i = 0; i < app.legal_moves.count; ++i)
        if (app.legal_moves.moves[i] == asked) {
            play_board_move(asked);
            return;
        }
}

}  // namespace

void open_promotion_chooser(Move move) { app.view.chooser = ChooserState{true, move}; }

void close_promotion_chooser() {
    app.view.chooser = ChooserState{};
    app.view.selected_square = -1;
}

bool promotion_chooser_choose(int kind) {
    choose(kind);
    return true;
}

bool promotion_chooser_cancel() {
    close_promotion_chooser();
    return true;
}

bool promotion_chooser_click(const BoardView& v, int x, int y) {
    const int kind = promotion_choice_at(v, move_to(app.view.chooser.move), x, y);
    if (kind < 0)
        close_promotion_chooser();
    else
        choose(kind);
    return true;
}
