#include "app/promotion_chooser.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "app/board_input.h"
#include "app/shell.h"
#include "board/movegen.h"

using namespace shell;

namespace {

struct Chooser {
    bool open = false;
    Move move = NULL_MOVE;  // any of the four; its squares and mover
};
Chooser chooser;

void choose(int kind) {
    const Move asked = with_promotion(chooser.move, kind);
    close_promotion_chooser();
    for (int i = 0; i < legal_moves.count; ++i)
        if (legal_moves.moves[i] == asked) {
            play_board_move(asked);
            return;
        }
}

}  // namespace

bool promotion_chooser_open() { return chooser.open; }

void open_promotion_chooser(Move move) {
    chooser.open = true;
    chooser.move = move;
}

void close_promotion_chooser() {
    chooser = Chooser{};
    selected_square = -1;
}

void draw_promotion_chooser(const BoardView& v) {
    if (!chooser.open) return;
    // The board dimmed under the choices, which stand on a light panel with a dark frame.
    const float x0 = float(v.margin), y0 = float(v.margin), side = float(8 * v.unit);
    al_draw_filled_rectangle(x0, y0, x0 + side, y0 + side, al_map_rgba_f(0, 0, 0, 0.45f));
    const int to = move_to(chooser.move), colour = move_colour(chooser.move);
    for (int i = 0; i < PROMOTION_CHOICES; ++i) {
        const int s = promotion_square(to, i);
        const float x = float(square_left(v, s)), y = float(square_top(v, s)), u = float(v.unit);
        al_draw_filled_rectangle(x, y, x + u, y + u, al_map_rgb(245, 245, 240));
        ALLEGRO_BITMAP* piece = piece_bitmaps[colour][PROMOTION_KINDS[i]];
        if (piece)
            al_draw_scaled_bitmap(piece, 0, 0, al_get_bitmap_width(piece), al_get_bitmap_height(piece), x, y, u, u, 0);
    }
    const int first = promotion_square(to, 0), last = promotion_square(to, PROMOTION_CHOICES - 1);
    const float left = float(square_left(v, first));
    const float top = float(square_top(v, first) < square_top(v, last) ? square_top(v, first) : square_top(v, last));
    const float thick = v.unit / 25.0f < 1 ? 1 : v.unit / 25.0f;
    al_draw_rectangle(left, top, left + v.unit, top + PROMOTION_CHOICES * v.unit, al_map_rgb(40, 40, 40), thick);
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
    const int kind = promotion_choice_at(v, move_to(chooser.move), x, y);
    if (kind < 0) close_promotion_chooser();
    else choose(kind);
    return true;
}
