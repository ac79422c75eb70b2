#ifndef VELA_EVAL_PST_H
#define VELA_EVAL_PST_H

// Piece-square tables built from the pawn structure (rooks: also from both king ranks; king: from the phase),
// cached per key, and the piece terms that add table values and mobility. Every term returns White's value
// minus Black's and leaves its attack sets in EvalAttacks for king safety, passed pawns and mobility.

#include <array>
#include <cstdint>

#include "board/board.h"
#include "eval/tables.h"

// Attack unions per colour; blockers are all pieces of both colours and a blocking square is included.
struct EvalAttacks {
    SquareSet pawn[2], knight[2], bishop[2], rook[2], queen[2];
    SquareSet bishop_xray[2], rook_xray[2], queen_xray[2];
};

namespace pst_detail {
constexpr std::array<int8_t, 64> make_centre() {
    std::array<int8_t, 64> c{};
    for (int s = 0; s < 64; ++s) {
        const int f = file_of(s), r = rank_of(s);
        c[s] = int8_t(2 * ((f < 7 - f ? f : 7 - f) + (r < 7 - r ? r : 7 - r)));
    }
    return c;
}
}  // namespace pst_detail

// 2 * (distance to the nearer edge file + to the nearer edge rank): 0 in the corners, 12 on d4, e4, d5, e5.
inline constexpr std::array<int8_t, 64> centre = pst_detail::make_centre();
static_assert(centre[0] == 0 && centre[27] == 12 && centre[36] == 12 && centre[63] == 0 && centre[1] == 2);

// ---- Keys: exactly what each table depends on ----
uint64_t knight_key(const Board* board);
uint64_t bishop_key(const Board* board);
uint64_t rook_key(const Board* board);
uint64_t king_key(const Board* board, int phase);

// ---- Builders: fill both colours' tables whatever pieces stand on the board ----
void build_knight_table(const PawnEntry* pawns, const Board* board, PstEntry* out);
void build_bishop_table(const PawnEntry* pawns, const Board* board, PstEntry* out);
void build_rook_table(const PawnEntry* pawns, const Board* board, const Square kings[2], PstEntry* out);
void build_king_table(int phase, PstEntry* out);

// ---- Piece terms ----
int rook_term(const Board* board, PstCache* cache, const PawnEntry* pawns, const Square kings[2], EvalAttacks* a);
int knight_term(const Board* board, PstCache* cache, const PawnEntry* pawns, EvalAttacks* a);
int bishop_term(const Board* board, PstCache* cache, const PawnEntry* pawns, EvalAttacks* a);
int queen_attacks(const Board* board, EvalAttacks* a);
const PstEntry* king_table(const Board* board, PstCache* cache, int phase);

// Starts loading the pawn-hash slot and the piece-square slots (caches in PstCacheIndex order) that the
// evaluation of the Board will probe, so that they come from the processor's cache rather than from memory.
// Changes nothing.
void prefetch_eval_tables(const Board* board, const PawnHashTable* pawn_hash, PstCache* const pst_caches[4]);

// The phase of a Board: minor pieces plus rooks plus twice the queens, both colours (16 at the start).
int board_phase(const Board* board);

#endif
