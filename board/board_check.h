#ifndef VELA_BOARD_BOARD_CHECK_H
#define VELA_BOARD_BOARD_CHECK_H

// A from-scratch check of a Board against its incremental fields, for tests and debug builds.

#include "board/board.h"

// What is inconsistent, or none. `side` is the side to move; `origin` is the Board the line
// started from (its non-pawn pieces make up the constant part of pawn_key).
const char* board_check(const Board* board, Side side, const Board* origin);

#endif
