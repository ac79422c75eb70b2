#include "search/clock.h"

#include <chrono>

#include "game/game.h"

// A monotonic clock: a change of the wall clock during a search must not end it or keep it running.
int64_t now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void start_clock(Game* game) { game->search_start_us = now_us(); }

int elapsed_ms(const Game* game) { return int((now_us() - game->search_start_us) / 1000); }

void set_time_limit(Game* game, int ms) { game->time_limit = ms; }

void set_soft_time_limit(Game* game, int from_ms, int ms) {
    game->soft_time_from = from_ms;
    game->soft_time_limit = ms;
}

bool time_up(Game* game) { return elapsed_ms(game) >= game->time_limit; }
