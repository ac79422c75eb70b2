/*
 * Builds move lists by intersecting attack sets with two masks: the squares pieces may start from
 * and the squares they may reach. generate_moves and generate_captures empty the list, read
 * in_check and go either straight to generate_masked or through generate_evasions, which calls it
 * up to three times with narrower masks. generate_masked only appends, so those calls add up in
 * one list. Outside check, pins and attacks on the king's destination by pieces other than pawns
 * are left to move_is_legal.
 */
#include "board/movegen.h"

#include "board/attacks.h"
#include "board/castling.h"

namespace {

constexpr SquareSet RANK_1 = 0xFFULL, RANK_8 = 0xFFULL << 56;

inline void push(MoveList* list, Move m) {
    if (list->count < MAX_MOVES) list->moves[list->count++] = m;
}

// The kind on an occupied square, as kind_on gives it, without its chain of branches: the six kind sets are
// disjoint, so at most one term below is not zero (none for a pawn). A capture's victim is hard to predict, and
// each wrong guess of a branch costs more than these few instructions.
inline int kind_without_branches(const Board* b, Square s) {
    return ((b->by_kind[KNIGHT] >> s) & 1) * KNIGHT + ((b->by_kind[BISHOP] >> s) & 1) * BISHOP +
           ((b->by_kind[ROOK] >> s) & 1) * ROOK + ((b->by_kind[QUEEN] >> s) & 1) * QUEEN +
           ((b->by_kind[KING] >> s) & 1) * KING;
}

inline Move with_capture_on(const Board* b, Move m, Square s) { return with_capture(m, kind_without_branches(b, s)); }

// One move per kind of the promotion set, queen first.
inline void push_promotions(MoveList* list, Move m, int promotions) {
    for (int kind = QUEEN; kind >= KNIGHT; --kind)
        if (promotions & (1 << kind)) push(list, with_promotion(m, kind));
}

template <int kind>
void piece_moves(MoveList* list, const Board* b, SquareSet pieces, Colour colour, SquareSet target) {
    const SquareSet occ = occupied(b), enemy = b->by_colour[opponent(colour)];
    while (pieces) {
        const Square from = highest_square(pieces);
        pieces ^= bit(from);
        SquareSet to_set;
        if constexpr (kind == ROOK)
            to_set = rook_attacks(from, occ);
        else if constexpr (kind == QUEEN)
            to_set = queen_attacks(from, occ);
        else if constexpr (kind == BISHOP)
            to_set = bishop_attacks(from, occ);
        else if constexpr (kind == KNIGHT)
            to_set = knight_attacks[from];
        else
            to_set = king_attacks[from];
        to_set &= target & ~b->by_colour[colour];
        while (to_set) {
            const Square to = highest_square(to_set);
            to_set ^= bit(to);
            const Move m = make_move_word(from, to, kind, colour, to);
            push(list, (enemy & bit(to)) ? with_capture_on(b, m, to) : m);
        }
    }
}

// Pawn captures in one direction: `shift` is the signed square offset from origin to destination.
void pawn_captures(MoveList* list, const Board* b, SquareSet dests, int shift, Colour colour, int promotions) {
    const SquareSet last = colour == WHITE ? RANK_8 : RANK_1;
    for (SquareSet promo = dests & last; promo;) {
        const Square to = highest_square(promo);
        promo ^= bit(to);
        // Subtracting the shift gives the origin: White's +7 onto 35 came from 28, Black's -9 onto
        // 26 from 35.
        push_promotions(list, with_capture_on(b, make_move_word(to - shift, to, PAWN, colour, to), to), promotions);
    }
    for (SquareSet plain = dests & ~last; plain;) {
        const Square to = highest_square(plain);
        plain ^= bit(to);
        push(list, with_capture_on(b, make_move_word(to - shift, to, PAWN, colour, to), to));
    }
}

void pawn_moves(MoveList* list, const Board* b, SquareSet pawns, Colour colour, SquareSet target, int promotions) {
    const SquareSet occ = occupied(b), empty = ~occ, enemy = b->by_colour[opponent(colour)];
    const bool white = colour == WHITE;
    const int up = white ? 8 : -8;
    const SquareSet last = white ? RANK_8 : RANK_1;
    const SquareSet third = white ? 0xFFULL << 16 : 0xFFULL << 40;
    // The target is not applied yet, because the double pushes below start from this set: in
    // check, e2-e4 may block on e4 although e3 is no target.
    const SquareSet pushes = (white ? pawns << 8 : pawns >> 8) & empty;

    for (SquareSet s = pushes & last & target; s;) {
        const Square to = highest_square(s);
        s ^= bit(to);
        push_promotions(list, make_move_word(to - up, to, PAWN, colour, to), promotions);
    }
    for (SquareSet s = pushes & ~last & target; s;) {
        const Square to = highest_square(s);
        s ^= bit(to);
        push(list, make_move_word(to - up, to, PAWN, colour, to));
    }
    // A pawn stepping onto this rank came from its home rank, and it needs the next square empty
    // as well: White's 12 passes 20 and lands on 28. With 20 occupied it is not in pushes, so the
    // double push falls away too.
    const SquareSet doubles = (white ? (pushes & third) << 8 : (pushes & third) >> 8) & empty & target;
    const SquareSet enemy_pawns = b->by_kind[PAWN] & enemy;
    for (SquareSet s = doubles; s;) {
        const Square to = highest_square(s);
        s ^= bit(to);
        const int neighbours = white ? file_of(to) : 8 + file_of(to);
        // The en passant square is stored only when an enemy pawn stands beside the destination;
        // otherwise the move carries 0. White's files use entries 0 to 7 and Black's 8 to 15:
        // White landing on 28 looks up entry 4 and stores 20, Black landing on 36 looks up entry
        // 12 and stores 44.
        const int ep = (ep_neighbours[neighbours] & enemy_pawns) ? to - up : 0;
        push(list, make_move_word(to - 2 * up, to, PAWN, colour, ep) | MOVE_DOUBLE_PUSH);
    }
    // Towards the lower file first (White +7, Black -9), then towards the higher file (White +9, Black -7).
    const SquareSet not_a = ~file_mask[0], not_h = ~file_mask[7];
    // Without not_a a White pawn on a4 (24) would wrap round to h4 (31); not_h guards the other
    // edge in the same way.
    const SquareSet lower = (white ? (pawns & not_a) << 7 : (pawns & not_a) >> 9) & enemy & target;
    pawn_captures(list, b, lower, white ? 7 : -9, colour, promotions);
    const SquareSet higher = (white ? (pawns & not_h) << 9 : (pawns & not_h) >> 7) & enemy & target;
    pawn_captures(list, b, higher, white ? 9 : -7, colour, promotions);

    const Square ep = b->ep_square;
    // Zero means no en passant square. The square itself must be in the target, so
    // generate_evasions passes it in a call of its own.
    if (ep && rank_of(ep) == (white ? 5 : 2) && (target & bit(ep))) {
        // For White with ep 44 the victim is on 36 and the capturing pawns on 37 and 35. The file
        // tests keep victim + 1 and victim - 1 on the victim's rank.
        const Square victim = ep - up;
        // First the pawn from the higher file (moving towards the lower file), then the one from the lower.
        if (file_of(ep) < 7 && (pawns & bit(victim + 1)))
            push(list, with_capture(make_move_word(victim + 1, ep, PAWN, colour, victim), PAWN));
        if (file_of(ep) > 0 && (pawns & bit(victim - 1)))
            push(list, with_capture(make_move_word(victim - 1, ep, PAWN, colour, victim), PAWN));
    }
}

// Castling from any start (board/castling.h), king side first. Every square the king crosses or stands on is
// tested here but its target, which the legality test sees with the rook moved: a Chess960 rook may shield it.
[[gnu::noinline, gnu::cold]] void castling_moves_any(MoveList* list, const Board* b, SquareSet origin, SquareSet target,
                                                     Colour colour) {
    const SquareSet kings = pieces_of(b, colour, KING) & b->unmoved & origin;
    if (!kings) return;
    const Square king = lowest_square(kings);
    const SquareSet occ = occupied(b);
    const Colour them = opponent(colour);
    for (const bool queen_side : {false, true}) {
        const Square rook = castle_rook_of(b, colour, queen_side);
        if (rook < 0 || !(origin & bit(rook))) continue;
        const Square king_to = make_square(queen_side ? 2 : 6, rank_of(king));
        const Square rook_to = make_square(queen_side ? 3 : 5, rank_of(king));
        if (!(target & bit(king_to))) continue;
        const SquareSet path = rank_span(king, king_to);
        // King and rook do not block each other, so their own squares are taken out. With the king
        // on 5 and the rook on 7, the king covers 5 to 6 and the rook 5 to 7, which leaves only 6
        // that must be empty.
        if (occ & (path | rank_span(rook, rook_to)) & ~bit(king) & ~bit(rook)) continue;
        bool attacked = false;
        // The king's square is added back because a king already on its target has a path of that
        // one square, and removing it would leave nothing to test.
        for (SquareSet s = (path & ~bit(king_to)) | bit(king); s && !attacked; s &= s - 1)
            attacked = square_attacked(b, lowest_square(s), them);
        if (!attacked) push(list, castle_move(king, king_to, colour, rook));
    }
}

// King side first. The king crosses the square its rook lands on. A king or rook unmoved off the standard
// start's squares can only come from a Chess960 start, which takes the general way.
void castling_moves(MoveList* list, const Board* b, SquareSet origin, SquareSet target, Colour colour) {
    const Square king = castle_rights[castle_index(colour, false)].king_from;
    const SquareSet own_kings = pieces_of(b, colour, KING) & origin;
    if (!(own_kings & b->unmoved)) return;
    // Unmoved rooks stand on their own home rank, so the four corners stand for the colour's two.
    constexpr SquareSet CORNERS = bit(0) | bit(7) | bit(56) | bit(63);
    if (!(own_kings & bit(king)) || (pieces_of(b, colour, ROOK) & b->unmoved & ~CORNERS)) {
        castling_moves_any(list, b, origin, target, colour);
        return;
    }
    // Rooks are limited to the origin squares as well, so the king-only origin that
    // generate_evasions passes yields no castling out of check.
    const SquareSet occ = occupied(b), rooks = pieces_of(b, colour, ROOK) & origin;
    const Colour them = opponent(colour);
    for (const bool queen_side : {false, true}) {
        const CastleRight& r = castle_rights[castle_index(colour, queen_side)];
        // The king's own square and the one it crosses are tested here; its target is left to
        // move_is_legal, which tries the castling on a copy of the board.
        if ((rooks & bit(r.rook_from)) && !(occ & r.between) && (target & bit(r.king_to)) &&
            (b->unmoved & r.unmoved) == r.unmoved && !square_attacked(b, r.rook_to, them) &&
            !square_attacked(b, king, them))
            push(list, make_move_word(king, r.king_to, KING, colour, r.king_to) | MOVE_CASTLE);
    }
}

// The king squares a check keeps attacked once the king steps away along the checking line.
SquareSet shadow_of(const Board* b, Square checker, Square king) {
    const SquareSet c = bit(checker);
    const SquareSet diagonal =
        diag_index[checker] == diag_index[king] ? diag_mask[diag_index[king]] : anti_mask[anti_index[king]];
    const SquareSet straight = rank_of(checker) == rank_of(king) ? rank_mask[rank_of(king)] : file_mask[file_of(king)];
    if (b->by_kind[KNIGHT] & c) return knight_attacks[checker];
    // The checker's own square stays out of the shadow, so the king may still take it if
    // square_attacked finds it undefended.
    if (b->by_kind[BISHOP] & c) return diagonal & ~c;
    if (b->by_kind[ROOK] & c) return straight & ~c;
    if (b->by_kind[QUEEN] & c) {
        if (rank_of(checker) == rank_of(king) || file_of(checker) == file_of(king)) return straight & ~c;
        return diagonal & ~c;
    }
    return 0;
}

// King steps come first: the neighbouring squares less each checker's shadow, then less those
// still attacked. The shadows are needed because square_attacked sees the king on its old square:
// with the king on 28 and a rook on 60, square 20 looks shielded by the king itself.
void generate_evasions(MoveList* list, const Board* b, Side side, int promotions) {
    const Colour colour = colour_of(side), them = opponent(colour);
    const SquareSet kings = pieces_of(b, colour, KING);
    const Square king = lowest_square(kings);
    const SquareSet checkers = attackers_of_colour(b, them, king);

    SquareSet to = king_attacks[king];
    for (SquareSet c = checkers; c;) {
        const Square checker = highest_square(c);
        c ^= bit(checker);
        to &= ~shadow_of(b, checker, king);
    }
    for (SquareSet t = to; t;) {
        const Square s = highest_square(t);
        t ^= bit(s);
        if (square_attacked(b, s, them)) to ^= bit(s);
    }
    generate_masked(list, b, kings, to, side, promotions);

    // One move cannot capture or block two checkers, so against a double check only the king steps
    // remain.
    if (count_squares(checkers) != 1) return;
    const Square checker = lowest_square(checkers);
    // A pinned piece cannot help against a check, since taking the checker or blocking it would
    // mean leaving the pin line.
    const SquareSet movers = b->by_colour[colour] & ~kings & ~pinned_pieces(b, colour, king);
    generate_masked(list, b, movers, bit(checker) | segment[king][checker], side, promotions);
    const Square ep = b->ep_square;
    // A checking pawn that has just advanced two squares can also be taken en passant, onto a
    // square outside the mask above. If it stands on 35 with ep 43, the previous call aims at 35
    // and this one at 43, for pawns only.
    if (ep && (b->by_kind[PAWN] & bit(checker)) && file_of(checker) == file_of(ep))
        generate_masked(list, b, movers & b->by_kind[PAWN], bit(ep), side, promotions);
}

}  // namespace

