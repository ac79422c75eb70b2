#include "app/edited_position.h"

#include "board/board.h"

namespace {

// Indexed by colour, then by kind, so the order must follow the numbering of the piece kinds.
constexpr char LETTERS[2][6] = {{'P', 'N', 'B', 'R', 'Q', 'K'}, {'p', 'n', 'b', 'r', 'q', 'k'}};
// The column from the top: the white pieces king first, then the black ones, then the eraser.
constexpr int PALETTE_KINDS[6] = {KING, QUEEN, ROOK, BISHOP, KNIGHT, PAWN};

// Whether the colour's home rank holds a Chess960 start: its eight pieces, the king between the rooks and
// the bishops on squares of both colours.
bool start_array(const EditedPosition& p, int colour) {
    const int first = colour ? 56 : 0;
    int count[6] = {}, rooks_before_king = 0, bishop_squares = 0;
    for (int f = 0; f < 8; ++f) {
        const int c = p.cells[first + f];
        if (c < 0 || c / 6 != colour) return false;
        ++count[c % 6];
        if (c % 6 == ROOK && !count[KING]) ++rooks_before_king;
        if (c % 6 == BISHOP) bishop_squares |= 1 << ((f + first / 8) % 2);
    }
    return count[KING] == 1 && count[QUEEN] == 1 && count[ROOK] == 2 && count[BISHOP] == 2 && count[KNIGHT] == 2 &&
           rooks_before_king == 1 && bishop_squares == 3;
}

// The castling letter of one side of the colour's king on its home rank, or none (castling is described in
// the header).
std::string castle_letter(const EditedPosition& p, int colour, bool queen_side) {
    const int first = colour ? 56 : 0, king = 6 * colour + KING, rook = 6 * colour + ROOK;
    int king_file = -1;
    for (int f = 0; f < 8; ++f)
        if (p.cells[first + f] == king) king_file = f;
    if (king_file < 0) return "";
    const int step = queen_side ? -1 : 1;
    // The rook of the right, and whether it is the outermost on its side.
    auto rook_at = [&](int file) { return p.cells[first + file] == rook; };
    int rook_file = -1;
    const uint64_t homes = p.castle_homes;
    if (homes >> (first + king_file) & 1) {
        for (int f = king_file + step; f >= 0 && f < 8; f += step)
            if ((homes >> (first + f) & 1) && rook_at(f)) rook_file = f;
    }
    if (rook_file < 0 && king_file == 4 && rook_at(queen_side ? 0 : 7)) rook_file = queen_side ? 0 : 7;
    if (rook_file < 0 && start_array(p, colour))
        for (int f = king_file + step; f >= 0 && f < 8; f += step)
            if (rook_at(f)) rook_file = f;
    if (rook_file < 0) return "";
    bool outermost = true;
    for (int f = rook_file + step; f >= 0 && f < 8; f += step)
        if (rook_at(f)) outermost = false;
    const char letter = outermost ? (queen_side ? 'Q' : 'K') : char('A' + rook_file);
    return std::string(1, colour ? char(letter - 'A' + 'a') : letter);
}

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
            if (empty) text += char('0' + empty);
            empty = 0;
            text += LETTERS[c / 6][c % 6];
        }
        if (empty) text += char('0' + empty);
        if (rank) text += '/';
    }
    text += p.side ? " b " : " w ";
    std::string castling;
    for (const int colour : {0, 1})
        for (const bool queen_side : {false, true}) castling += castle_letter(p, colour, queen_side);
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
