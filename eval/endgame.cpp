#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "eval/bits.h"
#include "eval/terms.h"

using namespace evalbits;

namespace {

constexpr SquareSet LIGHT = 0x55AA55AA55AA55AAULL;  // file + rank odd: b1, d1, ..., a2, ...
static_assert((LIGHT & bit(1)) && !(LIGHT & bit(0)) && (LIGHT & bit(8)));

// A bare king is driven to a back rank (EDGE_DRIVE * |12 * rank - 42|: 84 on the first and last ranks, 12 on
// the middle two), with bishop and knight to a corner of the bishop's colour (CORNER_DRIVE times corner_drive),
// and the strong king comes near (KING_APPROACH per square of distance).
constexpr int EDGE_DRIVE = 2;
constexpr int CORNER_DRIVE = 10;
constexpr int KING_APPROACH = 8;

// 5 for each diagonal step from the long diagonal a8-h1 (0 on it, 35 in the a1 and h8 corners).
int corner_drive(Square s) { return 5 * std::abs(7 - file_of(s) - rank_of(s)); }

int king_distance(Square a, Square b) {
    return std::max(std::abs(file_of(a) - file_of(b)), std::abs(rank_of(a) - rank_of(b)));
}

bool same_colour(Square a, Square b) { return ((LIGHT >> a) & 1) == ((LIGHT >> b) & 1); }

// Squares run from a1 = 0 to h8 = 63, so flipping the low three bits swaps file a with h and keeps
// the rank.
Square mirror_file(Square s) { return s ^ 7; }

// The rank of s counted from colour c's back rank, 1..8.
int relative_rank(int c, Square s) { return c == WHITE ? rank_of(s) + 1 : 8 - rank_of(s); }

bool near(Square king, Square s) { return king == s || (king_attacks[king] & bit(s)); }

}  // namespace

std::optional<int> lone_king_rules(const Board* board, const EvalCounts& c, Colour to_move) {
    if (c.kinds[WHITE] == 1 && c.kinds[BLACK] == 1) return 0;
    const int w = c.kinds[WHITE] == 1 ? WHITE : BLACK;  // the bare king
    const int s = w ^ 1;
    const Square wk = c.king[w], sk = c.king[s];
    const bool s_to_move = to_move == s;

    if (c.pawns[s] == 0) {
        if (c.minors[s] == 1 && c.majors[s] == 0) return 0;
        if (c.majors[s] == 0 && !board->by_kind[BISHOP]) return 0;
        int v;
        if (!board->by_kind[KNIGHT] || !board->by_kind[BISHOP]) {
            v = board->material[s] - board->material[w] + EDGE_DRIVE * std::abs(12 * rank_of(wk) - 42);
        } else {
            // Bishop and knight mate only in a corner of the bishop's colour. The test is made as the strong
            // side sees the board (Black's ranks reversed, so its dark squares are the light ones): with
            // bishops of both colours the corners chosen are then the same in a position and its mirror image.
            const bool dark = board->by_kind[BISHOP] & (s == WHITE ? ~LIGHT : LIGHT);
            const Square k = s == WHITE ? wk : wk ^ 56;
            const Square t = dark ? k : mirror_file(k);
            v = CORNER_DRIVE * corner_drive(t);
        }
        v -= KING_APPROACH * king_distance(wk, sk);
        return s_to_move ? v : -v;
    }

    if (c.majors[s] != 0 || board->by_kind[KNIGHT]) return std::nullopt;
    const SquareSet pawns = pieces_of(board, s, PAWN);
    const SquareSet bishops = pieces_of(board, s, BISHOP);

    // Rook pawns with a bishop that cannot cover the promotion square.
    for (int f : {0, 7}) {
        if ((pawns & ~file_mask[f]) != 0) continue;
        const Square promo = make_square(f, s == WHITE ? 7 : 0);
        bool covers = false;
        for (SquareSet m = bishops; m; m &= m - 1) covers |= same_colour(lowest_square(m), promo);
        if (covers) continue;
        const SquareSet corner = (bit(promo) | king_attacks[promo]);
        if (corner & bit(wk)) return 0;
    }

    if (c.pawns[s] == 1 && c.minors[s] == 0) {
        const Square p = lowest_square(pawns);
        const bool w_to_move = to_move == w;
        const SquareSet reach = bit(wk) | (w_to_move ? king_attacks[wk] : 0);
        if (!(pawn_square[s][p] & reach)) return std::nullopt;
        const SquareSet pb = bit(p);
        const SquareSet f1 = s == WHITE ? north(pb) : south(pb);
        const SquareSet f2 = s == WHITE ? north(f1) : south(f1);
        const int rel = relative_rank(s, p);
        SquareSet key = f2 | east(f2) | west(f2);
        if (rel >= 5) key |= f1 | east(f1) | west(f1);
        const SquareSet front = rel == 6 ? f1 : f1 | f2;
        const SquareSet s_set = bit(sk) | (s_to_move ? king_attacks[sk] & ~king_attacks[wk] : 0);
        if (s_set & key) return std::nullopt;
        const SquareSet w_set = bit(wk) | (w_to_move ? king_attacks[wk] & ~king_attacks[sk] : 0);
        if (w_set & front) return 0;
    }
    return std::nullopt;
}

