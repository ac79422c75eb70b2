#ifndef VELA_BOARD_PRINT_H
#define VELA_BOARD_PRINT_H

// Text dumps of square sets and Boards, for debugging.

#include <cstdio>

#include "board/board.h"

void print_set(SquareSet set);
void print_squares(SquareSet set);
void dump_board(FILE* file, const Board* board);
void dump_board(const Board* board);
void print_board(FILE* file, const Board* board);
void print_board(const Board* board);

#endif
