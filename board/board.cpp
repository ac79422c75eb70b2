/*
 * Changes a Board piece by piece and sets up the empty and starting positions. The piece functions
 * update sets, material and keys by differences, so they rely on the Board being consistent
 * beforehand; only the setup functions build these values from nothing.
 */
#include "board/board.h"

#include <cstring>

#include "board/castling.h"

// The piece must stand on the square, because XOR would otherwise put it there. Clearing `unmoved`
// also ends the castling right of a rook captured at home.
void remove_piece(Board* board, int piece, Square square) {
    const int kind = piece & 7, colour = piece >> 7;
    const SquareSet m = square_bit[square];
    // A black knight on b8 uses entry 57 + 64 + 384 = 505.
    const uint64_t z = zobrist_piece[square + 64 * kind + 384 * colour];
    board->material[colour] = int16_t(board->material[colour] - piece_value[kind]);
    board->by_colour[colour] ^= m;
    board->by_kind[kind] ^= m;
    board->unmoved &= ~m;
    board->key ^= z;
    if (kind == PAWN) board->pawn_key ^= z;
}

// The square must be empty. It is not marked unmoved, so a promoted rook brings no castling right.
void add_piece(Board* board, Square square, int piece) {
    const int kind = piece & 7, colour = piece >> 7;
    const SquareSet m = square_bit[square];
    board->material[colour] = int16_t(board->material[colour] + piece_value[kind]);
    board->by_colour[colour] |= m;
    board->by_kind[kind] |= m;
    board->key ^= zobrist_piece[square + 64 * kind + 384 * colour];
}

void castle_rook(Board* board, Move move) {
    const Square from = castle_rook_from(move), to = castle_rook_to(move);
    const SquareSet m = bit(from) ^ bit(to);  // 0 for a rook that starts on its target
    const Colour colour = move_colour(move);
    board->by_kind[ROOK] ^= m;
    board->by_colour[colour] ^= m;
    board->unmoved &= ~(bit(from) | bit(to) | bit(move_from(move)));
    // One castle key stands in for the rook's two square keys.
    board->key ^= zobrist_castle[castle_index(colour, castle_queen_side(move))];
}

// Zero bytes mean no pieces, no castling rights and no en-passant square.
void board_clear(Board* board) { std::memset(board, 0, sizeof(Board)); }

void board_set_initial(Board* board) {
    static constexpr int back_rank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    board_clear(board);
    for (int f = 0; f < 8; ++f) {
        board->by_kind[back_rank[f]] |= square_bit[f] | square_bit[56 + f];
        board->by_kind[PAWN] |= square_bit[8 + f] | square_bit[48 + f];
    }
    board->by_colour[WHITE] = 0x000000000000FFFFULL;
    board->by_colour[BLACK] = 0xFFFF000000000000ULL;
    board->unmoved = board->by_colour[WHITE] | board->by_colour[BLACK];
    for (int s = 0; s < 64; ++s) {
        if (!(board->unmoved & square_bit[s])) continue;
        const Colour colour = (board->by_colour[BLACK] & square_bit[s]) ? BLACK : WHITE;
        board->key ^= zobrist_piece[s + 64 * kind_on(board, s) + 384 * colour];
    }
    // Starts from the full key, not a pawns-only hash; later pawn changes are applied on top of
    // this constant offset.
    board->pawn_key = board->key;
    board_recount_material(board);
}

void board_recount_material(Board* board) {
    board->material[WHITE] = board->material[BLACK] = 0;
    // Each pass clears the lowest occupied square. The starting position gives 4175 per side.
    for (SquareSet occ = occupied(board); occ; occ &= occ - 1) {
        const int s = lowest_square(occ);
        const int colour = (board->by_colour[BLACK] & square_bit[s]) ? BLACK : WHITE;
        const int kind = kind_on(board, s);
        if (kind != KING) board->material[colour] = int16_t(board->material[colour] + piece_value[kind]);
    }
}
