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

// What one castling adds to the key beyond the king's two squares, compared with hashing every piece.
uint64_t castle_term(const CastleRight& r) {
    return zobrist_castle[castle_index(r.colour, r.queen_side)] ^ zobrist_piece[r.rook_from + 64 * ROOK + 384 * r.colour] ^
           zobrist_piece[r.rook_to + 64 * ROOK + 384 * r.colour];
}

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
    if (b->ep_square && rank_of(b->ep_square) != 2 && rank_of(b->ep_square) != 5) return "en-passant square off rank 3 or 6";

    // A castling is hashed by its castle key instead of the rook's two squares, so each castling played in
    // the line leaves a constant difference from the recomputed key; try both sides for each colour that
    // castled.
    const uint64_t rest = b->key ^ piece_keys(b, false) ^ (side ? zobrist_side : 0) ^ zobrist_ep[b->ep_square];
    bool key_ok = false;
    for (int w = 0; w < 3 && !key_ok; ++w)
        for (int k = 0; k < 3 && !key_ok; ++k) {
            // The search also marks a side that can no longer castle as castled, so a set flag allows no term.
            if ((w != 0 && !b->castled[WHITE]) || (k != 0 && !b->castled[BLACK])) continue;
            const uint64_t terms = (w ? castle_term(castle_rights[castle_index(WHITE, w == 2)]) : 0) ^
                                   (k ? castle_term(castle_rights[castle_index(BLACK, k == 2)]) : 0);
            key_ok = rest == terms;
        }
    if (!key_ok) return "key differs";
    if (origin && (b->pawn_key ^ piece_keys(b, true)) != (origin->pawn_key ^ piece_keys(origin, true)))
        return "pawn key differs";

    const bool check = king_attacked(b, colour_of(side));
    if (check != (b->in_check != 0)) return "in-check flag differs";
    return nullptr;
}
