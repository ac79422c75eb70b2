#ifndef VELA_BOARD_MAKEMOVE_H
#define VELA_BOARD_MAKEMOVE_H

// Copy-make on the Game's stack of Boards: the current Board is copied into the next slot and the copy is
// updated; unmaking is a step back to the untouched previous slot.

#include "board/board.h"

struct Game;

// Applies a generated move for the side to move; returns 1 when the side now to move is in check.
// The mover's king is not tested here.
int make_move(Game* game, Move move);
void unmake_move(Game* game);

#endif
