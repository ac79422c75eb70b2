#ifndef VELA_BOARD_LEGALITY_H
#define VELA_BOARD_LEGALITY_H

// The exact legality test of a generated move, without making it: perft counts with it and the Game's list
// of legal moves is filtered by it, so both agree with what play accepts.

#include "board/board.h"

// The pieces of the side to move pinned against its king, the king itself removed: the `pinned` argument of
// move_is_legal. The Board must hold that king.
SquareSet pinned_movers(const Board* board, Side side);

// Does the generated move leave the mover's king unattacked? `side` is the side to move and `pinned` is
// pinned_movers() of this Board. The Board's in_check flag must be right: evasions are taken as generated.
bool move_is_legal(const Board* board, Move move, Side side, SquareSet pinned);

#endif
