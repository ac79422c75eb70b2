#ifndef VELA_EVAL_PAWNS_H
#define VELA_EVAL_PAWNS_H

// Pawn-structure analysis: everything the evaluation knows about pawns, computed once per structure and kept
// in a pawn hash (the Game's).

#include "board/board.h"
#include "eval/tables.h"

// The entry for the Board's pawn structure in the table: returned unchanged on a hit, else the slot is
// overwritten with a fresh analysis. The pointer is valid until the next analysis that maps to the same slot.
const PawnEntry* pawn_analysis(const Board* board, const PawnHashTable* table);

// The analysis itself, without the table (key taken from the Board).
void analyse_pawns(const Board* board, PawnEntry* entry);

// The passed pawns of both colours, computed directly.
SquareSet passed_pawns(const Board* board);

#endif
