#ifndef VELA_EVAL_BITS_H
#define VELA_EVAL_BITS_H

// Square-set shifts and fills used by the evaluation. North is towards rank 8; east and west shifts drop what
// leaves the board instead of wrapping between the a- and h-files.

#include "board/attacks.h"
#include "board/board.h"

namespace evalbits {

constexpr SquareSet FILE_A = 0x0101010101010101ULL;
constexpr SquareSet FILE_H = FILE_A << 7;
constexpr SquareSet RANK_1 = 0xFFULL;

constexpr SquareSet north(SquareSet x) { return x << 8; }
constexpr SquareSet south(SquareSet x) { return x >> 8; }
constexpr SquareSet east(SquareSet x) { return (x << 1) & ~FILE_A; }
constexpr SquareSet west(SquareSet x) { return (x >> 1) & ~FILE_H; }

// The set with every square north (south) of a member on the same file.
constexpr SquareSet north_fill(SquareSet x) {
    x |= x << 8;
    x |= x << 16;
    return x | x << 32;
}
constexpr SquareSet south_fill(SquareSet x) {
    x |= x >> 8;
    x |= x >> 16;
    return x | x >> 32;
}
constexpr SquareSet file_fill(SquareSet x) { return north_fill(x) | south_fill(x); }

// Ranks lo..hi as rank indexes (0 = rank 1).
constexpr SquareSet ranks(int lo, int hi) {
    SquareSet m = 0;
    for (int r = lo; r <= hi; ++r) m |= RANK_1 << (8 * r);
    return m;
}

// The 8-bit mask of files holding a member.
constexpr unsigned file_bits(SquareSet x) { return unsigned(south_fill(x) & RANK_1); }

static_assert(north_fill(bit(0)) == FILE_A && south_fill(bit(63)) == FILE_H);
static_assert(east(FILE_H) == 0 && west(FILE_A) == 0);
static_assert(ranks(4, 7) == 0xFFFFFFFF00000000ULL);

}  // namespace evalbits

#endif