namespace {

// Queen against a bishop or rook pawn one step from promotion: the drawn set-ups where the queen side can
// neither win the pawn nor bring its king up in time. True when the position is such a draw.
bool queen_against_pawn_draw(const Board* board, const EvalCounts& c, Colour to_move, const EvalAttacks* a) {
    const int qs = board->by_colour[WHITE] & board->by_kind[QUEEN] ? WHITE : BLACK;
    const int ps = qs ^ 1;
    const SquareSet pawn_set = pieces_of(board, ps, PAWN);
    if (count_squares(board->by_kind[PAWN]) != 1 || !pawn_set) return false;
    const Square p = lowest_square(pawn_set);
    const int f = file_of(p);
    if (!(f == 0 || f == 2 || f == 5 || f == 7)) return false;
    if (rank_of(p) != (qs == WHITE ? 1 : 6)) return false;
    const Square pk = c.king[ps], qk = c.king[qs];
    const Square promo = ps == WHITE ? p + 8 : p - 8;
    const SquareSet qa = a->queen[qs];
    const SquareSet pp = bit(p) | bit(promo);

    const SquareSet z = to_move == ps ? king_zone[pk] : king_attacks[pk];
    if ((qa | king_attacks[qk]) & ~z & pp) return false;

    SquareSet t = pp;
    if (f == 0) t |= east(pp);
    if (f == 7) t |= west(pp);
    if (f == 2) t |= west(bit(promo)) | bit(make_square(0, rank_of(promo)));
    if (f == 5) t |= east(bit(promo)) | bit(make_square(7, rank_of(promo)));

    SquareSet qreach = bit(qk);
    if (!(t & bit(pk))) {
        qreach |= king_attacks[qk];
        if (qa & t) return false;
    }

    const bool q_to_move = to_move == qs;
    SquareSet g;
    if (f == 0 || f == 7) {
        g = knight_attacks[promo];
        if (q_to_move) {
            SquareSet zone = 0;
            for (SquareSet m = g; m; m &= m - 1) zone |= king_zone[lowest_square(m)];
            g = zone;
        }
    } else {
        const bool black_pawn = ps == BLACK;
        if (f == 2)
            g = west(bit(p)) | (black_pawn ? bit(11) | bit(17) : bit(51) | bit(41));  // d2 b3 / d7 b6
        else
            g = east(bit(p)) | (black_pawn ? bit(12) | bit(22) : bit(52) | bit(46));  // e2 g3 / e7 g6
        if (q_to_move) {
            SquareSet around = g;
            for (SquareSet m = g; m; m &= m - 1) around |= king_attacks[lowest_square(m)];
            g = around;
        }
    }
    return (qreach & g) == 0;
}

// Rook and pawn against rook: the known defensive set-ups. True when the position is one of them.
bool rook_pawn_draw(const Board* board, const EvalCounts& c, Colour to_move) {
    const int att = board->by_colour[WHITE] & board->by_kind[PAWN] ? WHITE : BLACK;
    const int def = att ^ 1;
    const Square p = lowest_square(board->by_kind[PAWN]);
    const SquareSet occ = occupied(board);
    const SquareSet ar = pieces_of(board, att, ROOK), dr = pieces_of(board, def, ROOK);
    const Square ak = c.king[att], dk = c.king[def];
    // The caller guarantees only one rook, so the other side may hold a queen and its rook set may
    // be empty.
    const SquareSet ar_att = ar ? rook_attacks(lowest_square(ar), occ) : 0;
    const SquareSet dr_att = dr ? rook_attacks(lowest_square(dr), occ) : 0;
    // The patterns are meant for quiet positions: rooks attacking each other, a check by a rook or
    // an attacked pawn rule them out.
    if ((ar_att & dr) || (dr_att & ar)) return false;
    if ((ar_att & bit(dk)) || (dr_att & bit(ak))) return false;
    if (dr_att & bit(p)) return false;
    if (!dr) return false;  // every set-up below needs the defender's rook

    const int f = file_of(p);
    const Square q8 = make_square(f, att == WHITE ? 7 : 0);
    const Square q7 = make_square(f, att == WHITE ? 6 : 1);
    // Ranks are counted from the attacker's side, so a black pawn on e4 has pr = 8 - 3 = 5 and one
    // set of tests serves both colours.
    const int pr = relative_rank(att, p), akr = relative_rank(att, ak);
    const int drr = relative_rank(att, lowest_square(dr));
    const bool def_to_move = to_move == def;
    const bool near8 = near(dk, q8), near7 = near(dk, q7);
    const bool edge_king = file_of(dk) <= 1 || file_of(dk) >= 6;
    const bool edge_pawn = f <= 1 || f >= 6;

    // Example: white pawn e5 and king d5 against king e8 and rook a6 gives pr 5, akr 5, drr 6. The
    // rook bars the sixth rank to the king. The next test is the same set-up one rank lower.
    if (near8 && pr == 5 && akr <= 5 && drr == 6) return true;
    if (near7 && pr == 4 && akr <= 5 && drr == 5) return true;
    // Here the rook stands behind on rank 1 to check from the rear, which is why the defender must
    // be on move.
    if (near8 && pr == 6 && akr <= 6 && drr == 1 && def_to_move) return true;
    if (near7 && pr == 5 && akr <= 5 && drr == 1 && def_to_move) return true;
    if (near8 && edge_king && pr == 6 && edge_pawn && akr <= 6 && drr == 8) return true;
    if (near8 && pr == 6 && !edge_pawn && akr <= 5 && ((drr == 8 && def_to_move) || drr == 1)) return true;
    return false;
}

}  // namespace

