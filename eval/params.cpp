/*
 * Fills the three curve tables at run time; until eval_init has run they read as zero, so it must
 * come before the first evaluation.
 */
#include "eval/params.h"

#include <cassert>
#include <cmath>

#include "board/board.h"
#include "eval/eval.h"

void eval_init() {
    namespace t = params_detail;

    t::passer_curve[0] = 0;
    for (int i = 1; i < PASSER_CURVE_SIZE; ++i) t::passer_curve[i] = int32_t(250.0 / (1.0 + std::exp(-(i - 6.5))));

    // Shifted so that the curve starts from 0.
    const double offset = 625.0 / (1.0 + std::exp(2.7));
    t::king_danger_curve[0] = 0;
    for (int j = 1; j < KING_DANGER_CURVE_SIZE; ++j)
        t::king_danger_curve[j] = int32_t(625.0 / (1.0 + std::exp(-0.15 * (j - 18))) - offset);

    // The weight starts with 8 at phase 7 and reaches 8 * 17 = 136 at phase 23.
    for (int j = 0; j < KING_DANGER_WEIGHT_SIZE; ++j) t::king_danger_weight[j] = j <= 6 ? 0 : 8 * (j - 6);

    // Two known values of the curves.
    assert(passer_curve[10] == 242 && king_danger_curve[18] == 273);
}
