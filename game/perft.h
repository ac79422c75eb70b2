#ifndef VELA_GAME_PERFT_H
#define VELA_GAME_PERFT_H

// Counting the legal move paths of a given length: the standard check of a move generator.

#include <cstdint>

struct Game;

// Leaf positions at `depth` plies from the current position of the Game, which is left as it was.
uint64_t perft(Game* game, int depth);

#endif
