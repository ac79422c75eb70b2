/*
 * Counts the legal move paths of a given length by playing each move, recursing and taking it
 * back. The last ply is not played out: count_legal_moves adds up the sizes of destination sets
 * instead, which saves a make and unmake for every leaf. Both ways must agree on what is legal, or
 * the totals would depend on where the recursion stops.
 */
#include "game/perft.h"

#include "board/attacks.h"
#include "board/castling.h"
#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "game/game.h"

namespace {

// Legal moves counted from the destination sets, without listing them. Pinned pieces, en passant, castling
// and check evasions (all rare) go through the generator and the exact legality test instead.
uint64_t count_legal_moves(const Board* b, Side side) {
    const Colour colour = colour_of(side);
    const Square king = lowest_square(pieces_of(b, colour, KING));
    const SquareSet pinned = pinned_movers(b, side);
    MoveList list;
    uint64_t count = 0;
    auto count_listed = [&](SquareSet origin, SquareSet target) {
        list.count = 0;
        generate_masked(&list, b, origin, target, side, PROMOTE_ALL);
        for (int i = 0; i < list.count; ++i) count += move_is_legal(b, list.moves[i], side, pinned);
    };
    // In check, a move must also meet the check, which the destination sets below do not show, so
    // each one is tested.
    if (b->in_check) {
        generate_moves(&list, b, side);
        for (int i = 0; i < list.count; ++i) count += move_is_legal(b, list.moves[i], side, pinned);
        return count;
    }

    const SquareSet own = b->by_colour[colour], occ = occupied(b), enemy = b->by_colour[opponent(colour)];
    // With no check, an unpinned piece cannot expose its king by an ordinary move, so its
    // destinations count without a test.
    const SquareSet free_pieces = own & ~pinned;
    // Queens are in this loop and the next, once for straight lines and once for diagonals, so no
    // move counts twice.
    for (SquareSet s = free_pieces & (b->by_kind[ROOK] | b->by_kind[QUEEN]); s; s &= s - 1)
        count += count_squares(rook_attacks(lowest_square(s), occ) & ~own);
    for (SquareSet s = free_pieces & (b->by_kind[BISHOP] | b->by_kind[QUEEN]); s; s &= s - 1)
        count += count_squares(bishop_attacks(lowest_square(s), occ) & ~own);
    for (SquareSet s = free_pieces & b->by_kind[KNIGHT]; s; s &= s - 1)
        count += count_squares(knight_attacks[lowest_square(s)] & ~own);

    const bool white = colour == WHITE;
    const SquareSet pawns = free_pieces & b->by_kind[PAWN];
    const SquareSet last = white ? rank_mask[7] : rank_mask[0], third = white ? rank_mask[2] : rank_mask[5];
    const SquareSet pushes = (white ? pawns << 8 : pawns >> 8) & ~occ;
    // A pawn whose single step lands on its third rank began on its home rank; e2 to e3 passes on
    // to e4 if both are empty.
    const SquareSet doubles = (white ? (pushes & third) << 8 : (pushes & third) >> 8) & ~occ;
    // The file masks stop wrapping: unmasked, a pawn on a4 shifted by 7 would land on h4.
    const SquareSet captures_lower = (white ? (pawns & ~file_mask[0]) << 7 : (pawns & ~file_mask[0]) >> 9) & enemy;
    const SquareSet captures_higher = (white ? (pawns & ~file_mask[7]) << 9 : (pawns & ~file_mask[7]) >> 7) & enemy;
    // The sets stay apart because two pawns may capture on one square, which a union would count
    // once. A last-rank square counts four promotions.
    for (SquareSet dests : {pushes, captures_lower, captures_higher})
        count += count_squares(dests & ~last) + 4 * count_squares(dests & last);
    count += count_squares(doubles);

    // The king still stands on the board during this test, but it could hide a square behind it
    // only from a slider already giving check, and that case has returned.
    for (SquareSet to = king_attacks[king] & ~own; to; to &= to - 1)
        count += !square_attacked(b, lowest_square(to), opponent(colour));

    if (pinned) count_listed(pinned, ~0ULL);
    // The captured pawn leaves a square other than the destination, which can open a line to the
    // king even for an unpinned pawn. Pinned pawns were listed just above.
    if (b->ep_square) count_listed(pawns, bit(b->ep_square));
    const CastleRight &short_right = castle_rights[castle_index(colour, false)],
                      &long_right = castle_rights[castle_index(colour, true)];
    if (b->unmoved & bit(king)) {
        // Only the castling moves, which all end on these two squares: a rook landing there is left out.
        list.count = 0;
        generate_masked(&list, b, pieces_of(b, colour, KING) | pieces_of(b, colour, ROOK),
                        bit(short_right.king_to) | bit(long_right.king_to), side, PROMOTE_ALL);
        for (int i = 0; i < list.count; ++i)
            if (move_is_castle(list.moves[i])) count += move_is_legal(b, list.moves[i], side, pinned);
    }
    return count;
}

}  // namespace

uint64_t perft(Game* game, int depth) {
    if (depth <= 0) return 1;
    // From the usual starting position, depth 2 plays 20 moves and adds 20 replies for each,
    // giving 400.
    if (depth == 1) return count_legal_moves(game->board, game->side);
    MoveList list;
    game_legal_moves(game, &list);
    uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        make_move(game, list.moves[i]);
        nodes += perft(game, depth - 1);
        unmake_move(game);
    }
    return nodes;
}
