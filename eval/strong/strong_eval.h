#ifndef VELA_EVAL_STRONG_STRONG_EVAL_H
#define VELA_EVAL_STRONG_STRONG_EVAL_H

// The evaluation of the Strong search style: a tapered score (middle game and endgame weights blended by the
// material left) of the Board alone, for the side to move. Every term is a weight times a count, so the same
// function, given a trace, reports how often each weight was used: the Texel tuner (tools/strong_tune.cpp)
// fits the weights from those counts without evaluating again.
//
// Orientation: tables are written for White with a1 = 0; a Black piece on square s reads entry s ^ 56. The
// score is symmetric: a position and its colour flip with the other side to move score the same.

#include <array>
#include <cstdint>

#include "board/board.h"

// Where each group of weights starts in the flat list; a group holds one weight per case (a rank, a count,
// a kind). Each weight is a pair: the middle-game value at 2 * i, the endgame value at 2 * i + 1.
namespace strong_terms {
constexpr int MATERIAL = 0;                           // by kind, pawn to queen (the king's entry is unused)
constexpr int PST = MATERIAL + 6;                     // 64 per kind
constexpr int MOBILITY_KNIGHT = PST + 6 * 64;         // by squares reached, 0 to 8
constexpr int MOBILITY_BISHOP = MOBILITY_KNIGHT + 9;  // 0 to 13
constexpr int MOBILITY_ROOK = MOBILITY_BISHOP + 14;   // 0 to 14
constexpr int MOBILITY_QUEEN = MOBILITY_ROOK + 15;    // 0 to 27
constexpr int DOUBLED = MOBILITY_QUEEN + 28;
constexpr int ISOLATED = DOUBLED + 1;
constexpr int BACKWARD = ISOLATED + 1;
constexpr int SUPPORTED = BACKWARD + 1;
constexpr int PHALANX = SUPPORTED + 1;
constexpr int PASSED = PHALANX + 1;                  // by relative rank
constexpr int PASSED_FREE = PASSED + 8;              // the path to the last rank is empty, by relative rank
constexpr int PASSED_BLOCKED = PASSED_FREE + 8;      // an enemy piece stands in front, by relative rank
constexpr int PASSED_OWN_KING = PASSED_BLOCKED + 8;  // king distance to the stop square, times rank weight
constexpr int PASSED_ENEMY_KING = PASSED_OWN_KING + 1;
constexpr int KING_ATTACK = PASSED_ENEMY_KING + 1;  // zone squares attacked, by attacking kind (N, B, R, Q)
constexpr int KING_ATTACKERS = KING_ATTACK + 4;     // by number of attacking pieces, 0 to 7
constexpr int SAFE_CHECK = KING_ATTACKERS + 8;      // by checking kind (N, B, R, Q)
constexpr int SHIELD_NEAR = SAFE_CHECK + 4;         // own pawn one rank in front of the king
constexpr int SHIELD_FAR = SHIELD_NEAR + 1;         // two ranks in front
constexpr int SHIELD_MISSING = SHIELD_FAR + 1;      // a file beside the king without either
constexpr int THREAT_BY_PAWN = SHIELD_MISSING + 1;  // by kind attacked
constexpr int THREAT_BY_MINOR = THREAT_BY_PAWN + 6;
constexpr int THREAT_BY_ROOK = THREAT_BY_MINOR + 6;
constexpr int HANGING = THREAT_BY_ROOK + 6;  // attacked and not defended, by kind
constexpr int ROOK_OPEN = HANGING + 6;
constexpr int ROOK_SEMI_OPEN = ROOK_OPEN + 1;
constexpr int BISHOP_PAIR = ROOK_SEMI_OPEN + 1;
constexpr int KNIGHT_OUTPOST = BISHOP_PAIR + 1;
constexpr int TEMPO = KNIGHT_OUTPOST + 1;
constexpr int COUNT = TEMPO + 1;
}  // namespace strong_terms

struct StrongWeights {
    std::array<int16_t, 2 * strong_terms::COUNT> v;
    int mg(int i) const { return v[2 * i]; }
    int eg(int i) const { return v[2 * i + 1]; }
};

// The weights the search uses: the tuned ones when the tuner has written them, else those made by hand.
const StrongWeights& strong_default_weights();
// The weights made by hand, the tuner's start when asked to begin again.
const StrongWeights& strong_hand_weights();

// What the score was made of: for each weight, its count for White less its count for Black; the phase
// (0 = bare kings and pawns, 24 = every piece) and the endgame scale (out of 64).
struct StrongTrace {
    std::array<int16_t, strong_terms::COUNT> count;
    int phase;
    int scale;
};

// The score in centipawns for `side_to_move`. The trace, when given, is filled (all of it).
int strong_evaluate(const Board& board, Colour side_to_move, const StrongWeights& weights = strong_default_weights(),
                    StrongTrace* trace = nullptr);

// The score from White's view that a trace and weights (mg, eg pairs as in StrongWeights) give: what
// strong_evaluate computes before its rounding and the side to move's sign. The tuner's model.
double strong_traced_score(const StrongTrace& trace, const double* weights);

#endif
