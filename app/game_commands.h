#ifndef VELA_APP_GAME_COMMANDS_H
#define VELA_APP_GAME_COMMANDS_H

// The commands that change the shown Game as a whole or by a move, shared by the keys, the clicks, the dialogs,
// the clipboard and the editor: each tells the engine's driver first and keeps the game it replaces.
//
// Playing and browsing are apart: stepping back while the engine plays a side or a clock runs only shows an
// earlier position (the line stays whole, and the driver neither moves nor runs a clock until the end is shown
// again); a move made there starts a new line only when the player says so, after the old one is archived.
// Taking back against the engine removes its reply with the player's move, and it answers the player's next
// move only. At the end of a finished game no move is accepted.

#include <string>

#include "board/board.h"

struct Game;

// "1 ply", "5 plies": a line's length as the messages give it (a move of the record is two plies).
std::string plies_text(int plies);
// Makes `next` the shown Game, frees the old one and gives the record window its plain title back; the old one
// is kept, title and all, when there is no new one.
bool replace_game(Game* next);
// Plays a legal move of the shown position as the player's move (refused at the end of a finished game; from
// an earlier position while the engine plays a side, only after the player agreed to a new line).
void play_board_move(Move move);
// ESC and a closed window: the search ends, the game is kept, and the program ends.
[[noreturn]] void leave_program();

// The keys' commands; true when the windows must be redrawn.
bool command_take_back();  // BACKSPACE
bool command_to_start();   // HOME
bool command_replay();     // TAB
bool command_to_end();     // END
bool command_new_game();   // DELETE
bool command_resign();     // CTRL+R
// A click in the record: the position after half-move `ply`.
bool command_go_to(int ply);

#endif