int late_endgame_rules(const Board* board, const EvalCounts& c, Colour to_move, int d, const EvalAttacks* a) {
    const int total = c.pieces[WHITE] + c.pieces[BLACK];
    const int pawns = c.pawns[WHITE] + c.pawns[BLACK];

    if (total == 1) {
        if (d > 0 && c.pieces[WHITE] == 1 && c.minors[WHITE] == 1 && c.pawns[WHITE] == 0) return 0;
        if (d < 0 && c.pieces[BLACK] == 1 && c.minors[BLACK] == 1 && c.pawns[BLACK] == 0) return 0;
        const int owner = c.pieces[WHITE] == 1 ? WHITE : BLACK;
        const int other = owner ^ 1;
        if (board->by_kind[BISHOP]) {
            const SquareSet own_pawns = pieces_of(board, owner, PAWN);
            if (c.pawns[other] == 0 && own_pawns) {
                for (int f : {0, 7}) {
                    if (own_pawns & ~file_mask[f]) continue;
                    const Square promo = make_square(f, owner == WHITE ? 7 : 0);
                    if (same_colour(lowest_square(board->by_kind[BISHOP]), promo)) break;
                    return near(c.king[other], promo) ? 0 : d / 4;
                }
            }
        } else if (board->by_kind[QUEEN]) {
            if (queen_against_pawn_draw(board, c, to_move, a)) return 0;
        }
        return d;
    }

    if (total == 2) {
        const bool each_minor = c.minors[WHITE] == 1 && c.minors[BLACK] == 1;
        if (pawns == 0) {
            const bool each_piece = c.pieces[WHITE] == 1 && c.pieces[BLACK] == 1;
            if (each_minor || (!board->by_kind[QUEEN] && each_piece))
                return centre[c.king[WHITE]] - centre[c.king[BLACK]];
            return d;
        }
        if (each_minor) {
            const SquareSet bishops = board->by_kind[BISHOP], knights = board->by_kind[KNIGHT];
            if (count_squares(bishops) == 2) {
                const int light = count_squares(bishops & LIGHT);
                if (light == 1) return d / 4;
            } else if (bishops && knights) {
                const SquareSet east_half = 0xF0F0F0F0F0F0F0F0ULL;
                const SquareSet pawn_set = board->by_kind[PAWN];
                if (((pawn_set & ~east_half) == 0 && (knights & ~east_half) == 0) ||
                    ((pawn_set & east_half) == 0 && (knights & east_half) == 0))
                    return d / 2;
            }
            return d;
        }
        if (c.majors[WHITE] > 0 && c.majors[BLACK] > 0) {
            if (!board->by_kind[ROOK]) return d / 4;
            if (pawns == 1) {
                if (rook_pawn_draw(board, c, to_move)) return 0;
                const int att = board->by_colour[WHITE] & board->by_kind[PAWN] ? WHITE : BLACK;
                const int def = att ^ 1;
                const Square p = lowest_square(board->by_kind[PAWN]);
                const Square dk = c.king[def];
                const int own_rank = def == WHITE ? rank_of(dk) : 7 - rank_of(dk);
                if (std::abs(file_of(dk) - file_of(p)) <= 1 && own_rank <= 1) return d / 2;
            }
        }
    }
    return d;
}
