#ifndef VELA_SEARCH_SEARCH_H
#define VELA_SEARCH_SEARCH_H

// The alpha-beta and quiescence searches and the state of the search that runs on the calling thread.
//
// That state (the stop flag, the poll mark and the statistics) is kept per thread: a search thread reads and
// writes only its own, and helper searches of the same position (threads.h) run beside the main one on their own
// Games. Constant-initialised thread-locals cost no more than globals to reach.
//
// Units: depth in eighths of a ply (ONE_PLY); scores in centipawns for the side to move. A side mated at
// height h scores h - MATE; the root's replies stand at height 0. A score outside -15000..15000 is a mate score.
// Every node leaves the Game as it found it (board, side, ply, repetition_count), on every return path.

#include <cstdint>

#include "board/board.h"

struct Game;

constexpr int ONE_PLY = 8;
constexpr int MATE = 16000;
// Full-width nodes above this height evaluate statically; quiescence adds at most QUIESCENCE_PLIES more.
constexpr int MAX_SEARCH_HEIGHT = 59;
constexpr int QUIESCENCE_PLIES = 20;

constexpr bool is_mate_score(int score) { return uint32_t(score + 15000) > 30000u; }
static_assert(is_mate_score(15001) && is_mate_score(-15001) && !is_mate_score(15000) && !is_mate_score(-15000));

// ---- Stop request ----
// Set by the poll, or by a front end's poll (a UCI "stop"); every node returns 0 once it notices. Cleared when
// a search starts.
extern thread_local constinit uint8_t abort_flag;

// The poll is asked on entry to an alpha_beta node once node_count has reached next_poll_mark; the mark then
// moves to the next multiple of POLL_INTERVAL above the count. Quiescence nodes count too, so the count can pass
// a multiple between two alpha_beta nodes: a mark passed that way is still seen at the next one. Cleared with
// the statistics, so the first node of a search polls.
// The interval is short enough that a stop comes a few milliseconds after the limit (the slowest positions
// count 200,000 to 300,000 nodes a second; 32768 nodes took 100 ms or more there), and long enough that the poll,
// a clock reading or a look at the input, costs nothing measurable.
constexpr uint32_t POLL_INTERVAL = 2048;
extern thread_local constinit uint32_t next_poll_mark;

// A node limit for the front ends ("go nodes N"): once move_count, the node figure every report shows, reaches
// node_limit, the node that sees it sets abort_flag and the search ends as at a stop request (the driver keeps
// the last completed iteration's move). Checked on entry to every alpha_beta and quiescence node, so a
// search that would go on ends with move_count equal to the limit, never above it; 0 means no limit.
// A setting rather than search state, so one for the process: the search never changes it, and a front end sets
// it before a search and clears it after (a window's event loop does so around its engine thread's search).
// A node-limited search runs without helpers, so its count and its move stay exact and repeatable.
extern uint32_t node_limit;

// A table entry cuts a node off only when it was searched deeper than the node will be: alone, an entry of the
// same depth is searched again. Threads that share the table set this to 1 so that an entry of the same depth
// cuts too: otherwise each thread searches again every subtree another has just finished, and the helpers add
// nothing but move order. 0 (the single-threaded search) outside a search with helpers.
extern thread_local constinit int same_depth_cut;

// ---- Statistics of the current search, cleared at its start ----
// The thread's own figures while it searches. When a search with helpers ends, the driver adds the helpers'
// figures into the main thread's (the deepest level for max_height_reached), so a front end reads the whole
// search's statistics here afterwards.
extern thread_local constinit uint32_t node_count;  // full-width nodes past the horizon, quiescence nodes that generate
extern thread_local constinit uint32_t move_count;  // moves made by either search, null moves included
extern thread_local constinit uint32_t tt_hits;
extern thread_local constinit uint32_t cutoff_count;
extern thread_local constinit uint32_t first_move_cutoffs;
extern thread_local constinit int max_height_reached;  // deepest PV level entered, for the selective depth shown

void clear_search_statistics();

// The statistics as one record, to add one thread's to another's.
struct SearchStatistics {
    uint32_t node_count;
    uint32_t move_count;
    uint32_t tt_hits;
    uint32_t cutoff_count;
    uint32_t first_move_cutoffs;
    int max_height_reached;
};
SearchStatistics own_search_statistics();
void add_search_statistics(const SearchStatistics& other);

// ---- The searches ----
int alpha_beta(Game* game, int height, int depth, int alpha, int beta);
int quiescence(Game* game, int height, int qdepth, int alpha, int beta);

// The null move and its guard, as alpha_beta uses them. A null move is undone by unmake_move. The guard reads
// the Board below the current one when prev is a move.
void make_null_move(Game* game);
bool null_move_allowed(const Game* game, bool pv_node, Move prev, int alpha, int beta);

#endif
