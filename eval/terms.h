#ifndef VELA_EVAL_TERMS_H
#define VELA_EVAL_TERMS_H

// The evaluation's inner steps: the counts every step shares, passed pawns and the endgame rules.

#include <optional>

#include "board/board.h"
#include "eval/pst.h"
#include "eval/tables.h"

// Counts of one Board, per colour unless said.
struct EvalCounts {
    int pawns[2];
    int pieces[2];  // other than pawns and king
    int minors[2];  // knights plus bishops
    int majors[2];  // rooks plus twice the queens
    int kinds[2];   // piece kinds present, king and pawn included
    int heavy[2];   // rooks and queens
    int phase;      // all minors and majors
    Square king[2];
};
void count_material(const Board* board, EvalCounts* c);

// ---- Passed pawns, White minus Black ----
// The attack sets must be complete.
int passer_term(const Board* board, const PawnEntry* entry, const Square kings[2], Colour to_move,
                const EvalAttacks* a);
// Can the pair (or more) of connected passers in `pawns` of colour `attacker` run home unopposed?
bool unstoppable_pair(const Board* board, SquareSet pawns, Colour to_move, Colour attacker);

// ---- Endgame rules ----
// When one side has only its king: a final score for the colour to move, or none to evaluate normally.
std::optional<int> lone_king_rules(const Board* board, const EvalCounts& c, Colour to_move);
// With one or two pieces in total: the running White score D, scaled or replaced.
int late_endgame_rules(const Board* board, const EvalCounts& c, Colour to_move, int d, const EvalAttacks* a);

#endif
