#ifndef VELA_BOARD_MOVEGEN_H
#define VELA_BOARD_MOVEGEN_H

// Move generation. The order of the list is part of the behaviour: the move-text parser and the board window
// take the first match, and the searches start from this order before sorting.
//
// Order: rooks, queens, bishops, knights, pawns, king, castling; pieces from the highest square down, each
// piece's destinations from the highest square down. In check only evasions are generated; otherwise the
// moves are pseudo-legal (pins are not filtered, king moves only against enemy pawn attacks).

#include <cstdint>

#include "board/board.h"

constexpr int MAX_MOVES = 218;

struct MoveList {
    Move moves[MAX_MOVES];
    int32_t count;
};

// Promotion sets: bit (1 << kind).
constexpr int PROMOTE_QUEEN = 1 << QUEEN;
constexpr int PROMOTE_ALL = (1 << KNIGHT) | (1 << BISHOP) | (1 << ROOK) | (1 << QUEEN);
static_assert(PROMOTE_ALL == 30 && PROMOTE_QUEEN == 16);

// Appends the moves of the side's pieces on `origin` to squares of `target`. A list that is full takes no
// further moves: a typed-in position can have more pseudo-legal moves than any real game.
void generate_masked(MoveList* list, const Board* board, SquareSet origin, SquareSet target, Side side, int promotions);
void generate_moves(MoveList* list, const Board* board, Side side);
void generate_captures(MoveList* list, const Board* board, Side side);

#endif
