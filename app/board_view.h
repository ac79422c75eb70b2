#ifndef VELA_APP_BOARD_VIEW_H
#define VELA_APP_BOARD_VIEW_H

// Where things stand in the board window, for any size and either way round; no display is needed here.
//
// The board is a square of `size` pixels: a margin all round (16 pixels at the default 432) and eight squares
// of `unit` pixels. Everything scales with size / 432, so the default size draws exactly as it always did.
// The evaluation bar stands to the right of the board square; the window is size + bar pixels wide.

constexpr int DEFAULT_BOARD_SIZE = 432;
constexpr int DEFAULT_BOARD_MARGIN = 16;
constexpr int DEFAULT_EVAL_BAR_W = 40;
constexpr int MIN_BOARD_SIZE = 200;
constexpr int MAX_BOARD_SIZE = 2000;

struct BoardView {
    int size;  // the board square's side
    int margin;
    int unit;      // one square
    int bar;       // the evaluation bar's width
    bool flipped;  // Black at the bottom
};

// A length of the default board scaled to a board of `size`, rounded.
constexpr int board_scaled(int length, int size) {
    return (length * size + DEFAULT_BOARD_SIZE / 2) / DEFAULT_BOARD_SIZE;
}
constexpr BoardView board_view(int size, bool flipped) {
    const int margin = board_scaled(DEFAULT_BOARD_MARGIN, size);
    return BoardView{size, margin, (size - 2 * margin) / 8, board_scaled(DEFAULT_EVAL_BAR_W, size), flipped};
}
static_assert(board_view(432, false).margin == 16 && board_view(432, false).unit == 50);
static_assert(board_view(432, false).bar == DEFAULT_EVAL_BAR_W);

// The column and row on the screen (0 at the left and top) of a square.
constexpr int view_column(const BoardView& v, int square) { return v.flipped ? 7 - square % 8 : square % 8; }
constexpr int view_row(const BoardView& v, int square) { return v.flipped ? square / 8 : 7 - square / 8; }
constexpr int square_left(const BoardView& v, int square) { return v.margin + v.unit * view_column(v, square); }
constexpr int square_top(const BoardView& v, int square) { return v.margin + v.unit * view_row(v, square); }
// The square at a column and row of the screen.
constexpr int view_square(const BoardView& v, int column, int row) {
    return v.flipped ? (7 - column) + 8 * row : column + 8 * (7 - row);
}
// The square under a point of the window, or -1 in the margins and the bar.
int view_square_at(const BoardView& v, int x, int y);

// The window size for a resize to w x h: the board keeps square and the bar keeps its share. The side that
// changed from `current` decides; sizes are kept within MIN_BOARD_SIZE..MAX_BOARD_SIZE.
int board_size_for(int w, int h, int current);
constexpr int board_window_width(int size) { return size + board_view(size, false).bar; }

// ---- The promotion chooser ----
// Its four squares on the destination file, from the promotion rank inward: queen, rook, bishop, knight.
constexpr int PROMOTION_CHOICES = 4;
constexpr int PROMOTION_KINDS[PROMOTION_CHOICES] = {4, 3, 2, 1};  // QUEEN, ROOK, BISHOP, KNIGHT
constexpr int promotion_square(int to, int choice) { return to / 8 == 7 ? to - 8 * choice : to + 8 * choice; }
static_assert(promotion_square(60, 3) == 36 && promotion_square(3, 1) == 11);
// The kind chosen by a point of the window, or -1 when it is outside the chooser.
int promotion_choice_at(const BoardView& v, int to, int x, int y);

#endif
