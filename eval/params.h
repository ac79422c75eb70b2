#ifndef VELA_EVAL_PARAMS_H
#define VELA_EVAL_PARAMS_H

// The evaluation's weights and the tables derived from them: the imbalance table at compile time, the three
// curves (which need the exponential function) by eval_init at start-up. All of them are read-only.

#include <array>
#include <cstdint>

#include "board/board.h"

struct EvalParams {
    int32_t queen_value, rook_value, bishop_value, knight_value, pawn_value;
    int32_t bishop_pair;
    int32_t knight_pawn_factor;
    int32_t minor_up, major_up, minors_for_major, exchange;
};
inline constexpr EvalParams eval_params = {piece_value[QUEEN],
                                           piece_value[ROOK],
                                           piece_value[BISHOP],
                                           piece_value[KNIGHT],
                                           piece_value[PAWN],
                                           50,
                                           4,
                                           90,
                                           100,
                                           50,
                                           50};
static_assert(eval_params.queen_value == 975 && eval_params.pawn_value == 100 && eval_params.exchange == 50);

constexpr int PASSER_CURVE_SIZE = 17;
constexpr int KING_DANGER_CURVE_SIZE = 65;
constexpr int KING_DANGER_WEIGHT_SIZE = 24;

namespace params_detail {

// Written only by eval_init; everyone else reads them through the const names below.
inline int32_t passer_curve[PASSER_CURVE_SIZE];
inline int32_t king_danger_curve[KING_DANGER_CURVE_SIZE];
inline int32_t king_danger_weight[KING_DANGER_WEIGHT_SIZE];

using Imbalance = std::array<std::array<int8_t, 9>, 9>;

// The saturated corners and the equal-material cell, then the cells that depend on the parameters.
constexpr Imbalance make_imbalance(const EvalParams& p) {
    Imbalance m = {{
        {-126, -126, -126, -126, -126, -126, -126, -126, 0},
        {-126, -126, -126, -126, -126, -126, -126, 0, 0},
        {-126, -126, -126, -126, -126, -126, 0, 0, 0},
        {-126, -126, -126, -126, 0, 0, 0, 0, 126},
        {-126, -126, -126, 0, 0, 0, 126, 126, 126},
        {-126, 0, 0, 0, 0, 126, 126, 126, 126},
        {0, 0, 0, 126, 126, 126, 126, 126, 126},
        {0, 0, 126, 126, 126, 126, 126, 126, 126},
        {0, 126, 126, 126, 126, 126, 126, 126, 126},
    }};
    auto set = [&m](int majors, int minors, int value) { m[majors + 4][minors + 4] = int8_t(value); };
    for (int k = 1; k <= 4; ++k) {
        set(k, -k, p.exchange);
        set(-k, k, -p.exchange);
    }
    for (int k = 1; k <= 3; ++k) {
        set(-k, k + 1, p.minors_for_major);
        set(k, -k - 1, -p.minors_for_major);
    }
    for (int k = 1; k <= 2; ++k) {
        set(-k, k + 2, 2 * p.minors_for_major);
        set(k, -k - 2, -2 * p.minors_for_major);
    }
    set(1, 0, p.major_up);
    set(-1, 0, -p.major_up);
    set(0, 1, p.minor_up);
    set(0, -1, -p.minor_up);
    return m;
}

}  // namespace params_detail

inline constexpr const int32_t (&passer_curve)[PASSER_CURVE_SIZE] = params_detail::passer_curve;  // by quality 0..16
inline constexpr const int32_t (&king_danger_curve)[KING_DANGER_CURVE_SIZE] =
    params_detail::king_danger_curve;  // by danger units 0..64
inline constexpr const int32_t (&king_danger_weight)[KING_DANGER_WEIGHT_SIZE] =
    params_detail::king_danger_weight;  // by phase 0..23

// [majors difference + 4][minors difference + 4], White's view; majors = rooks + 2 * queens.
inline constexpr params_detail::Imbalance imbalance = params_detail::make_imbalance(eval_params);
static_assert(imbalance[4][4] == 0 && imbalance[0][0] == -126 && imbalance[8][8] == 126);
static_assert(imbalance[5][4] == 100 && imbalance[3][6] == 50 && imbalance[3][7] == 100 && imbalance[0][8] == -50);

#endif
