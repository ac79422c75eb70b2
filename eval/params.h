#ifndef VELA_EVAL_PARAMS_H
#define VELA_EVAL_PARAMS_H

// The evaluation's weights and the tables eval_init derives from them. Read-only after start-up.

#include <cstdint>

struct EvalParams {
    int32_t queen_value, rook_value, bishop_value, knight_value, pawn_value;
    int32_t bishop_pair;
    int32_t knight_pawn_factor;
    int32_t minor_up, major_up, minors_for_major, exchange;
    int32_t margin_1500, margin_900, margin_500, margin_300, margin_zero;
};
inline constexpr EvalParams eval_params = {975, 550, 325, 325, 100, 50, 4, 90, 100, 50, 50, 1500, 900, 500, 300, 0};

constexpr int PASSER_CURVE_SIZE = 17;
constexpr int KING_DANGER_CURVE_SIZE = 65;
constexpr int KING_DANGER_WEIGHT_SIZE = 24;

extern int32_t passer_curve[PASSER_CURVE_SIZE];          // by passed-pawn quality 0..16
extern int32_t king_danger_curve[KING_DANGER_CURVE_SIZE];  // by danger units 0..64
extern int32_t king_danger_weight[KING_DANGER_WEIGHT_SIZE];  // by phase 0..23
// [majors difference + 4][minors difference + 4], White's view; majors = rooks + 2 * queens.
extern int8_t imbalance[9][9];

#endif
