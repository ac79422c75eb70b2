#ifndef VELA_APP_GAME_TAGS_H
#define VELA_APP_GAME_TAGS_H

// The tags of a game played here: who plays each side, when and at what time control it began, and how it
// ended; and the key of the line they describe. The engine's name and its clock's tag come from the caller,
// so that the engine's driver, which starts games as the player's commands do, can stamp one too.

#include <cstdint>
#include <string>

#include "app/game_end.h"

struct Game;

// The line's first position and its moves to the end: what a declared end and the cached outcome belong to.
uint64_t game_line_key(const Game* game);

// The player's name for the tags: the settings file's, else the login's, else "Player".
std::string player_name();
// White's and Black's names as who plays them now says; `engine_name` for the engine's side.
void name_players(Game* game, const std::string& engine_name);
// At the first move of a game begun here: the names, Date and Time, and TimeControl when `time_control` is
// not empty. From then on the game's tags are this program's own (app.play.own_tags).
void stamp_game_start(Game* game, const std::string& engine_name, const std::string& time_control);

// A game that has just ended: Result and Termination, the way it ended in a comment after the last move, the
// line marked as the one the tags describe. A line read with its own result keeps it.
void record_outcome(Game* game, const GameOutcome& outcome);

#endif
