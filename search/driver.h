#ifndef VELA_SEARCH_DRIVER_H
#define VELA_SEARCH_DRIVER_H

// The search driver: iterative deepening over the root moves, the report lines through the Game's output, and
// the move it plays on the Game.
//
// Set the time limit first (set_time_limit); a Game without a poll searches to max_depth. With more than one
// search thread (threads.h) the helpers run from the start of root_search to its end. The driver refuses a
// threefold repetition, the fifty-move rule, and a line already at GAME_PLY_LIMIT (the search needs the Boards
// above the current one); then it returns 0 without playing. After 1 the move played is
// move_history[ply - 1].

#include <cstdint>

#include "board/board.h"
#include "board/movegen.h"
#include "game/game.h"

int start_search(Game* game, int max_depth);
int root_search(Game* game, int max_depth);

// A helper thread's search (threads.h) of its Game's position: the iterations of root_search from first_depth
// on, without a report, a move played or the clock, until max_depth or its poll says stop. Its random root
// order for the first moves of a game comes from the seed, not from random_next.
void helper_search(Game* game, int first_depth, int max_depth, uint32_t seed);

// ---- What a front end asks of the root ----
// The root can be limited to some of its moves (UCI "searchmoves"), and it can find the best few lines instead
// of one (UCI "MultiPV"). With more than one line, every root move that may be among the best is searched with
// an open window so that its score is exact; with one line the search is the plain one. Both stay as set until
// changed: the default is every move and one line.
constexpr int MAX_ROOT_LINES = 16;
struct RootChoice {
    int only_count;  // 0: every legal move
    Move only[MAX_MOVES];
    int lines;  // best lines wanted, 1 to MAX_ROOT_LINES (0 counts as 1)
};
extern RootChoice root_choice;

// One of the best lines of a completed iteration.
struct RootLine {
    int score;
    int pv_length;
    int from_table;  // the line ends in a table cut-off
    Move pv[PV_LEVELS];
};

// What a completed iteration found, for a front end that shows it in its own form.
struct IterationReport {
    int depth;        // whole plies given to the root's children (the report line shows depth + 1)
    int seldepth;     // deepest PV level a node reached so far in this search
    int score;        // centipawns for the side to move at the root
    uint32_t nodes;   // move_count so far
    int time_ms;      // since the search started
    int pv_length;
    const Move* pv;   // the root line, valid until the search goes on
    int from_table;   // the root line ends in a table cut-off
    // The best lines, best first (line 0 is the root line above); one unless root_choice asks for more, and
    // never more than the root has moves. Valid until the search goes on.
    int line_count;
    const RootLine* lines;
};

// Called after every completed iteration when set; nothing else changes the driver's printed text.
using IterationHook = void (*)(Game* game, const IterationReport* report);
extern IterationHook iteration_hook;
// The figures of the last completed iteration of the last search (depth 0 before any).
extern IterationReport last_iteration;

#endif
