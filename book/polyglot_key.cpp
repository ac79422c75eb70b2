#include "book/polyglot_key.h"

#include "board/castling.h"

namespace {

// A Board loaded from text may name an en-passant square that no pawn of the side to move can use; the
// format leaves the term out then, and books made by play never contain it.
bool ep_counts(const Board* b, Colour colour) {
    const Square ep = b->ep_square;
    if (ep == 0) return false;
    const Square pushed = colour == WHITE ? ep - 8 : ep + 8;
    if (pushed < 0 || pushed > 63) return false;
    SquareSet beside = 0;
    if (file_of(pushed) > 0) beside |= bit(pushed - 1);
    if (file_of(pushed) < 7) beside |= bit(pushed + 1);
    return (pieces_of(b, colour, PAWN) & beside) != 0;
}

}  // namespace

uint64_t polyglot_key(const Board* b, Side side) {
    uint64_t key = 0;
    for (int colour = WHITE; colour <= BLACK; ++colour)
        for (int kind = PAWN; kind <= KING; ++kind) {
            const int p = 2 * kind + (colour == WHITE ? 1 : 0);
            for (SquareSet s = pieces_of(b, colour, kind); s; s &= s - 1)
                key ^= polyglot_random64[64 * p + lowest_square(s)];
        }
    // The format orders its castling terms as castle_rights does.
    for (int i = 0; i < 4; ++i)
        if (castle_right_held(b, castle_rights[i])) key ^= polyglot_random64[POLYGLOT_CASTLE + i];
    const Colour colour = colour_of(side);
    if (ep_counts(b, colour)) key ^= polyglot_random64[POLYGLOT_EN_PASSANT + file_of(b->ep_square)];
    if (colour == WHITE) key ^= polyglot_random64[POLYGLOT_TURN];
    return key;
}
