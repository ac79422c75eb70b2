#ifndef VELA_SEARCH_RANDOM_H
#define VELA_SEARCH_RANDOM_H

// The program's one pseudo-random generator: a Mersenne Twister (MT19937) of 32-bit numbers. The root move
// ordering draws from it, so a fixed seed makes a search repeatable. Not seeded before first use, it seeds
// itself with 4357.

#include <cstdint>

// x[0] = seed, x[i] = 69069 * x[i - 1] (mod 2^32); the next draw regenerates the state.
void random_seed(uint32_t seed);
uint32_t random_next();

#endif
