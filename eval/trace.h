#ifndef VELA_EVAL_TRACE_H
#define VELA_EVAL_TRACE_H

// A record of the terms one evaluation added, each in centipawns from White's point of view, filled by the
// same code as evaluate() when asked for. Terms that rescale the running score (trading down, the endgame
// rules, winning chances, the fifty-move rule) are recorded as the change they made.

#include "board/board.h"

struct Game;

enum EvalTerm {
    TERM_MATERIAL,
    TERM_BISHOP_PAIR,
    TERM_IMBALANCE,
    TERM_TRADING_DOWN,
    TERM_PAWN_COUNT,
    TERM_KNIGHT_PAWNS,
    TERM_CASTLING,
    TERM_PAWN_STRUCTURE,
    TERM_DOUBLED,
    TERM_PASSER_SCORES,
    TERM_BLOCKADE_OUTPOSTS,
    TERM_ROOKS,
    TERM_KNIGHTS,
    TERM_BISHOPS,
    TERM_PASSED_PAWNS,
    TERM_KING_PLACEMENT,
    TERM_KING_DANGER,
    TERM_MOBILITY,
    TERM_ENDGAME,
    TERM_WINNING_CHANCES,
    TERM_FIFTY_MOVES,
    EVAL_TERM_COUNT
};

// How the evaluation ended.
enum EvalExit { EXIT_FULL, EXIT_LONE_KING, EXIT_LAZY_1, EXIT_LAZY_2 };

struct EvalTrace {
    int term[EVAL_TERM_COUNT];
    bool reached[EVAL_TERM_COUNT];
    int exit;            // EvalExit
    int phase;
    int danger[2];       // king danger to the White and the Black king, before the sign
    int white_score;     // the running score when the evaluation ended, White's view
    int result;          // what evaluate returned
};

const char* eval_term_name(int term);

// evaluate() with the terms recorded in *trace.
int evaluate_traced(Game* game, Side side, int alpha, int beta, EvalTrace* trace);

#endif
