#ifndef VELA_FORMATS_FEN_H
#define VELA_FORMATS_FEN_H

// FEN and EPD position text: reading into a Game, writing the current position.
//
// The reader takes the four fields that FEN and EPD share, each separated by white space: a placement of eight
// ranks of eight squares each, the side to move ("w" or "b"), the castling rights ("-" or some of "KQkq") and
// the en-passant square ("-" or a square); text that is not one of these is refused with its reason. The two
// clock fields of FEN are optional. A castling right is kept only while its king and rook stand at home, and
// an en-passant square only when a pawn can just have advanced two squares past it. A half-move clock above
// 255 reads as 255. The full-move number becomes the Game's first_move_number: a missing one, or one that is
// not a positive number (0, "-3", "x"), reads as 1, and one above 999,999,999 as 999,999,999. An EPD record
// has no clock fields: an operation where the clock would stand reads as clock 0 and move 1.
//
// A position is refused when the engine cannot play it (not exactly one king of each colour, a pawn on the
// first or last rank, the side not to move in check) and when no game can reach it by its piece counts: more
// than 16 men or 8 pawns of one colour, or more promoted pieces (queens beyond one; rooks, bishops or knights
// beyond two) than that colour's missing pawns.

#include "board/board.h"

struct Game;

// Sets up the Game from the text. On refusal (or a missing text) the Game is unchanged, false is returned
// and *reason, when given, names the problem.
bool load_position(Game* game, const char* text, const char** reason = nullptr);
// A new Game at the position, or none when it cannot be played.
Game* load_position_text(const char* text, const char** reason = nullptr);
// Record `index` (0-based line) of a position file into a new Game; the last line when the file is shorter.
Game* read_position_file(const char* path, int index, const char** reason = nullptr);

// Why a Board cannot be played with `side` (0 or 128) to move, or none when it can.
const char* position_problem(const Board* board, Side side);

// The FEN of the current position, all six fields, the full-move number counted on from first_move_number,
// and a line break, into a buffer of at least 128 characters or, when none
// is given, a static 4,096-character buffer that the next call overwrites.
char* position_text(const Game* game, char* buffer = nullptr);
// Writes the position as a one-record EPD file, whole or not at all: a temporary file beside it is renamed
// over whatever the path named. False when the file cannot be written.
bool write_position_file(const Game* game, const char* path);

#endif
