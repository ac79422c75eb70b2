/*
 * Writes square sets and Boards as plain text, to a given stream or to stdout. The grids run from
 * rank 8 down to rank 1 with file a on the left, and rank_bits supplies the rows of digits for
 * both print_set and dump_board. Nothing here changes a Board.
 */
#include "board/print.h"

namespace {

// Adds no separator or line end, so callers can put several sets side by side.
void rank_bits(FILE* f, SquareSet set, int rank) {
    for (int file = 0; file < 8; ++file) std::fputc((set & bit(make_square(file, rank))) ? '1' : '0', f);
}

}  // namespace

void print_set(SquareSet set) {
    std::printf("+--------+\n");
    for (int rank = 7; rank >= 0; --rank) {
        std::printf("|");
        rank_bits(stdout, set, rank);
        std::printf("|\n");
    }
    std::printf("+--------+\n");
}

// Lists from h8 down to a1, the order in which the generator takes squares, and ends without a
// newline.
void print_squares(SquareSet set) {
    for (int s = 63; s >= 0; --s)
        if (set & bit(s)) std::printf("%c%c ", 'a' + file_of(s), '1' + rank_of(s));
}

void dump_board(FILE* f, const Board* b) {
    std::fprintf(f, "White pieces\tBlack pieces\tUnmoved pieces\tFlipped \tRotated+\tRotated-\n");
    for (int rank = 7; rank >= 0; --rank) {
        rank_bits(f, b->by_colour[WHITE], rank);
        std::fputc('\t', f);
        rank_bits(f, b->by_colour[BLACK], rank);
        std::fputc('\t', f);
        rank_bits(f, b->unmoved, rank);
        std::fprintf(f, "\t00000000\t00000000\t00000000\n");
    }
    std::fprintf(f, "\nPawns     Knights   Bishops   Rooks     Queens    Kings\n");
    for (int rank = 7; rank >= 0; --rank) {
        for (int kind = PAWN; kind <= KING; ++kind) {
            rank_bits(f, b->by_kind[kind], rank);
            std::fprintf(f, kind < KING ? "  " : "\n");
        }
    }
}

void dump_board(const Board* b) { dump_board(stdout, b); }

void print_board(FILE* f, const Board* b) {
    // U+2654..U+2659 are the White king, queen, rook, bishop, knight, pawn; U+265A.. the Black ones.
    static constexpr int symbol_by_kind[6] = {5, 4, 3, 2, 1, 0};
    const char* grid = "+--+--+--+--+--+--+--+--+\n";
    std::fputs(grid, f);
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) {
            const Square s = make_square(file, rank);
            if (occupied(b) & bit(s)) {
                const int colour = (b->by_colour[BLACK] & bit(s)) ? BLACK : WHITE;
                // The first two UTF-8 bytes are fixed and the third picks the symbol: a black
                // knight gives 0x94 + 6 + 4 = 0x9E, which is U+265E.
                std::fprintf(f, "|\xe2\x99%c ", 0x94 + 6 * colour + symbol_by_kind[kind_on(b, s)]);
            } else {
                // An even sum of file and rank is a dark square, as on a1, and gets the plus sign
                // when empty.
                std::fputs(((file + rank) & 1) ? "|  " : "|+ ", f);
            }
        }
        std::fputs("|\n", f);
        std::fputs(grid, f);
    }
}

void print_board(const Board* b) { print_board(stdout, b); }
