#ifndef VELA_UCI_SESSION_H
#define VELA_UCI_SESSION_H

// Vela as a UCI engine: the protocol that chess programs and match tools speak on standard input and output.
//
// Standard output carries only protocol lines (output.h); standard input is read into our own buffer
// (input.h), both between searches and from the search's poll, so that "isready", "stop" and "quit" are
// answered while a search runs.
//
// Commands take effect in the order they come. Lines that arrive during a search wait in a queue, and a "stop"
// or "ponderhit" belongs to the search it follows: the running one while no "go" waits in the queue, else the
// search of the last waiting "go" (it waits in the queue behind that "go"). "isready" is answered as it
// arrives. "quit" and the end of input end the session after the commands before them: the running search and
// every waiting one stop at once (each still answers its "bestmove"), and nothing after "quit" is read.
//
// What a session answers beyond the plain protocol:
// - every "go" gets exactly one "bestmove", a legal move of the position ("0000" only when there is none, or no
//   position); a position that the driver declares drawn by rule is searched on its own, since the other
//   program wants a move; the last info line before it always has a score;
// - "go" limits: movetime less the Move Overhead option, the clock fields through plan_clock_move (a soft and a
//   hard limit), depth as the driver's reported depth, nodes as moves made; with no limit at all the search gets the
//   windows' 5000 ms; "infinite" and "ponder" wait for "stop" (or "ponderhit") and skip the book;
// - a "position" command that is not valid as a whole is refused with an "info string" and leaves no position
//   until the next valid one; anything else not understood gets an "info string" with the reason;
// - nothing is written on standard error unless the Report option asks for the search's report text.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "search/strong/strong_search.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/output.h"

struct Game;
struct OpeningBook;

// Runs one session until "quit" or the end of input; returns the exit status: 0, or 1 when the engine's Game
// cannot be allocated (said on standard error, the one thing a session writes there without Report).
int uci_session();

// ---- The state of the one session ----

constexpr int UCI_MAX_DEPTH = 60;

struct Limits {
    bool use_clock = false;  // the poll ends the search at the Game's time_limit
    bool infinite = false;   // "bestmove" waits for "stop" even when the search ends by itself
    uint64_t nodes = 0;      // 0: no node limit
    int depth = UCI_MAX_DEPTH;
    // The time "go ponder" gave, for the search that "ponderhit" makes of it; 0: none. soft_ms: its soft limit.
    int move_ms = 0;
    int soft_ms = 0;
    bool strong = false;  // the Strong style searches (its own table is the one whose use is reported)
};

struct Session {
    Game* game = nullptr;       // the engine's Game: the search runs on it
    Game* line = nullptr;       // the current position, without tables
    Game* spare = nullptr;      // where a "position" command is built
    Game* scratch = nullptr;    // for following lines from the table
    bool have_position = true;  // false after a refused "position"
    Options options;
    OpeningBook* book = nullptr;
    bool book_tried = false;  // opening was tried for the current file
    Input input;
    std::deque<std::string> queued;  // lines that arrived during a search, handled after it
    // The queued lines before the first queued "go" have been looked at for the running search; no "stop" or
    // "ponderhit" is among them.
    size_t examined = 0;
    bool stop_requested = false;  // for the running search
    bool quit_requested = false;  // "quit" or the end of input: every search still to come stops at once
    bool pondering = false;       // a "go ponder" search that has not had its "ponderhit"
    bool ponderhit = false;       // "ponderhit" arrived and is still to be acted on
    Limits limits;
    std::vector<Iteration> last;  // the lines of the last completed iteration, best first
    // The Strong style's table and histories, made at its first search with the Hash option's size, emptied
    // by "ucinewgame" and made anew by a change of the table.
    std::unique_ptr<StrongEngine> strong;
};

// Handles the lines that have arrived during a search: "isready" at once, "stop", "ponderhit" and "quit" as
// requests to the running search when no "go" waits before them, anything else kept for after it.
void watch_input(Session* s);

#endif
