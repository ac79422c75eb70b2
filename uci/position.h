#ifndef VELA_UCI_POSITION_H
#define VELA_UCI_POSITION_H

// "position" and "ucinewgame": the line of play that the next "go" searches.
//
// A "position" command is built in the spare line and becomes the current one only when all of it is valid;
// a refused command leaves no position until the next valid one, so that no "go" searches a position the other
// program did not mean.
//
// The line keeps only the history the search can use: the moves since the last capture or pawn move (earlier
// positions can never repeat), at most 100 plies (the fifty-move rule reads no further), and at least 10
// (so that the search knows when the game is past its first moves), or all of it when the game is shorter.
// So a game of any length fits in the Game's board stack.

#include <string>
#include <vector>

struct Session;
struct Game;

void cmd_position(Session* s, const std::vector<std::string>& words);
// A new game: the engine's tables afresh (same Hash size, or the default size when that cannot be had) and the
// initial position. False only when the engine's Game has never been set up and cannot be; a Game that already
// held a game keeps it, tables and all, when no new one can be made.
bool new_game(Session* s);

// The first ply of a line whose history is kept as above.
int first_kept_ply(const Game* line);

#endif
