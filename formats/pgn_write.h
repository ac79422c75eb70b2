#ifndef VELA_FORMATS_PGN_WRITE_H
#define VELA_FORMATS_PGN_WRITE_H

// PGN export of the Game's whole line, from its first Board to the end of the line (length), whatever position
// is shown, in the standard form other programs read: the Seven Tag Roster from the Game's tags ("?" for what
// is unknown, today's date for a game not read with tags), SetUp and FEN when the line does not start from the
// initial position, the Game's other tags in their order (a Chess960 game, one with the tag Variant "Chess960"
// or whose first Board has rights only Chess960 has, gets that tag after Result, and always SetUp and FEN), standard
// algebraic moves (disambiguated among legal moves only, "=Q", "+" and "#"), the result, and lines shorter than 80
// characters. The result is the Result tag while the line is the one read with it; otherwise 1-0, 0-1 or 1/2-1/2 for
// mate and stalemate at the end of the line, else "*"; a Termination tag is written only while the Result tag holds. A
// line read only in part (formats/pgn.h, PGN_STOP_TAG) is written, while it is the one read, with a comment at its end
// on where the reading stopped, and "*". The Game's notes (game/move_tree.h) are written with it in the standard's
// export form: comments in braces (one holding "}" as a ";" comment), NAGs as $n, variations in parentheses after the
// move they replace, each move of White with its number and a move of Black with "N..." at the start of a line
// of play and after a comment or a variation.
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
// The Game's whole tree, one item a line, fields separated by tabs, in the order of the move text:
//   move    PATH  NUMBER  SAN       NUMBER is "12." or "12..."
//   comment PATH  before|after  TEXT
//   nag     PATH  before|after  $N
//   stop    PATH  REASON            why a variation read from a file ends early
// PATH is "K" for the main line's K-th move (from 1), "K.V.J" for move J of its V-th variation, and so on
// deeper; "0" holds the notes before the first move, and a stop's PATH names its variation ("K.V").
std::string pgn_tree_text(Game* game);
// Today's date as a PGN Date tag writes it: "YYYY.MM.DD".
std::string pgn_today();
// False when the file cannot be written. The file is written whole or not at all.
bool write_pgn_file(Game* game, const char* path);

#endif
