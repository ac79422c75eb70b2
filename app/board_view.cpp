/*
 * Maps window points to squares and promotion choices, and a requested window size to a board
 * size.
 */
#include "app/board_view.h"

int view_square_at(const BoardView& v, int x, int y) {
    // The bounds are tested before dividing because integer division rounds towards zero: a point
    // just left of the board would otherwise land in column 0.
    if (v.unit <= 0 || x < v.margin || y < v.margin || x >= v.margin + 8 * v.unit || y >= v.margin + 8 * v.unit)
        return -1;
    return view_square(v, (x - v.margin) / v.unit, (y - v.margin) / v.unit);
}

namespace {

int clamp_size(int size) {
    return size < MIN_BOARD_SIZE ? MIN_BOARD_SIZE : size > MAX_BOARD_SIZE ? MAX_BOARD_SIZE : size;
}

}  // namespace

int board_size_for(int w, int h, int current) {
    if (h != current) return clamp_size(h);
    // Only the width changed: the size whose window is closest to that width.
    int size = clamp_size(w * DEFAULT_BOARD_SIZE / (DEFAULT_BOARD_SIZE + DEFAULT_EVAL_BAR_W));
    while (size < MAX_BOARD_SIZE && board_window_width(size) < w) ++size;
    return size;
}

int promotion_choice_at(const BoardView& v, int to, int x, int y) {
    const int square = view_square_at(v, x, y);
    if (square < 0) return -1;
    for (int i = 0; i < PROMOTION_CHOICES; ++i)
        if (promotion_square(to, i) == square) return PROMOTION_KINDS[i];
    return -1;
}
