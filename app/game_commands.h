#ifndef VELA_APP_GAME_COMMANDS_H
#define VELA_APP_GAME_COMMANDS_H

// The commands that change the shown Game as a whole or by a move, shared by the keys, the clicks, the dialogs,
// the clipboard and the editor: each tells the engine's driver first and keeps the game it replaces.

#include "board/board.h"

struct Game;

// Makes `next` the shown Game, frees the old one and gives the record window its plain title back; the old one
// is kept, title and all, when there is no new one.
bool replace_game(Game* next);
// Plays a legal move of the shown position as the player's move.
void play_board_move(Move move);
// ESC and a closed window: the search ends, the game is kept, and the program ends.
[[noreturn]] void leave_program();

#endif
