#ifndef VELA_SEARCH_SEARCH_H
#define VELA_SEARCH_SEARCH_H

// The alpha-beta and quiescence searches, run by a search worker that holds what they keep while they run.
// Helper searches of the same position (threads.h) run beside the main one on their own Games and workers.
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

// The statistics of one search, cleared at its start. 64 bits: a long analysis on several threads passes 2^32
// moves in minutes.
struct SearchStatistics {
    uint64_t node_count;  // full-width nodes past the horizon, quiescence nodes that generate
    uint64_t move_count;  // moves made by either search, null moves included
    uint64_t tt_hits;
    uint64_t cutoff_count;
    uint64_t first_move_cutoffs;
    int max_height_reached;  // deepest PV level entered, for the selective depth shown
};

class SearchListener;

// The alpha-beta and quiescence searches of one thread, and everything they keep while they run: the stop
// flag, the poll mark, the node limit, the statistics. The driver's main search and each helper thread have
// their own worker, so a search reads and writes nothing another search shares but the table.
//
// The poll: on entry to an alpha_beta node once node_count has reached next_poll_mark, the mark moves to the
// next multiple of POLL_INTERVAL above the count and the listener is asked whether to stop (then the clock, when
// the search is timed). Quiescence nodes count too, so the count can pass a multiple between two alpha_beta
// nodes: a mark passed that way is still seen at the next one. Cleared with the statistics, so the first node
// of a search polls. The interval is short enough that a stop comes a few milliseconds after the limit (the
// slowest positions count 200,000 to 300,000 nodes a second; 32768 nodes took 100 ms or more there), and long
// enough that the poll, a clock reading or a look at the input, costs nothing measurable.
constexpr uint32_t POLL_INTERVAL = 2048;

class SearchWorker {
public:
    int alpha_beta(Game* game, int height, int depth, int alpha, int beta);
    int quiescence(Game* game, int height, int qdepth, int alpha, int beta);

    void clear_statistics();
    SearchStatistics statistics() const;
    void add_statistics(const SearchStatistics& other);

    // ---- Set before a search ----
    // Asked at every poll mark when set (its stop_now); none: only the clock, when timed.
    SearchListener* listener = nullptr;
    // The poll also ends the search once the Game's time limit is spent.
    bool timed = false;
    // Once move_count, the node figure every report shows, reaches node_limit, the node that sees it sets
    // abort_flag and the search ends as at a stop request (the driver keeps the last completed iteration's move).
    // Checked on entry to every alpha_beta and quiescence node, so a search that would go on ends with
    // move_count equal to the limit, never above it; 0 means no limit. A node-limited search runs without
    // helpers, so its count and its move stay exact and repeatable.
    uint64_t node_limit = 0;
    // A table entry cuts a node off only when it was searched deeper than the node will be: alone, an entry of
    // the same depth is searched again. Threads that share the table set this to 1 so that an entry of the same
    // depth cuts too: otherwise each thread searches again every subtree another has just finished, and the
    // helpers add nothing but move order.
    int same_depth_cut = 0;

    // ---- The search's own ----
    // Set by the poll or at the node limit; every node returns 0 once it notices. Cleared when a search starts.
    uint8_t abort_flag = 0;
    uint64_t next_poll_mark = 0;
    // The thread's own figures while it searches. When a search with helpers ends, the driver adds the helpers'
    // figures into the main worker's (the deepest level for max_height_reached).
    uint64_t node_count = 0;
    uint64_t move_count = 0;
    uint64_t tt_hits = 0;
    uint64_t cutoff_count = 0;
    uint64_t first_move_cutoffs = 0;
    int max_height_reached = 0;

    // Asks the listener, then the clock when timed, whether to stop; the nodes call it at their poll marks, the
    // root after a re-search that counted no node.
    bool poll(Game* game);
};

// ---- The searches ----
// The null move and its guard, as alpha_beta uses them. A null move is undone by unmake_move. The guard reads
// the Board below the current one when prev is a move.
void make_null_move(Game* game);
bool null_move_allowed(const Game* game, bool pv_node, Move prev, int alpha, int beta);

#endif
