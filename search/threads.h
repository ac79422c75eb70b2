#ifndef VELA_SEARCH_THREADS_H
#define VELA_SEARCH_THREADS_H

// Searching on several threads: the driver's main search and helper searches of the same position, all on one
// shared transposition table (tt.h stores so that a slot half-written by another thread reads as empty).
//
// The helpers run the driver's iterations on Games of their own (their own line, killers, history, principal
// variations and evaluation caches) and print nothing; what they leave in the table steers the main search,
// whose move and lines are the ones played and reported. Helpers with an odd number start one iteration
// deeper than the main search. While helpers run, every thread's search takes a table entry of the same depth
// as a result (search.h, same_depth_cut): so a thread that reaches a subtree another has finished takes its
// result rather than search it again, and the threads soon part ways in the tree.
//
// With one thread (the default) nothing is started and the search is exactly the single-threaded one.

#include <cstdint>

struct Game;

// The largest count set_search_threads takes, whatever the processor count.
constexpr int MAX_SEARCH_THREADS = 256;

// The processors this process may run on, as its affinity mask says (at least 1, at most MAX_SEARCH_THREADS).
int processor_count();

// How many threads the driver's searches use, the main one included: the count is brought into
// 1..processor_count() and returned. It takes effect when the next search starts; any thread may call it, also
// while a search runs.
int set_search_threads(int count);
int search_threads();

// Frees the helpers' Games, which are otherwise kept for the next search (they are made again when needed): at
// once when no search holds them, else as that search ends. Any thread may call it, also while a search runs;
// the windows call it when an analysis stops. A search that ends with fewer threads wanted than it ran with
// frees the helpers beyond them by itself, and so does the next search after the count was lowered. Each helper
// holds about 3 MB of its own (its evaluation caches, threads.cpp). Not from a search's own poll.
void free_search_helpers();
// How many helpers' Games are kept now.
int search_helpers_kept();

// ---- For the driver ----
// Starts the helpers on copies of the Game's line, searching to max_depth until stop_helpers. None are started
// with one thread, under a node limit (its count must stay exact), without a table to share, or while another
// search in the process holds the helpers.
void start_helpers(Game* game, int max_depth);
// Stops and joins the helpers the calling thread started and adds their statistics into its own (search.h);
// nothing when it started none.
void stop_helpers();
// The moves the calling thread's helpers have made so far, as each last published them (at its poll marks,
// every POLL_INTERVAL nodes): the live part of the node figure the reports show. 0 without helpers.
uint32_t helper_move_count();

#endif
