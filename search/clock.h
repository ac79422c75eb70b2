#ifndef VELA_SEARCH_CLOCK_H
#define VELA_SEARCH_CLOCK_H

// Time control. The search has no timer: the Game's poll is asked every POLL_INTERVAL nodes (search.h) whether
// to stop, and the driver starts no iteration once half of the time limit is spent.

#include <cstdint>

struct Game;

// Microseconds from a fixed origin, in 64 bits (never wraps in practice, and never goes backwards).
int64_t now_us();
void start_clock(Game* game);
int elapsed_ms(const Game* game);

// Sets the limit in milliseconds and installs time_up as the poll. The only place that installs time_up: a
// front end that must also watch its input installs its own poll after this.
void set_time_limit(Game* game, int ms);
bool time_up(Game* game);

#endif
