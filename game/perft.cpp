#include "game/perft.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "game/game.h"

namespace {

// The mover's king after the move, on a scratch copy of the occupancy (en passant and castling).
bool king_safe_after(const Board* b, Move move, int colour) {
    Board after = *b;
    const int them = colour ^ 1;
    if (move_is_capture(move)) {
        const SquareSet victim = bit(move_capture_square(move));
        after.by_colour[them] ^= victim;
        after.by_kind[move_captured(move)] ^= victim;
    }
    const SquareSet m = bit(move_from(move)) | bit(move_to(move));
    after.by_colour[colour] ^= m;
    after.by_kind[move_kind(move)] ^= m;
    return !square_attacked(&after, lowest_square(pieces_of(&after, colour, KING)), them);
}

}  // namespace

bool move_is_legal(const Board* b, Move move, int side, SquareSet pinned) {
    const int colour = side >> 7;
    if (move_is_en_passant(move) || move_is_castle(move)) return king_safe_after(b, move, colour);
    // Evasions come out of the generator legal: king squares are tested, pinned pieces left out.
    if (b->in_check) return true;
    const int from = move_from(move), to = move_to(move);
    if (move_kind(move) == KING) return !square_attacked(b, to, colour ^ 1);
    if (!(pinned & bit(from))) return true;
    const Square king = lowest_square(pieces_of(b, colour, KING));
    return (segment[king][to] & bit(from)) || (segment[king][from] & bit(to));
}

uint64_t perft(Game* game, int depth) {
    if (depth <= 0) return 1;
    MoveList list;
    const Board* b = game->board;
    generate_moves(&list, b, game->side);
    const int colour = side_colour(game);
    const Square king = lowest_square(pieces_of(b, colour, KING));
    const SquareSet pinned = pinned_pieces(b, colour, king) & ~bit(king);
    uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        if (!move_is_legal(b, m, game->side, pinned)) continue;
        if (depth == 1) {
            ++nodes;
            continue;
        }
        make_move(game, m);
        nodes += perft(game, depth - 1);
        unmake_move(game);
    }
    return nodes;
}
