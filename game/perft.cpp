#include "game/perft.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "game/game.h"

namespace {

// The mover's king after the move, on a scratch copy of the occupancy (en passant and castling).
bool king_safe_after(const Board* b, Move move, Colour colour) {
    Board after = *b;
    const Colour them = opponent(colour);
    if (move_is_capture(move)) {
        const SquareSet victim = bit(move_capture_square(move));
        after.by_colour[them] ^= victim;
        after.by_kind[move_captured(move)] ^= victim;
    }
    const SquareSet m = bit(move_from(move)) | bit(move_to(move));
    after.by_colour[colour] ^= m;
    after.by_kind[move_kind(move)] ^= m;
    return !king_attacked(&after, colour);
}

}  // namespace

bool move_is_legal(const Board* b, Move move, Side side, SquareSet pinned) {
    const Colour colour = colour_of(side);
    if (move_is_en_passant(move) || move_is_castle(move)) return king_safe_after(b, move, colour);
    // Evasions come out of the generator legal: king squares are tested, pinned pieces left out.
    if (b->in_check) return true;
    const int from = move_from(move), to = move_to(move);
    if (move_kind(move) == KING) return !square_attacked(b, to, opponent(colour));
    if (!(pinned & bit(from))) return true;
    const Square king = lowest_square(pieces_of(b, colour, KING));
    return (segment[king][to] & bit(from)) || (segment[king][from] & bit(to));
}

namespace {

// Legal moves counted from the destination sets, without listing them. Pinned pieces, en passant, castling
// and check evasions (all rare) go through the generator and the exact legality test instead.
uint64_t count_legal_moves(const Board* b, Side side) {
    const Colour colour = colour_of(side);
    const Square king = lowest_square(pieces_of(b, colour, KING));
    const SquareSet pinned = pinned_pieces(b, colour, king) & ~bit(king);
    MoveList list;
    uint64_t count = 0;
    auto count_listed = [&](SquareSet origin, SquareSet target) {
        list.count = 0;
        generate_masked(&list, b, origin, target, side, PROMOTE_ALL);
        for (int i = 0; i < list.count; ++i) count += move_is_legal(b, list.moves[i], side, pinned);
    };
    if (b->in_check) {
        generate_moves(&list, b, side);
        for (int i = 0; i < list.count; ++i) count += move_is_legal(b, list.moves[i], side, pinned);
        return count;
    }

    const SquareSet own = b->by_colour[colour], occ = occupied(b), enemy = b->by_colour[opponent(colour)];
    const SquareSet free_pieces = own & ~pinned;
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
    const SquareSet doubles = (white ? (pushes & third) << 8 : (pushes & third) >> 8) & ~occ;
    const SquareSet captures_lower = (white ? (pawns & ~file_mask[0]) << 7 : (pawns & ~file_mask[0]) >> 9) & enemy;
    const SquareSet captures_higher = (white ? (pawns & ~file_mask[7]) << 9 : (pawns & ~file_mask[7]) >> 7) & enemy;
    for (SquareSet dests : {pushes, captures_lower, captures_higher})
        count += count_squares(dests & ~last) + 4 * count_squares(dests & last);
    count += count_squares(doubles);

    for (SquareSet to = king_attacks[king] & ~own; to; to &= to - 1)
        count += !square_attacked(b, lowest_square(to), opponent(colour));

    if (pinned) count_listed(pinned, ~0ULL);
    if (b->ep_square) count_listed(pawns, bit(b->ep_square));
    if (king == (white ? 4 : 60) && (b->unmoved & bit(king))) {
        // Only the castling moves: the king's two-square steps, never a rook landing on those squares.
        list.count = 0;
        generate_masked(&list, b, pieces_of(b, colour, KING) | pieces_of(b, colour, ROOK), bit(king + 2) | bit(king - 2),
                        side, PROMOTE_ALL);
        for (int i = 0; i < list.count; ++i)
            if (move_is_castle(list.moves[i])) count += move_is_legal(b, list.moves[i], side, pinned);
    }
    return count;
}

}  // namespace

uint64_t perft(Game* game, int depth) {
    if (depth <= 0) return 1;
    if (depth == 1) return count_legal_moves(game->board, game->side);
    MoveList list;
    const Board* b = game->board;
    generate_moves(&list, b, game->side);
    const Colour colour = side_colour(game);
    const Square king = lowest_square(pieces_of(b, colour, KING));
    const SquareSet pinned = pinned_pieces(b, colour, king) & ~bit(king);
    uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        if (!move_is_legal(b, m, game->side, pinned)) continue;
        make_move(game, m);
        nodes += perft(game, depth - 1);
        unmake_move(game);
    }
    return nodes;
}
