#include "board/legality.h"

#include "board/attacks.h"
#include "board/castling.h"

namespace {

// The mover's king after the move, on a scratch copy of the occupancy (en passant and castling).
bool king_safe_after(const Board* b, Move move, Colour colour) {
    Board after = *b;
    const Colour them = opponent(colour);
    if (move_is_capture(move)) {
        const SquareSet victim = bit(move_capture_square(move));
        after.by_colour[them] ^= victim;
        after.by_kind[move_captured(move)] ^= victim;
    }
    const SquareSet m = bit(move_from(move)) ^ bit(move_to(move));
    after.by_colour[colour] ^= m;
    after.by_kind[move_kind(move)] ^= m;
    if (move_is_castle(move)) {
        // The rook moves too: from a Chess960 start it may have shielded the king's target square.
        const SquareSet r = bit(castle_rook_from(move)) ^ bit(castle_rook_to(move));
        after.by_colour[colour] ^= r;
        after.by_kind[ROOK] ^= r;
    }
    return !king_attacked(&after, colour);
}

}  // namespace

SquareSet pinned_movers(const Board* b, Side side) {
    const Colour colour = colour_of(side);
    const Square king = lowest_square(pieces_of(b, colour, KING));
    return pinned_pieces(b, colour, king) & ~bit(king);
}

bool move_is_legal(const Board* b, Move move, Side side, SquareSet pinned) {
    const Colour colour = colour_of(side);
    if (move_is_en_passant(move) || move_is_castle(move)) return king_safe_after(b, move, colour);
    // Evasions come out of the generator legal: king squares are tested, pinned pieces left out.
    if (b->in_check) return true;
    const int from = move_from(move), to = move_to(move);
    if (move_kind(move) == KING) return !square_attacked(b, to, opponent(colour));
    if (!(pinned & bit(from))) return true;
    const Square king = lowest_square(pieces_of(b, colour, KING));
    return (segment[king][to] & bit(from)) || (segment[king][from] & bit(to));
}
