#ifndef VELA_APP_EDITED_POSITION_H
#define VELA_APP_EDITED_POSITION_H

// The position editor's arithmetic, without a display: the edited cells, their position text, and the column
// of pieces beside the board.

#include <string>

#include "app/board_view.h"

#include <cstdint>

// A board of cells: -1 empty, else colour * 6 + kind.
struct EditedPosition {
    int cells[64];
    int side;  // 0 White, 128 Black
    // The squares of the kings and rooks that held castling rights in the game the editor was opened on (a
    // bit per square), so that a Chess960 game's rights survive an edit that leaves them standing.
    uint64_t castle_homes;
};
// The position text of the cells, with the derived castling rights, no en-passant square and clock 0.
// Castling is derived for each side of each king on its home rank: with the king on its square of
// castle_homes, the rook on that side's square of them; else with the king on the e-file, the corner's rook;
// else, when the home rank is a Chess960 start (the eight pieces, the king between its rooks, the bishops on
// squares of both colours), that side's rook. The rights are written as the FEN writer gives them: KQkq for
// the outermost rook on its side, the file letter for an inner one.
std::string edited_position_text(const EditedPosition& position);

// The column of pieces: thirteen entries over the board's height in the evaluation bar's place, the white
// pieces king first, the black ones, then the eraser.
constexpr int EDITOR_PALETTE = 13;
constexpr int EDITOR_ERASER = 12;
struct PaletteBox {
    float x0, x1, y0, cell;
};
PaletteBox palette_box(const BoardView& view);
// The entry under a point of the board window, or -1.
int editor_palette_at(const BoardView& view, int x, int y);
// The cell an entry puts on a square: -1 for the eraser.
int palette_cell(int entry);

#endif
