/*
 * Scores passed pawns from White's view. Two or more connected passers within three ranks of
 * promotion are first tried as a group against the enemy king and, if it cannot reach them, earn
 * one flat bonus. The remaining passers each gather a small quality number that indexes
 * passer_curve. The attack sets in EvalAttacks are only read here, so the piece terms must have
 * filled them for this position beforehand.
 */
#include "board/attacks.h"
#include "eval/bits.h"
#include "eval/params.h"
#include "eval/terms.h"

using namespace evalbits;

namespace {

// Two or more connected passers on the last three ranks that no piece and no king can stop.
constexpr int UNSTOPPABLE_PAIR = 600;

}  // namespace

// A knight, bishop, queen or second rook of the defender gives false at once; a single rook does
// not. The pawns' squares are then joined, so a king able to enter any one of them is enough for
// false. An empty set would give true, hence the callers' count of at least two.
bool unstoppable_pair(const Board* board, SquareSet pawns, Colour to_move, Colour attacker) {
    const Colour defender = opponent(attacker);
    const SquareSet def = board->by_colour[defender];
    if (def & (board->by_kind[KNIGHT] | board->by_kind[BISHOP] | board->by_kind[QUEEN])) return false;
    if (count_squares(def & board->by_kind[ROOK]) >= 2) return false;
    SquareSet u = 0;
    for (SquareSet m = pawns; m; m &= m - 1) u |= pawn_square[attacker][lowest_square(m)];
    const Square k = lowest_square(def & board->by_kind[KING]);
    SquareSet reach = bit(k);
    if (to_move == defender) reach |= king_attacks[k];
    // The king's own square counts as reachable: it is the king that stands there.
    const SquareSet closed = (def & ~bit(k)) | pawn_attack_set(attacker, pieces_of(board, attacker, PAWN));
    return (u & reach & ~closed) == 0;
}

int passer_term(const Board* board, const PawnEntry* e, const Square kings[2], Colour to_move, const EvalAttacks* a) {
    const SquareSet occ = occupied(board);
    const SquareSet wp = pieces_of(board, WHITE, PAWN), bp = pieces_of(board, BLACK, PAWN);
    const SquareSet pieces_att[2] = {a->knight[WHITE] | a->bishop[WHITE] | a->rook[WHITE] | a->queen[WHITE],
                                     a->knight[BLACK] | a->bishop[BLACK] | a->rook[BLACK] | a->queen[BLACK]};
    const SquareSet minors_majors =
        board->by_kind[KNIGHT] | board->by_kind[BISHOP] | board->by_kind[ROOK] | board->by_kind[QUEEN];
    int r_total = 0;

    SquareSet wpassed = e->passed & wp, bpassed = e->passed & bp;
    const SquareSet wpair = board->by_colour[WHITE] & e->connected_passers & ranks(5, 7);
    if (count_squares(wpair) >= 2 && unstoppable_pair(board, wpair, to_move, WHITE)) {
        r_total += UNSTOPPABLE_PAIR;
        // Already paid for as a group, so these pawns must not be scored again one by one below.
        wpassed &= ~wpair;
    }
    const SquareSet bpair = board->by_colour[BLACK] & e->connected_passers & ranks(0, 2);
    if (count_squares(bpair) >= 2 && unstoppable_pair(board, bpair, to_move, BLACK)) {
        r_total -= UNSTOPPABLE_PAIR;
        bpassed &= ~bpair;
    }

    for (int c = 0; c < 2; ++c) {
        const int them = c ^ 1;
        const bool white = c == WHITE;
        const SquareSet own_pawns = white ? wp : bp;
        const bool halve = (board->by_colour[them] & minors_majors) == 0;
        const SquareSet their_reach = to_move == them ? king_attacks[kings[them]] : bit(kings[them]);
        for (SquareSet m = white ? wpassed : bpassed; m; m &= m - 1) {
            const Square s = lowest_square(m);
            const SquareSet sq = bit(s);
            const int r = rank_of(s);
            const SquareSet path = white ? north_fill(north(sq)) : south_fill(south(sq));
            const SquareSet front = white ? north(sq) : south(sq);
            // Enemy pawn and king attacks on the path are not counted, only those of pieces.
            const int free = !(path & board->by_colour[c]) && !(path & pieces_att[them]) ? 1 : 0;
            int q = ((sq & pieces_att[c]) ? 1 : 0) + 2 * free + ((front & ~occ) ? 1 : 0);
            if (r == (white ? 6 : 1)) q += free;
            const SquareSet beside = east(sq) | west(sq);
            const SquareSet support = beside | (white ? south(beside) : north(beside));
            if (support & own_pawns) q += 1;
            if (a->rook_xray[c] & path) q += 1;
            // Against a bare king and pawns, quality counts half (5 becomes 2) while that king can
            // reach the pawn's square; otherwise it counts in full, plus 2.
            const int halved = halve ? q / 2 : q;
            int qq;
            if (pawn_square[c][s] & their_reach)
                qq = halved + ((pawn_square[c][s] & bit(kings[c])) ? 2 : 0);
            else
                qq = q + 2;
            // On the seventh, q = 4 with the enemy king outside the square gives 4 + 2 + 3 = 9, so
            // passer_curve[9].
            if (white && r > 3) qq += r - 3;
            if (!white && r < 4) qq += 4 - r;
            const int v = passer_curve[qq < 16 ? qq : 16];
            r_total += white ? v : -v;
        }
    }
    return r_total;
}
