#include "board/board_check.h"

#include "board/attacks.h"
#include "board/castling.h"

namespace {

uint64_t piece_keys(const Board* b, bool pawns_only) {
    uint64_t key = 0;
    for (int colour = WHITE; colour <= BLACK; ++colour)
        for (int kind = PAWN; kind <= (pawns_only ? PAWN : KING); ++kind)
            for (SquareSet s = pieces_of(b, colour, kind); s; s &= s - 1)
                key ^= zobrist_piece[lowest_square(s) + 64 * kind + 384 * colour];
    return key;
}

// What one castling adds to the key beyond the king's two squares, compared with hashing every piece: term 0
// is none, term 1 + 8 * queen_side + file the castling with the rook from that file (any file, for Chess960).
uint64_t castle_term(Colour colour, int term) {
    if (term == 0) return 0;
    const bool queen_side = term > 8;
    const int rank = colour == WHITE ? 0 : 7;
    const Square from = make_square((term - 1) % 8, rank), to = make_square(queen_side ? 3 : 5, rank);
    return zobrist_castle[castle_index(colour, queen_side)] ^
           (from == to ? 0
                       : zobrist_piece[from + 64 * ROOK + 384 * colour] ^ zobrist_piece[to + 64 * ROOK + 384 * colour]);
}
constexpr int CASTLE_TERMS = 17;

}  // namespace

const char* board_check(const Board* b, Side side, const Board* origin) {
    SquareSet all = 0;
    for (int k = PAWN; k <= KING; ++k) {
        if (all & b->by_kind[k]) return "kind sets overlap";
        all |= b->by_kind[k];
    }
    if (b->by_colour[WHITE] & b->by_colour[BLACK]) return "colour sets overlap";
    if (all != (b->by_colour[WHITE] | b->by_colour[BLACK])) return "kind and colour sets differ";
    for (int colour = WHITE; colour <= BLACK; ++colour) {
        int material = 0;
        for (int k = PAWN; k < KING; ++k) material += piece_value[k] * count_squares(pieces_of(b, colour, k));
        if (material != b->material[colour]) return "material differs";
        if (count_squares(pieces_of(b, colour, KING)) != 1) return "a side has not exactly one king";
    }
    if (b->ep_square && rank_of(b->ep_square) != 2 && rank_of(b->ep_square) != 5)
        return "en-passant square off rank 3 or 6";

    // A castling is hashed by its castle key instead of the rook's two squares, so each castling played in
    // the line leaves a constant difference from the recomputed key; try both sides for each colour that
    // castled.
    const uint64_t rest = b->key ^ piece_keys(b, false) ^ (side ? zobrist_side : 0) ^ zobrist_ep[b->ep_square];
    bool key_ok = false;
    for (int w = 0; w < CASTLE_TERMS && !key_ok; ++w)
        for (int k = 0; k < CASTLE_TERMS && !key_ok; ++k) {
            // The search also marks a side that can no longer castle as castled, so a set flag allows no term.
            if ((w != 0 && !b->castled[WHITE]) || (k != 0 && !b->castled[BLACK])) continue;
            key_ok = rest == (castle_term(WHITE, w) ^ castle_term(BLACK, k));
        }
    if (!key_ok) return "key differs";
    if (origin && (b->pawn_key ^ piece_keys(b, true)) != (origin->pawn_key ^ piece_keys(origin, true)))
        return "pawn key differs";

    const bool check = king_attacked(b, colour_of(side));
    if (check != (b->in_check != 0)) return "in-check flag differs";
    return nullptr;
}
