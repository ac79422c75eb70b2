#ifndef VELA_SEARCH_REPORT_H
#define VELA_SEARCH_REPORT_H

// What the driver reports while it searches, as records, and the Iterations text made of them: the windows'
// Iterations window, `vela-cli search` and the UCI Report option all print format_report's text.

#include <cstddef>
#include <cstdint>

#include "board/board.h"
#include "search/search.h"

struct MoveList;

enum class ReportKind {
    NO_ROOM,      // the line has reached its length limit: no search
    REPEATED,     // the position stands for the third time: no search
    FIFTY_MOVES,  // the fifty-move rule: no search
    TABLE_ENTRY,  // the root's table entry and its score
    FIRST_MOVE,   // the root moves are ordered: the first one, before any iteration
    BEST_CHANGE,  // a root move's score changed the picture during an iteration (mark)
    ITERATION,    // an iteration completed
    MATE_FOUND,   // the iteration's score is a mate, `distance` plies away
    BEST_MOVE,    // the move played, the table's line after it and the statistics
    WILL_REPEAT,  // the move played repeats the position for the third time
    MOVE_PLAYED,  // the move played, its line and the nodes with their rate: a search without the statistics
};

struct SearchReport {
    ReportKind kind;
    int depth = 0;  // as shown: the root move counts
    int score = 0;
    int old_score = 0;           // BEST_CHANGE: the best score before the move
    const char* mark = nullptr;  // BEST_CHANGE: "---" best falls, "!!!" a move rises, "   " another passes
    double seconds = 0;          // since the search started
    uint64_t nodes = 0;          // moves made so far, the helpers' included
    double ebr = 0;              // ITERATION: the effective branching ratio of its time
    int pv_main = 0;             // plies of the root line before quiescence
    int pv_qdepth = 0;           // and in it
    int distance = 0;            // MATE: plies to the mate
    // The line shown: the root line (BEST_CHANGE, ITERATION), the first move (FIRST_MOVE), or the move played
    // followed by the table's line (BEST_MOVE, WILL_REPEAT: the move alone).
    const Move* moves = nullptr;
    int move_count = 0;
    bool from_table = false;               // the root line ends in a table cut-off
    const MoveList* root_moves = nullptr;  // the root's moves, to tell like pieces apart in the first move's text
    int root_ply = 0;                      // the root's ply and colour, for the root line's move numbers
    int root_black = 0;
    int move_number = 0;            // FIRST_MOVE: the number shown before the first move
    bool black_to_move = false;     // FIRST_MOVE
    int64_t elapsed_us = 0;         // BEST_MOVE, MOVE_PLAYED: the search's time (to its last iteration)
    SearchStatistics statistics{};  // BEST_MOVE
};

// The report's lines of the Iterations text, each ended by a line end, into the buffer (cut to its size, and
// always ended by a zero byte); no memory is allocated, so that a search allocates nothing until it ends.
constexpr size_t REPORT_TEXT_SIZE = 4096;
void format_report(const SearchReport& report, char* buffer, size_t size);

#endif
