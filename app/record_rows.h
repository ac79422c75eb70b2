#ifndef VELA_APP_RECORD_ROWS_H
#define VELA_APP_RECORD_ROWS_H

// Row arithmetic of the game-record window: rows of RECORD_ROW_HEIGHT pixels, two half-moves to a row. b is 1
// when the line began with Black to move: half-move i then belongs to move (i + b) / 2 + 1 and is White's
// when i + b is even. A long line shows its last rows - 2 full moves.

constexpr int RECORD_ROW_HEIGHT = 16;

// Rows that fit in a window of that height; nothing is drawn when this is at most 2.
constexpr int record_rows(int height) { return height / RECORD_ROW_HEIGHT; }
// The first half-move shown.
constexpr int record_first(int rows, int ply, int b) {
    return rows - 1 < (ply + b) / 2 ? ((ply + b) & ~1) - 2 * rows + 4 : 0;
}
constexpr int record_move_number(int i, int b) { return (i + b) / 2 + 1; }
constexpr bool record_is_white(int i, int b) { return (i + b) % 2 == 0; }
// Top of the row of half-move i when the list starts at `first`.
constexpr int record_row_y(int i, int first, int b) { return RECORD_ROW_HEIGHT * ((b + i - first) / 2); }
// Top of the end-of-game mark: the row below the last half-move drawn, or the second row when none was.
constexpr int record_mark_y(int ply, int first, int b) {
    return ply > first ? record_row_y(ply - 1, first, b) + RECORD_ROW_HEIGHT : RECORD_ROW_HEIGHT;
}

// The left edge of half-move i's text: White's in the first column, Black's in the second.
constexpr int record_move_x(int i, int b) { return record_is_white(i, b) ? 42 : 122; }

// The first half-move shown when the list is scrolled back by *scroll rows from where the shown ply puts it.
// The scroll is clamped (and written back) so that the list neither starts before the line's first row nor
// scrolls on past the rows its last half-move needs.
constexpr int record_scrolled_first(int rows, int ply, int length, int b, int* scroll) {
    const int base = record_first(rows, ply, b);
    const int latest = record_first(rows, length, b);
    if (*scroll > base / 2) *scroll = base / 2;
    if (*scroll < (base - latest) / 2) *scroll = (base - latest) / 2;
    return base - 2 * *scroll;
}

// The half-move whose text is at (x, y) when the list starts at `first`, or -1 (the numbers, past the line).
constexpr int record_index_at(int x, int y, int first, int b, int length) {
    if (x < 40 || y < 0) return -1;
    const int row = y / RECORD_ROW_HEIGHT;
    const int white = first + 2 * row - b;
    const int i = x < 120 ? white : white + 1;
    return i >= first && i < length && record_row_y(i, first, b) == row * RECORD_ROW_HEIGHT ? i : -1;
}

#endif
