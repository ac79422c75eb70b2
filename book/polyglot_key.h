#ifndef VELA_BOOK_POLYGLOT_KEY_H
#define VELA_BOOK_POLYGLOT_KEY_H

// The position key of Polyglot opening books. Books made by other programs are looked up with it, so it follows
// the published format to the bit and shares nothing with the engine's own Zobrist keys.

#include <array>
#include <cstdint>

#include "board/board.h"

constexpr int POLYGLOT_RANDOM_COUNT = 781;
constexpr int POLYGLOT_CASTLE = 768;      // White short, White long, Black short, Black long
constexpr int POLYGLOT_EN_PASSANT = 772;  // + file
constexpr int POLYGLOT_TURN = 780;        // White to move

extern const std::array<uint64_t, POLYGLOT_RANDOM_COUNT> polyglot_random64;

// The key of the Board with `side` (0 White, 128 Black) to move. A castling right counts when that king and
// that rook stand on their home squares and both are in `unmoved`, as the FEN writer shows rights; the
// en-passant file counts only when a pawn of the side to move stands beside the pawn that has just advanced
// two squares, whatever the Board's ep_square says.
uint64_t polyglot_key(const Board* board, Side side);

#endif
