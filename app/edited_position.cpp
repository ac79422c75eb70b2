/*
 * Turns the editor's cells into position text and converts between window points, palette entries
 * and cell values. Entries run in display order and cells hold colour * 6 + kind, so
 * palette_cell() translates between the two.
 */
#include "app/edited_position.h"

#include "board/board.h"

namespace {

// Indexed by colour, then by kind, so the order must follow the numbering of the piece kinds.
constexpr char LETTERS[2][6] = {{'P', 'N', 'B', 'R', 'Q', 'K'}, {'p', 'n', 'b', 'r', 'q', 'k'}};
// The column from the top: the white pieces king first, then the black ones, then the eraser.
constexpr int PALETTE_KINDS[6] = {KING, QUEEN, ROOK, BISHOP, KNIGHT, PAWN};

}  // namespace

int palette_cell(int entry) {
    if (entry < 0 || entry >= EDITOR_ERASER) return -1;
    // Entry 7 gives 6 + QUEEN, the black queen.
    return (entry / 6) * 6 + PALETTE_KINDS[entry % 6];
}

PaletteBox palette_box(const BoardView& v) {
    const float x0 = float(v.size - v.margin / 2), x1 = float(v.size + v.bar - v.margin / 2);
    return PaletteBox{x0, x1, float(v.margin), float(8 * v.unit) / EDITOR_PALETTE};
}

std::string edited_position_text(const EditedPosition& p) {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int c = p.cells[8 * rank + file];
            if (c < 0) {
                ++empty;
                continue;
            }
            // A pending run of empty squares is written before the piece: three empties and a
            // white king give "3K".
            if (empty) text += char('0' + empty);
            empty = 0;
            text += LETTERS[c / 6][c % 6];
        }
        if (empty) text += char('0' + empty);
        if (rank) text += '/';
    }
    text += p.side ? " b " : " w ";
    // A right is kept where the king and that rook stand on their home squares.
    std::string castling;
    // Cells count from a1, so 4 is e1 and 60 is e8.
    if (p.cells[4] == KING && p.cells[7] == ROOK) castling += 'K';
    if (p.cells[4] == KING && p.cells[0] == ROOK) castling += 'Q';
    if (p.cells[60] == 6 + KING && p.cells[63] == 6 + ROOK) castling += 'k';
    if (p.cells[60] == 6 + KING && p.cells[56] == 6 + ROOK) castling += 'q';
    text += castling.empty() ? "-" : castling;
    text += " - 0 1";
    return text;
}

int editor_palette_at(const BoardView& v, int x, int y) {
    const PaletteBox box = palette_box(v);
    // Points above the column are refused first, because the cast below rounds toward zero and
    // would make them entry 0.
    if (x < box.x0 || x >= box.x1 || y < box.y0) return -1;
    const int entry = int((y - box.y0) / box.cell);
    return entry < EDITOR_PALETTE ? entry : -1;
}

