#ifndef VELA_BOARD_NOTATION_H
#define VELA_BOARD_NOTATION_H

// Move text for people: the short algebraic form (Nf3, exd5, d8Q, exd6ep), the long coordinate form (Ng1-f3,
// e5xd6ep, d7-d8Q), and the parser that reads either of them, or pure coordinates, back into a generated move.
// Neither output form carries a check sign; promotions are written without "=".

#include "board/board.h"

struct MoveList;

// Texts are at most 15 characters; the buffers given must hold 16. Without one the text goes into a static
// buffer that the next call overwrites.
constexpr int MOVE_TEXT_SIZE = 16;

// `list` is the move list of the move's position and decides disambiguation (none: no disambiguation): the
// origin file, else the rank, else both, whichever alone tells the move from the others to its square. Every
// listed move counts, legal or not, so a pinned rival still brings a disambiguation.
char* move_to_san(Move move, const MoveList* list, char* buffer = nullptr);
char* move_to_coord(Move move, char* buffer = nullptr);

// Index of the first listed move with these squares (a promotion's first is the queen), or -1.
int find_move(const MoveList* list, Square from, Square to);

// How move text is read. TYPED is the forgiving rule for what a user types: a pawn move named by its
// destination alone may be a capture (d5 for exd5), and a promotion without its piece is the knight. STANDARD,
// for PGN files, guesses nothing that standard text and the common programs do not write: such a pawn move is
// only the advance on its file, and a promotion without its piece is the queen.
enum class MoveTextRule { TYPED, STANDARD };

// The generated move of the position (the Board and the side to move) that the text names, or 0 (also for no
// Board or text). The forms are tried in a fixed order: coordinates (e2e4, e7e8n), castling (O-O, O-O-O, or
// with zeros, followed by nothing but + # ! ?), piece moves (Nf3, Nbd7, N1xd2, Qa4d4, Ng1-f3), pawn moves
// (e4, exd5, e8=Q, e8Q, e7-e8=Q, d7-d8Q; a promotion without its piece as the rule says). Characters after the
// parts read (+, #, !, ep) are ignored. The move is not tested for leaving the own king attacked. Whatever the
// two writers above give for a move reads back as that move, by either rule.
Move board_parse_move(const Board* board, Side side, const char* text, MoveTextRule rule = MoveTextRule::TYPED);

#endif
