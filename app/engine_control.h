#ifndef VELA_APP_ENGINE_CONTROL_H
#define VELA_APP_ENGINE_CONTROL_H

// One search at a time on an engine thread, beside the event loop. No display is needed here.
//
// The search works on the engine's own copy of the shown Game: the moves up to the shown ply and every table
// the search keeps between calls. The big tables (transposition table, pawn hash, piece-square caches) are
// lent to the copy rather than copied; while they are lent the shown Game holds small display caches instead,
// filled for the shown position before the thread starts, and no transposition table. So the event-loop thread
// may read and draw the shown Game at any time (the evaluation's scratch sets are per thread, and the display
// caches are the shown Game's own), but must not change it before the search is collected.
//
// When a search that is to be played is collected, the shown Game takes the copy's tables and the move the
// driver played, and is then exactly what the search would have left on it had it run there.
//
// The search's report text is queued report by report, and the wake function is called (on the engine thread)
// whenever the queue has something new or the search has ended.

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

struct Game;

struct EngineJob {
    int time_ms;     // per move; 0 for none (until stopped)
    uint64_t nodes;  // node limit (search_call.h); 0 for none
    int max_depth;
    // A strength level by rating (search/strength.h): its node limit and, at the weakest levels, its choice
    // among the best lines. 0: full strength.
    int elo = 0;
    int threads = 1;  // search threads, the main one included
    int lines = 0;    // best lines to find (analysis shows up to three); 0: one
    // With a clock: no iteration starts past soft_ms, stretched or shrunk by the search when soft_adapts
    // (search_call.h); 0: none, no iteration past half of time_ms.
    int soft_ms = 0;
    bool soft_adapts = false;
    // The strongest level: the Strong search style (search/strong/), one line at full strength, on job.threads,
    // with the engine kept across searches (its table and histories carry over; engine_new_game forgets them).
    // time_ms is its hard limit and soft_ms the time after which it starts no iteration; elo and lines are not
    // for it. Its iterations are told as the classic search's are, and the move it plays.
    bool strongest = false;
};

struct EngineOutcome {
    bool played;  // the driver played a move on the copy (and, when asked, on the shown Game)
    Move move;    // that move, else NULL_MOVE
};

// Called on the engine thread; must not block. Set before the first search.
void engine_set_wake(void (*wake)());

// Starts a search of the shown position. Refused (false) while another one runs or when memory is short.
bool engine_start(Game* shown, const EngineJob& job);
// A search was started and is not collected yet.
bool engine_running();
// The search has returned: collecting will not wait.
bool engine_finished();
// Asks the search to end at its next poll and returns at once. With drop_output, nothing it prints from now on
// is queued (a search ended for a change of the game announces no move).
void engine_request_stop(bool drop_output);
// Waits for the search to end and gives the shown Game its tables back; with play, also the move and the
// search's tables. Nothing when no search is running.
EngineOutcome engine_collect(Game* shown, bool play);

// One of the best lines of the last completed iteration of any search, and the position it was searched in.
struct EngineLine {
    int depth;
    int score;  // centipawns for the side to move there
    uint64_t key;
    int side;
    std::vector<Move> pv;
};
// The last completed iteration's lines, best first; none before the first of a search.
void engine_lines(std::vector<EngineLine>* out);

// Moves the texts printed so far into `texts`, oldest first.
void engine_take_texts(std::vector<std::string>* texts);
// The first move of the last completed iteration's line, NULL_MOVE before the first.
Move engine_best_so_far();
// The score of the last completed iteration of any search, with the position searched (its Board key and side
// to move); false before the first.
struct EngineScore {
    int score;  // centipawns for the side to move there
    uint64_t key;
    int side;
};
bool engine_last_score(EngineScore* out);
// A new game: the last score (its positions were not searched yet) and what the strongest level's engine
// learned are forgotten. Not during a search.
void engine_new_game();
// The shown position's evaluation for its side to move, as computed when the search started.
int engine_shown_score();

// Frees the copy, the display caches and the strongest level's engine; the next search makes them again.
void engine_release();

#endif
