#ifndef VELA_EVAL_TRACE_H
#define VELA_EVAL_TRACE_H

// A record of the terms one evaluation added, each in centipawns from White's point of view, filled by the
// same code as evaluate() when asked for. Terms that rescale the running score (trading down, the endgame
// rules, winning chances, the fifty-move rule) are recorded as the change they made.

#include "board/board.h"

struct Game;

// The terms in the order the evaluation adds them, each with the name the traces print: one row per term, from
// which the enum and the names are both made.
#define VELA_EVAL_TERMS(TERM)                             \
    TERM(TERM_MATERIAL, "material")                       \
    TERM(TERM_BISHOP_PAIR, "bishop pair")                 \
    TERM(TERM_IMBALANCE, "imbalance")                     \
    TERM(TERM_TRADING_DOWN, "trading down")               \
    TERM(TERM_PAWN_COUNT, "pawn count")                   \
    TERM(TERM_KNIGHT_PAWNS, "knights and pawns")          \
    TERM(TERM_CASTLING, "castling")                       \
    TERM(TERM_PAWN_STRUCTURE, "pawn structure")           \
    TERM(TERM_DOUBLED, "doubled pawns")                   \
    TERM(TERM_PASSER_SCORES, "passed-pawn scores")        \
    TERM(TERM_BLOCKADE_OUTPOSTS, "blockade and outposts") \
    TERM(TERM_ROOKS, "rooks")                             \
    TERM(TERM_KNIGHTS, "knights")                         \
    TERM(TERM_BISHOPS, "bishops")                         \
    TERM(TERM_PASSED_PAWNS, "passed pawns")               \
    TERM(TERM_KING_PLACEMENT, "king placement")           \
    TERM(TERM_KING_DANGER, "king danger")                 \
    TERM(TERM_MOBILITY, "mobility")                       \
    TERM(TERM_ENDGAME, "endgame rules")                   \
    TERM(TERM_WINNING_CHANCES, "winning chances")         \
    TERM(TERM_FIFTY_MOVES, "fifty-move scaling")

enum EvalTerm {
#define VELA_TERM_ID(id, name) id,
    VELA_EVAL_TERMS(VELA_TERM_ID)
#undef VELA_TERM_ID
        EVAL_TERM_COUNT
};

// How the evaluation ended.
enum EvalExit { EXIT_FULL, EXIT_LONE_KING, EXIT_LAZY_1, EXIT_LAZY_2 };

struct EvalTrace {
    int term[EVAL_TERM_COUNT];
    bool reached[EVAL_TERM_COUNT];
    int exit;  // EvalExit
    int phase;
    int danger[2];    // king danger to the White and the Black king, before the sign
    int white_score;  // the running score when the evaluation ended, White's view
    int result;       // what evaluate returned
};

const char* eval_term_name(int term);

// evaluate() with the terms recorded in *trace.
int evaluate_traced(Game* game, Side side, int alpha, int beta, EvalTrace* trace);

#endif
