#ifndef VELA_UCI_POSITION_H
#define VELA_UCI_POSITION_H

// "position" and "ucinewgame": the line of play that the next "go" searches.
//
// A "position" command is built in the spare line and replaces the current one only when all of it is valid,
// so a refused command leaves the last valid position as it was.

#include <string>
#include <vector>

struct Session;

void cmd_position(Session* s, const std::vector<std::string>& words);
// A new game: the engine's tables afresh (same Hash size) and the initial position.
void new_game(Session* s);

#endif