void generate_masked(MoveList* list, const Board* b, SquareSet origin, SquareSet target, Side side, int promotions) {
    const Colour colour = colour_of(side), them = opponent(colour);
    const SquareSet own = b->by_colour[colour] & origin;
    piece_moves<ROOK>(list, b, own & b->by_kind[ROOK], colour, target);
    piece_moves<QUEEN>(list, b, own & b->by_kind[QUEEN], colour, target);
    piece_moves<BISHOP>(list, b, own & b->by_kind[BISHOP], colour, target);
    piece_moves<KNIGHT>(list, b, own & b->by_kind[KNIGHT], colour, target);
    pawn_moves(list, b, own & b->by_kind[PAWN], colour, target, promotions);
    const SquareSet enemy_pawns = b->by_kind[PAWN] & b->by_colour[them];
    piece_moves<KING>(list, b, own & b->by_kind[KING], colour, target & ~pawn_attack_set(them, enemy_pawns));
    castling_moves(list, b, origin, target, colour);
}

void generate_moves(MoveList* list, const Board* b, Side side) {
    list->count = 0;
    if (!b->in_check)
        generate_masked(list, b, ~0ULL, ~0ULL, side, PROMOTE_ALL);
    else
        generate_evasions(list, b, side, PROMOTE_ALL);
}

void generate_captures(MoveList* list, const Board* b, Side side) {
    list->count = 0;
    if (b->in_check) {
        // Evasions are taken whole, quiet moves and all four promotions included, because captures
        // alone could miss the only way out of check.
        generate_evasions(list, b, side, PROMOTE_ALL);
        return;
    }
    const Colour colour = colour_of(side);
    generate_masked(list, b, ~0ULL, b->by_colour[opponent(colour)], side, PROMOTE_QUEEN);
    const SquareSet pawns = pieces_of(b, colour, PAWN);
    // The call above reaches only enemy-occupied squares, so pawn steps onto an empty last rank
    // are added here, to a queen only: a White pawn on 52 goes to 60.
    const SquareSet quiet_promotions = (colour == WHITE ? (pawns << 8) & RANK_8 : (pawns >> 8) & RANK_1) & ~occupied(b);
    const int up = colour == WHITE ? 8 : -8;
    for (SquareSet s = quiet_promotions; s;) {
        const Square to = highest_square(s);
        s ^= bit(to);
        push(list, with_promotion(make_move_word(to - up, to, PAWN, colour, to), QUEEN));
    }
}
