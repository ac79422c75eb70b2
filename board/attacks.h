#ifndef VELA_BOARD_ATTACKS_H
#define VELA_BOARD_ATTACKS_H

// Attack tables and the attack queries built on them.
//
// Sliding attacks are read from 64 x 64 tables: the occupancy of one line through the square (rank, file or
// one of its two diagonals) is reduced to a 6-bit index over the line's six inner squares. The constant masks
// and leaper tables are compile-time data; build_tables() fills the rest once at start-up, after which every
// table is read-only.

#include <array>

#include "board/board.h"

// ---- Constant masks -------------------------------------------------------------------------------------

namespace attacks_detail {

constexpr std::array<SquareSet, 8> make_file_masks() {
    std::array<SquareSet, 8> m{};
    for (int f = 0; f < 8; ++f) m[f] = 0x0101010101010101ULL << f;
    return m;
}
constexpr std::array<SquareSet, 8> make_rank_masks() {
    std::array<SquareSet, 8> m{};
    for (int r = 0; r < 8; ++r) m[r] = 0xFFULL << (8 * r);
    return m;
}
// Diagonals towards h8, numbered 7 - file + rank; anti-diagonals towards a8, numbered file + rank.
constexpr std::array<SquareSet, 15> make_diag_masks(bool anti) {
    std::array<SquareSet, 15> m{};
    for (int s = 0; s < 64; ++s) m[anti ? file_of(s) + rank_of(s) : 7 - file_of(s) + rank_of(s)] |= bit(s);
    return m;
}
constexpr std::array<uint8_t, 64> make_diag_index(bool anti) {
    std::array<uint8_t, 64> m{};
    for (int s = 0; s < 64; ++s) m[s] = uint8_t(anti ? file_of(s) + rank_of(s) : 7 - file_of(s) + rank_of(s));
    return m;
}
constexpr std::array<SquareSet, 64> make_leaper(const int (&df)[8], const int (&dr)[8]) {
    std::array<SquareSet, 64> m{};
    for (int s = 0; s < 64; ++s)
        for (int i = 0; i < 8; ++i) {
            const int f = file_of(s) + df[i], r = rank_of(s) + dr[i];
            if (f >= 0 && f < 8 && r >= 0 && r < 8) m[s] |= bit(make_square(f, r));
        }
    return m;
}
constexpr int king_df[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, king_dr[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int knight_df[8] = {-2, -1, 1, 2, -2, -1, 1, 2}, knight_dr[8] = {-1, -2, -2, -1, 1, 2, 2, 1};

constexpr std::array<SquareSet, 64> make_king_zone() {
    std::array<SquareSet, 64> m{};
    for (int s = 0; s < 64; ++s)
        for (int t = 0; t < 64; ++t) {
            const int df = file_of(s) - file_of(t), dr = rank_of(s) - rank_of(t);
            if (df >= -2 && df <= 2 && dr >= -2 && dr <= 2) m[s] |= bit(t);
        }
    return m;
}

}  // namespace attacks_detail

inline constexpr std::array<SquareSet, 8> file_mask = attacks_detail::make_file_masks();
inline constexpr std::array<SquareSet, 8> rank_mask = attacks_detail::make_rank_masks();
inline constexpr std::array<SquareSet, 15> diag_mask = attacks_detail::make_diag_masks(false);
inline constexpr std::array<SquareSet, 15> anti_mask = attacks_detail::make_diag_masks(true);
inline constexpr std::array<uint8_t, 64> diag_index = attacks_detail::make_diag_index(false);
inline constexpr std::array<uint8_t, 64> anti_index = attacks_detail::make_diag_index(true);

inline constexpr std::array<SquareSet, 64> king_attacks =
    attacks_detail::make_leaper(attacks_detail::king_df, attacks_detail::king_dr);
inline constexpr std::array<SquareSet, 64> knight_attacks =
    attacks_detail::make_leaper(attacks_detail::knight_df, attacks_detail::knight_dr);
// All squares within king distance 2, the square itself included.
inline constexpr std::array<SquareSet, 64> king_zone = attacks_detail::make_king_zone();

static_assert(file_mask[0] == 0x0101010101010101ULL && rank_mask[0] == 0xFF);
static_assert(diag_mask[0] == bit(7) && diag_mask[7] == 0x8040201008040201ULL && diag_mask[14] == bit(56));
static_assert(anti_mask[0] == bit(0) && anti_mask[7] == 0x0102040810204080ULL && anti_mask[14] == bit(63));
static_assert(knight_attacks[0] == (bit(17) | bit(10)));  // a1: b3 and c2
static_assert(king_attacks[0] == (bit(1) | bit(8) | bit(9)));
static_assert(count_squares(king_zone[27]) == 25 && count_squares(king_zone[0]) == 9);

// ---- Tables built at start-up ---------------------------------------------------------------------------

// [square][6-bit line index]
extern SquareSet rank_attacks[64][64], file_attacks[64][64], diag_attacks[64][64], anti_attacks[64][64];
// X-ray sets: per direction the first piece met and the squares behind it up to the next piece.
extern SquareSet rank_xray[64][64], file_xray[64][64], diag_xray[64][64], anti_xray[64][64];

extern SquareSet rook_rays[64], bishop_rays[64], queen_rays[64];
// Every square from which any piece could ever attack the square.
extern SquareSet check_zone[64];
// segment[a][b]: the squares from a to b, both included, when aligned and different; else empty.
extern SquareSet segment[64][64];
// Entry f: the rank-4 squares beside file f; entry 8 + f: the rank-5 squares beside file f.
extern SquareSet ep_neighbours[16];
// The squares a pawn on s attacks (defined for ranks 2..7).
extern SquareSet pawn_attacks[2][64];
// The rule of the square: where a defending king must stand to catch a pawn on s.
extern SquareSet pawn_square[2][64];

void build_tables();

// ---- Lookups --------------------------------------------------------------------------------------------

inline int rank_line_index(Square s, SquareSet occ) { return int((occ >> (8 * rank_of(s) + 1)) & 63); }
inline int file_line_index(Square s, SquareSet occ) {
    return int((((occ >> file_of(s)) & file_mask[0]) * 0x0004081020408000ULL) >> 58);
}
inline int diag_line_index(Square s, SquareSet occ) {
    return int(((occ & diag_mask[diag_index[s]]) * 0x0202020202020202ULL) >> 58);
}
inline int anti_line_index(Square s, SquareSet occ) {
    return int(((occ & anti_mask[anti_index[s]]) * 0x0202020202020202ULL) >> 58);
}

inline SquareSet rook_attacks(Square s, SquareSet occ) {
    return rank_attacks[s][rank_line_index(s, occ)] | file_attacks[s][file_line_index(s, occ)];
}
inline SquareSet bishop_attacks(Square s, SquareSet occ) {
    return diag_attacks[s][diag_line_index(s, occ)] | anti_attacks[s][anti_line_index(s, occ)];
}
inline SquareSet queen_attacks(Square s, SquareSet occ) { return rook_attacks(s, occ) | bishop_attacks(s, occ); }

// The squares holding pawns of `colour` that would attack s (all ranks, unlike pawn_attacks).
inline SquareSet pawn_sources(Colour colour, Square s) {
    const SquareSet m = square_bit[s];
    if (colour == WHITE) return ((m >> 7) & ~file_mask[0]) | ((m >> 9) & ~file_mask[7]);
    return ((m << 7) & ~file_mask[7]) | ((m << 9) & ~file_mask[0]);
}
// Every square attacked by the pawns in the set, for pawns of `colour`.
inline SquareSet pawn_attack_set(Colour colour, SquareSet pawns) {
    if (colour == WHITE) return ((pawns & ~file_mask[0]) << 7) | ((pawns & ~file_mask[7]) << 9);
    return ((pawns & ~file_mask[7]) >> 7) | ((pawns & ~file_mask[0]) >> 9);
}

// ---- Attack queries -------------------------------------------------------------------------------------

// Does a piece of colour `by` attack s? Rooks and queens first, then bishops and queens, king and knights,
// pawns; the first hit answers.
bool square_attacked(const Board* board, Square s, Colour by);
// Is the king of `colour` attacked? A Board without that king answers no.
inline bool king_attacked(const Board* board, Colour colour) {
    const SquareSet kings = pieces_of(board, colour, KING);
    return kings && square_attacked(board, lowest_square(kings), opponent(colour));
}
SquareSet attackers_of_colour(const Board* board, Colour colour, Square s);
SquareSet attackers_of(const Board* board, Square s);
// Pieces of `colour` pinned against the king square. May contain the king square itself; callers remove it.
SquareSet pinned_pieces(const Board* board, Colour colour, Square king);
// After a move is made: is the mover's king attacked? Exact only for moves made out of check.
bool exposes_king(const Board* board, Move move, Side side);

#endif
