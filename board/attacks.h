#ifndef VELA_BOARD_ATTACKS_H
#define VELA_BOARD_ATTACKS_H

// Attack tables and the attack queries built on them.
//
// Sliding attacks are read from 64 x 64 tables: the occupancy of one line through the square (rank, file or
// one of its two diagonals) is reduced to a 6-bit index over the line's six inner squares. Those line tables
// are filled once at start-up by build_tables() and read through const names; every other table here is
// compile-time data.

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

constexpr int distance(int a, int b) { return a > b ? a - b : b - a; }

// Every other square on the square's rank and file (straight) or on its two diagonals.
constexpr std::array<SquareSet, 64> make_rays(bool diagonal) {
    std::array<SquareSet, 64> m{};
    for (int s = 0; s < 64; ++s)
        for (int t = 0; t < 64; ++t) {
            const int df = distance(file_of(s), file_of(t)), dr = distance(rank_of(s), rank_of(t));
            if (t != s && (diagonal ? df == dr : df == 0 || dr == 0)) m[s] |= bit(t);
        }
    return m;
}

using SquarePairs = std::array<std::array<SquareSet, 64>, 64>;

constexpr SquarePairs make_segments() {
    SquarePairs m{};
    for (int a = 0; a < 64; ++a)
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if (!df && !dr) continue;
                SquareSet path = bit(a);
                for (int f = file_of(a) + df, r = rank_of(a) + dr; f >= 0 && f < 8 && r >= 0 && r < 8;
                     f += df, r += dr) {
                    path |= bit(make_square(f, r));
                    m[a][make_square(f, r)] = path;
                }
            }
    return m;
}

constexpr std::array<SquareSet, 16> make_ep_neighbours() {
    std::array<SquareSet, 16> m{};
    for (int f = 0; f < 8; ++f)
        for (int g = f - 1; g <= f + 1; g += 2)
            if (g >= 0 && g < 8) {
                m[f] |= bit(make_square(g, 3));
                m[8 + f] |= bit(make_square(g, 4));
            }
    return m;
}

using ByColour = std::array<std::array<SquareSet, 64>, 2>;

constexpr ByColour make_pawn_attacks() {
    ByColour m{};
    for (int s = 0; s < 64; ++s) {
        const int f = file_of(s), r = rank_of(s);
        if (r < 1 || r > 6) continue;
        for (int g = f - 1; g <= f + 1; g += 2)
            if (g >= 0 && g < 8) {
                m[WHITE][s] |= bit(make_square(g, r + 1));
                m[BLACK][s] |= bit(make_square(g, r - 1));
            }
    }
    return m;
}

constexpr ByColour make_pawn_square() {
    ByColour m{};
    for (int s = 0; s < 64; ++s) {
        const int f = file_of(s), r = rank_of(s);
        for (int t = 0; t < 64; ++t) {
            const int fd = distance(file_of(t), f);
            if (r >= 2 && r <= 6 && rank_of(t) >= r && fd <= 7 - r) m[WHITE][s] |= bit(t);
            if (r >= 1 && r <= 5 && rank_of(t) <= r && fd <= r) m[BLACK][s] |= bit(t);
        }
    }
    // Pawns on their starting rank may step twice: they use the entry of the square in front.
    for (int f = 0; f < 8; ++f) {
        m[WHITE][8 + f] = m[WHITE][16 + f];
        m[BLACK][48 + f] = m[BLACK][40 + f];
    }
    return m;
}

constexpr std::array<SquareSet, 64> make_check_zone() {
    std::array<SquareSet, 64> m = make_rays(false);
    const std::array<SquareSet, 64> diagonal = make_rays(true), knight = make_leaper(knight_df, knight_dr);
    for (int s = 0; s < 64; ++s) m[s] |= diagonal[s] | knight[s];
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

inline constexpr std::array<SquareSet, 64> rook_rays = attacks_detail::make_rays(false);
inline constexpr std::array<SquareSet, 64> bishop_rays = attacks_detail::make_rays(true);
inline constexpr std::array<SquareSet, 64> queen_rays = [] {
    std::array<SquareSet, 64> m{};
    for (int s = 0; s < 64; ++s) m[s] = rook_rays[s] | bishop_rays[s];
    return m;
}();
// Every square from which any piece could ever attack the square.
inline constexpr std::array<SquareSet, 64> check_zone = attacks_detail::make_check_zone();
// segment[a][b]: the squares from a to b, both included, when aligned and different; else empty.
inline constexpr attacks_detail::SquarePairs segment = attacks_detail::make_segments();
// Entry f: the rank-4 squares beside file f; entry 8 + f: the rank-5 squares beside file f.
inline constexpr std::array<SquareSet, 16> ep_neighbours = attacks_detail::make_ep_neighbours();
// The squares a pawn on s attacks (defined for ranks 2..7).
inline constexpr attacks_detail::ByColour pawn_attacks = attacks_detail::make_pawn_attacks();
// The rule of the square: where a defending king must stand to catch a pawn on s.
inline constexpr attacks_detail::ByColour pawn_square = attacks_detail::make_pawn_square();

static_assert(rook_rays[0] == ((file_mask[0] | rank_mask[0]) & ~bit(0)) && bishop_rays[0] == (diag_mask[7] & ~bit(0)));
static_assert(count_squares(queen_rays[27]) == 27 && count_squares(check_zone[0]) == 23);  // d4; a1: 21 + 2
static_assert(segment[0][63] == diag_mask[7] && segment[0][9] == (bit(0) | bit(9)) && segment[0][10] == 0 &&
              segment[5][5] == 0 && segment[60][56] == (0x1FULL << 56));
static_assert(ep_neighbours[0] == bit(25) && ep_neighbours[15] == bit(38));  // b4; g5
static_assert(pawn_attacks[WHITE][28] == (bit(35) | bit(37)) && pawn_attacks[BLACK][28] == (bit(19) | bit(21)) &&
              pawn_attacks[WHITE][4] == 0);  // e4 attacks d5 f5 or d3 f3
static_assert(pawn_square[WHITE][12] == pawn_square[WHITE][20] && count_squares(pawn_square[WHITE][52]) == 6 &&
              count_squares(pawn_square[BLACK][8]) == 4);  // e2 as e3; e7: d7-f8; a2: a1, a2, b1, b2

// ---- Tables built at start-up ---------------------------------------------------------------------------

using LineTable = SquareSet[64][64];  // [square][6-bit line index]

namespace attacks_detail {

// Written only by build_tables(); everyone else reads them through the const names below.
inline LineTable rank_attacks, file_attacks, diag_attacks, anti_attacks;
inline LineTable rank_xray, file_xray, diag_xray, anti_xray;

}  // namespace attacks_detail

inline constexpr const LineTable& rank_attacks = attacks_detail::rank_attacks;
inline constexpr const LineTable& file_attacks = attacks_detail::file_attacks;
inline constexpr const LineTable& diag_attacks = attacks_detail::diag_attacks;
inline constexpr const LineTable& anti_attacks = attacks_detail::anti_attacks;
// X-ray sets: per direction the first piece met and the squares behind it up to the next piece.
inline constexpr const LineTable& rank_xray = attacks_detail::rank_xray;
inline constexpr const LineTable& file_xray = attacks_detail::file_xray;
inline constexpr const LineTable& diag_xray = attacks_detail::diag_xray;
inline constexpr const LineTable& anti_xray = attacks_detail::anti_xray;

// Fills the line tables; called once, first in the start-up order (engine_init).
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
