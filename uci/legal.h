#ifndef VELA_UCI_LEGAL_H
#define VELA_UCI_LEGAL_H

#include "board/movegen.h"

struct Game;

// The legal moves of the Game's current position, in generator order; their number.
int legal_moves(Game* game, MoveList* out);

#endif
