#ifndef VELA_SEARCH_THREADS_H
#define VELA_SEARCH_THREADS_H

// Searching on several threads: the driver's main search and helper searches of the same position, all on one
// shared transposition table (tt.h stores so that a slot half-written by another thread reads as empty).
//
// The helpers run the driver's iterations on Games of their own (their own line, killers, history, principal
// variations and evaluation caches) and print nothing; what they leave in the table steers the main search,
// whose move and lines are the ones played and reported. Helpers with an odd number start one iteration
// deeper than the main search. While helpers run, every thread's search takes a table entry of the same depth
// as a result (SearchWorker::same_depth_cut): so a thread that reaches a subtree another has finished takes its
// result rather than search it again, and the threads soon part ways in the tree.
//
// With one thread (the default of SearchLimits) nothing is started and the search is exactly the
// single-threaded one. The helpers' Games and threads are the process's: one search at a time has them, another
// search that starts meanwhile runs on its own thread alone.

#include <cstdint>
#include <vector>

#include "board/board.h"

struct Game;
class SearchWorker;

// The largest thread count a search takes, whatever the processor count.
constexpr int MAX_SEARCH_THREADS = 256;

// The processors this process may run on, as its affinity mask says (at least 1, at most MAX_SEARCH_THREADS).
int processor_count();

// A thread count brought into 1..processor_count(), as a search uses it.
int usable_search_threads(int count);

// Frees the helpers' Games, which are otherwise kept for the next search (they are made again when needed): at
// once when no search holds them, else as that search ends. Any thread may call it, also while a search runs;
// the windows call it when an analysis stops. A search that ends with fewer threads wanted than it ran with
// frees the helpers beyond them by itself, and so does the next search after the count was lowered. Each helper
// holds about 3 MB of its own (its evaluation caches, threads.cpp). Not from a search's own poll.
void free_search_helpers();
// How many helpers' Games are kept now.
int search_helpers_kept();

// ---- For the driver ----
// Starts threads - 1 helpers on copies of the Game's line, searching its root moves (all when empty) to
// max_depth until stop_helpers. None are started with one thread, under the worker's node limit (its count must
// stay exact), without a table to share, or while another search in the process holds the helpers.
void start_helpers(SearchWorker& worker, Game* game, int max_depth, int threads, const std::vector<Move>& root_moves);
// Stops and joins the helpers the calling thread started and adds their statistics into the worker's; nothing
// when it started none.
void stop_helpers(SearchWorker& worker);
// The moves the calling thread's helpers have made so far, as each last published them (at its poll marks,
// every POLL_INTERVAL nodes): the live part of the node figure the reports show. 0 without helpers.
uint64_t helper_move_count();

#endif
