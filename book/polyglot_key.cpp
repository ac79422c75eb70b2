#include "book/polyglot_key.h"

namespace {

// Castling rights as the format orders them, each with the two home squares that must still be unmoved.
constexpr SquareSet castle_squares[4] = {bit(4) | bit(7), bit(0) | bit(4), bit(60) | bit(63), bit(56) | bit(60)};

// A Board loaded from text may name an en-passant square that no pawn of the side to move can use; the
// format leaves the term out then, and books made by play never contain it.
bool ep_counts(const Board* b, int colour) {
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

uint64_t polyglot_key(const Board* b, int side) {
    uint64_t key = 0;
    for (int colour = WHITE; colour <= BLACK; ++colour)
        for (int kind = PAWN; kind <= KING; ++kind) {
            const int p = 2 * kind + (colour == WHITE ? 1 : 0);
            for (SquareSet s = pieces_of(b, colour, kind); s; s &= s - 1)
                key ^= polyglot_random64[64 * p + lowest_square(s)];
        }
    for (int i = 0; i < 4; ++i)
        if ((b->unmoved & castle_squares[i]) == castle_squares[i]) key ^= polyglot_random64[POLYGLOT_CASTLE + i];
    const int colour = side >> 7;
    if (ep_counts(b, colour)) key ^= polyglot_random64[POLYGLOT_EN_PASSANT + file_of(b->ep_square)];
    if (colour == WHITE) key ^= polyglot_random64[POLYGLOT_TURN];
    return key;
}
