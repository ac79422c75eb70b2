#ifndef VELA_SEARCH_DRIVER_H
#define VELA_SEARCH_DRIVER_H

// The search driver behind run_search (search_call.h): iterative deepening over the root moves, its reports,
// and the move it plays on the Game. For the helper threads (threads.h): the same iterations without reports.

#include <cstdint>
#include <vector>

#include "board/board.h"

struct Game;
class SearchWorker;

// A helper thread's search of its Game's position on its own worker: the iterations of the main search from
// first_depth on, among the same root moves (all when empty), without a report, a move played or the clock,
// until max_depth or its poll says stop. Its random root order for the first moves of a game comes from the
// seed, not from random_next.
void helper_search(SearchWorker& worker, Game* game, int first_depth, int max_depth, uint32_t seed,
                   const std::vector<Move>& root_moves);

#endif
