#ifndef VELA_SEARCH_STRONG_STRONG_SEARCH_H
#define VELA_SEARCH_STRONG_STRONG_SEARCH_H

// The Strong search style: a principal-variation search with the selectivity of today's strong engines
// (reductions from a table, pruning of late and losing moves, null move, singular extensions, histories) on
// the Strong evaluation. It works on the Game's board stack with make_move and unmake_move, and leaves the
// Game as it found it.
//
// All of its state lives in a StrongEngine: its own transposition table, the histories and killers, the
// counters, and the helper threads it starts for a search of more than one thread. Nothing is shared between
// engines, so two engines may search on two threads at once (each on its own Game). Keep one engine across the
// moves of a game: its table and histories carry over.
//
// Scores: centipawns for the side to move; a mate in n plies from the root scores STRONG_MATE - n, being
// mated -(STRONG_MATE - n).

#include <cstdint>
#include <memory>
#include <vector>

#include "board/board.h"

struct Game;

constexpr int STRONG_MATE = 32000;
constexpr int STRONG_MAX_PLY = 72;  // search heights, quiescence included: within the Game's SEARCH_HEIGHTS
constexpr bool strong_is_mate(int score) { return score > STRONG_MATE - 1000 || score < -(STRONG_MATE - 1000); }

// The parts of the search that can be switched off one at a time, to measure what each gives.
enum StrongFeature : int {
    STRONG_ASPIRATION,
    STRONG_REDUCTIONS,
    STRONG_LATE_MOVE_PRUNING,
    STRONG_FUTILITY,
    STRONG_REVERSE_FUTILITY,
    STRONG_RAZORING,
    STRONG_NULL_MOVE,
    STRONG_SEE_PRUNING,
    STRONG_HISTORY_PRUNING,
    STRONG_SINGULAR,
    STRONG_CHECK_EXTENSION,
    STRONG_INTERNAL_REDUCTION,
    STRONG_EQUAL_DEPTH_CUT,
    STRONG_FEATURE_COUNT
};
// Their names, in that order ("aspiration", "reductions", ...).
extern const char* const strong_feature_names[STRONG_FEATURE_COUNT];
// The parts that are off unless asked for: each measured against the style without it and found to gain
// nothing. History pruning scored -15, +3 and -11 Elo in three matches of 100 to 140 games.
constexpr uint32_t STRONG_OFF_BY_DEFAULT = 1u << STRONG_HISTORY_PRUNING;

struct StrongLimits {
    int max_depth = 64;                         // iterations, 1 to 64
    int64_t soft_ms = 0;                        // no new iteration starts after this (0: none)
    int64_t hard_ms = 0;                        // the search stops at this (0: none)
    uint64_t max_nodes = 0;                     // the search stops at this node count (0: none)
    uint32_t disabled = STRONG_OFF_BY_DEFAULT;  // bit (1 << StrongFeature) switches that part off
    int threads = 1;  // search threads, the main one included (1 without a node limit's exactness)
};

// One completed iteration (or the move a stopped iteration kept), as a front end reports it.
struct StrongInfo {
    int depth;
    int seldepth;
    int score;
    uint64_t nodes;
    int64_t time_ms;
    int hashfull;  // per mille of the table written in this search
    const Move* pv;
    int pv_length;
};

// What the front end hears and how it stops a search early: both from the searching thread.
class StrongListener {
public:
    virtual ~StrongListener() = default;
    virtual void on_iteration(const StrongInfo& info) { (void)info; }
    // Before each root move's search: the move, its number in the iteration (from 1) and the iteration's depth.
    virtual void root_move(Move move, int number, int depth) { (void)move, (void)number, (void)depth; }
    // Every thousand nodes or so, the nodes so far, then should_stop: true stops the search (as at the hard
    // limit).
    virtual void searched(uint64_t nodes) { (void)nodes; }
    virtual bool should_stop() { return false; }
};

struct StrongResult {
    Move best = NULL_MOVE;    // none when the position has no legal move (or is a draw by rule at the root)
    Move ponder = NULL_MOVE;  // the reply expected, none when unknown
    int score = 0;
    int depth = 0;  // of the last completed iteration
    int seldepth = 0;
    uint64_t nodes = 0;
    int64_t time_ms = 0;
    std::vector<Move> pv;
};

struct StrongState;
struct StrongTable;
struct StrongHelper;

// The most threads a Strong search takes.
constexpr int STRONG_MAX_THREADS = 256;

class StrongEngine {
public:
    explicit StrongEngine(int hash_mb = 16);
    ~StrongEngine();
    StrongEngine(const StrongEngine&) = delete;
    StrongEngine& operator=(const StrongEngine&) = delete;

    // Searches the Game's current position; the Game ends as it was. Its ply must leave room for the search
    // (at most GAME_PLY_LIMIT, as the Game keeps it).
    StrongResult search(Game* game, const StrongLimits& limits, StrongListener* listener = nullptr);
    // Forgets the table and histories: the next search is as an engine's first (a new game).
    void clear();
    // A table of that many megabytes (1 to 4096), empty; false and the old table kept when it cannot be had.
    bool set_hash_mb(int hash_mb);
    // Per mille of the table written by the last search (a sample of its first entries).
    int hashfull() const;

private:
    std::unique_ptr<StrongTable> table_;
    std::unique_ptr<StrongState> state_;                  // the main search
    std::vector<std::unique_ptr<StrongHelper>> helpers_;  // kept from search to search, with their histories
};

// One search by a fresh engine: for tests and the bench, where each search must not depend on the last.
StrongResult strong_search(Game* game, const StrongLimits& limits, StrongListener* listener = nullptr);

// ---- For UCI front ends ----
// The clock of a "go" command; a field below 0 was not given.
struct StrongGo {
    int64_t time_left_ms = -1;  // the side to move's clock
    int64_t increment_ms = -1;
    int moves_to_go = -1;
    int64_t move_time_ms = -1;
    int depth = -1;
    int64_t nodes = -1;
    bool infinite = false;
    int64_t overhead_ms = 10;                   // taken off every planned time
    uint32_t disabled = STRONG_OFF_BY_DEFAULT;  // as in StrongLimits
};
// The soft and hard limits the clock gives.
StrongLimits strong_limits_for(const StrongGo& go);

// Runs the search for a "go": each completed iteration becomes one "info" line (depth, seldepth, score cp or
// mate, nodes, nps, time, hashfull, pv) given to `info`; `stop`, when set, is asked as the search goes (a UCI
// "stop"). The caller prints "bestmove" from the result.
using StrongInfoLine = void (*)(void* context, const char* line);
using StrongStopAsk = bool (*)(void* context);
StrongResult strong_uci_go(StrongEngine& engine, Game* game, const StrongGo& go, StrongInfoLine info,
                           StrongStopAsk stop, void* context);

#endif
