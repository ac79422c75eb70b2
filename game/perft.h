#ifndef VELA_GAME_PERFT_H
#define VELA_GAME_PERFT_H

// Counting the legal move paths of a given length: the standard check of a move generator.

#include <cstdint>

#include "board/board.h"

struct Game;
struct MoveList;

// Exact legality of a generated move for the side to move, without making it. `pinned` is
// pinned_pieces() of the mover's king, the king itself removed.
bool move_is_legal(const Board* board, Move move, Side side, SquareSet pinned);

// Leaf positions at `depth` plies from the current position of the Game, which is left as it was.
uint64_t perft(Game* game, int depth);

#endif
