#ifndef VELA_SEARCH_SEARCH_CALL_H
#define VELA_SEARCH_SEARCH_CALL_H

// The search as one call: a Game at the position to search, the limits of the search, and a listener that hears
// its reports while it runs; the result says what it played and found.
//
// run_search searches the Game's current position and plays the move it chooses on the Game (after it the move
// is move_history[ply - 1]). It refuses a threefold repetition, the fifty-move rule, and a line already at
// GAME_PLY_LIMIT (the search needs the Boards above the current one), and a position without a legal move; then
// nothing is played. Everything the search keeps while it runs belongs to the call (its workers), so searches
// on different Games may run on different threads at once; a Game is searched by one call at a time.
//
// The listener hears, on the searching thread: a poll every POLL_INTERVAL nodes (search.h) that may end the
// search; each completed iteration as figures; every report as a record (report.h), which the listener formats
// as the Iterations text and hands to text() unless it overrides report(). Nothing is allocated from the start
// of a search until its last report: the result is made after it.

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "game/game.h"
#include "search/search.h"

struct SearchReport;
class StrongEngine;

// The searches a caller chooses from by name. CLASSIC is the one the windows use and the bench signature
// measures; STRONG (search/strong/) is a selective search on an evaluation of its own, for the UCI front end
// and whoever asks for it. STRONG searches one line at full strength on one thread: limits that ask for a
// strength level, more than one line or a list of root moves are searched by CLASSIC.
enum class SearchStyle { CLASSIC, STRONG };

constexpr int MAX_ROOT_LINES = 16;
constexpr int MAX_SEARCH_DEPTH = 60;

struct SearchLimits {
    // Per move; 0: none. The search stops once it is spent, and starts no iteration once the soft limit is, or
    // without one once half of time_ms is.
    int time_ms = 0;
    int soft_ms = 0;  // 0: none; with one, time_ms should be set too
    // The soft limit stretches while the best move changes or the score falls, and shrinks while one move takes
    // nearly all the nodes (time_manager.h); never past time_ms.
    bool soft_adapts = false;
    // Iterations: the search ends once the depth it reports (the root move counted) reaches this.
    int depth = MAX_SEARCH_DEPTH;
    uint64_t nodes = 0;  // moves the search may make; 0: none (see SearchWorker::node_limit)
    // The root moves to choose from; empty: every legal move. Moves that are not legal here are never played.
    std::vector<Move> root_moves;
    // Best lines to find (1 to MAX_ROOT_LINES). With more than one, every root move that may be among the best
    // is searched with an open window so that its score is exact; with one the search is the plain one.
    int lines = 1;
    // A strength level (strength.h) by rating; 0: full strength.
    int strength_elo = 0;
    int threads = 1;  // search threads, the main one included (threads.h)
    SearchStyle style = SearchStyle::CLASSIC;
    // STRONG only. No iteration starts once this much is spent (0: time_ms, all of which is then used);
    // time_ms is the hard limit.
    int soft_time_ms = 0;
    // STRONG only: the engine whose table and histories carry over between the moves of a game, kept by the
    // caller; none: a fresh engine for this search alone.
    StrongEngine* strong_engine = nullptr;
};

// One of the best lines of a completed iteration.
struct RootLine {
    int score;
    int pv_length;
    int from_table;  // the line ends in a table cut-off
    Move pv[PV_LEVELS];
};

// What a completed iteration found, as the search has it: valid during the listener's call only.
struct IterationReport {
    int depth;              // whole plies given to the root's children (the report line shows depth + 1)
    int seldepth;           // deepest PV level a node reached so far in this search
    int score;              // centipawns for the side to move at the root
    uint64_t nodes;         // moves made so far, the helpers' included
    uint64_t helper_nodes;  // the helpers' part of it, as each last published it
    int time_ms;            // since the search started
    int pv_length;
    const Move* pv;  // the root line
    int from_table;  // the root line ends in a table cut-off
    // The best lines, best first (line 0 is the root line above); one unless the limits ask for more, and
    // never more than the root has moves.
    int line_count;
    const RootLine* lines;
};

// A line of a completed iteration in a form that outlives the search.
struct SearchLine {
    int depth = 0;  // as reported: the root move counts; 0 while no iteration has completed
    int seldepth = 0;
    int score = 0;
    std::vector<Move> pv;
    bool from_table = false;  // the line ends in a table cut-off
};
// The iteration's best lines, best first.
std::vector<SearchLine> iteration_lines(const IterationReport& report);

class SearchListener {
public:
    virtual ~SearchListener() = default;
    // True ends the search as at a stop request; the clock is looked at after it when the search is timed.
    virtual bool stop_now(Game* game);
    virtual void iteration(const IterationReport& report);
    // Before each root move of an iteration: its place in the iteration's order (from 1) and the depth the
    // iteration reports.
    virtual void root_move(Move move, int number, int depth);
    // At every poll, before stop_now: the moves the search has made so far, the helpers' included.
    virtual void searched(uint64_t nodes);
    // By default: the report's Iterations text (format_report) to text().
    virtual void report(const SearchReport& report);
    virtual void text(const char* text);
};

struct SearchResult {
    bool played = false;  // a move was played on the Game
    Move move = NULL_MOVE;
    Move ponder = NULL_MOVE;  // the reply the played line expects, when it has one
    int score = 0;            // of the played line, for the side to move at the root
    int depth = 0;            // of the last completed iteration as reported; 0 when none completed
    int seldepth = 0;
    std::vector<SearchLine> lines;  // of the last completed iteration, best first
    int line_played = 0;            // the line whose first move was played (a strength level may choose)
    SearchStatistics statistics;    // the whole search's, the helpers' included
    int time_ms = 0;
};

SearchResult run_search(Game* game, const SearchLimits& limits, SearchListener* listener);

// Brings the pages of the Game's tables (the transposition table, the pawn hash, the piece-square caches) into
// memory without changing what they hold, so that the first search of a process does not spend its first
// milliseconds on the system mapping them. Not while a search runs on the Game.
void touch_search_tables(Game* game);

#endif
