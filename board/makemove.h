#ifndef VELA_BOARD_MAKEMOVE_H
#define VELA_BOARD_MAKEMOVE_H

// Copy-make: the position before a move is copied and the copy is updated, so unmaking is going back to the
// untouched copy. The Game's make_move (game/game.h) does it on its stack of Boards.

#include "board/board.h"

// Writes to `child` the position after a generated move of the side to move on `parent` (the colour is the
// move's); returns 1 when the side then to move is in check. The mover's king is not tested here.
int board_make_move(const Board* parent, Board* child, Move move);

#endif
