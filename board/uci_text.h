#ifndef VELA_BOARD_UCI_TEXT_H
#define VELA_BOARD_UCI_TEXT_H

// The plain coordinate form that other engines and scripts exchange: origin, destination and, for a
// promotion, the lower-case piece letter (e2e4, e7e8q, e1g1 for castling). "0000" is no move. For Chess960
// (king_takes_rook) a castling is written as the king taking its own rook instead (e1h1, b8a8, g1h1): the
// king's destination alone does not tell a castling from a king move there, nor tell which rook castles.

#include "board/board.h"

struct MoveList;

// Writes at most 6 characters into the buffer (a static one when none is given).
char* move_to_uci(Move move, char* buffer = nullptr, bool king_takes_rook = false);
// The listed move with that text, or 0. A promotion needs its letter.
Move find_uci_move(const MoveList* list, const char* text, bool king_takes_rook = false);

#endif
