#ifndef VELA_APP_GAME_ARCHIVE_H
#define VELA_APP_GAME_ARCHIVE_H

// Games are never lost: every game with a move goes to the archive (games.pgn in the user's data folder) when
// another game replaces it and when the program ends, and the game being played is rewritten to current.pgn
// after every change. A game read from a file and left as it was read is kept by that file already and goes
// to neither. A folder that cannot be written never stops the program: the Iterations window says once that
// the games are not being kept.

#include <string>

struct Game;

// At start-up: finds the folder and keeps the game a run that ended abnormally left in current.pgn.
void archive_start();
// Before `game` is replaced (DELETE, a loaded or pasted game, the editor).
void archive_game(Game* game);
// When the program ends: the game is kept and current.pgn removed.
void archive_at_exit(Game* game);
// After every change: current.pgn holds the game's whole line.
void keep_current_game(Game* game);
// A game just read from a file: kept again only when its line changes.
void archive_note_loaded(const Game* game);
// R: true with the archive's path when it holds games; else it says why there are none.
bool archive_has_games(std::string* path);

#endif
