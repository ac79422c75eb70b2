#ifndef VELA_FORMATS_PGN_WRITE_H
#define VELA_FORMATS_PGN_WRITE_H

// PGN export of the Game's line from its first Board to the current one, in the standard form other programs
// read: the Seven Tag Roster ("?" for what is unknown), SetUp and FEN when the line does not start from the
// initial position, standard algebraic moves (disambiguated among legal moves only, "=Q", "+" and "#"), the
// result, and lines shorter than 80 characters.
//
// The Game is walked back and forth to reach each position; it is left exactly as it was found.

#include <string>

#include "board/board.h"

struct Game;

// "1-0", "0-1" or "1/2-1/2" when the side to move is checkmated or stalemated, else "*".
const char* pgn_result(Game* game);
// The standard algebraic text of a legal move of the Game's current position.
std::string pgn_move_text(Game* game, Move move);
std::string pgn_text(Game* game);
// False when the file cannot be written.
bool write_pgn_file(Game* game, const char* path);

#endif
