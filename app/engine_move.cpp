/*
 * Sets the limit, then searches on the calling thread, blocking it.
 */
#include "app/engine_move.h"

#include "search/clock.h"
#include "search/driver.h"

bool engine_move(Game* game) {
    set_time_limit(game, ENGINE_TIME_MS);
    return start_search(game, ENGINE_MAX_DEPTH) != 0;
}
