#ifndef VELA_SEARCH_CLOCK_H
#define VELA_SEARCH_CLOCK_H

// Time control. The search has no timer: a timed search's worker looks at the clock every POLL_INTERVAL nodes
// (search.h), and the driver starts no iteration once half of the time limit is spent.

#include <cstdint>

struct Game;

// Microseconds from a fixed origin, in 64 bits (never wraps in practice, and never goes backwards).
int64_t now_us();
void start_clock(Game* game);
int elapsed_ms(const Game* game);

// Sets the limit in milliseconds (run_search sets it from its limits; a listener may move it while the search
// runs, as a "ponderhit" does).
void set_time_limit(Game* game, int ms);
bool time_up(Game* game);

#endif
