#include "eval/params.h"

#include <cmath>

#include "board/board.h"
#include "eval/eval.h"

int32_t passer_curve[PASSER_CURVE_SIZE];
int32_t king_danger_curve[KING_DANGER_CURVE_SIZE];
int32_t king_danger_weight[KING_DANGER_WEIGHT_SIZE];
int32_t futility_margin[6];

// The saturated corners and the equal-material cell; eval_init writes the cells that depend on parameters.
int8_t imbalance[9][9] = {
    {-126, -126, -126, -126, -126, -126, -126, -126, 0},
    {-126, -126, -126, -126, -126, -126, -126, 0, 0},
    {-126, -126, -126, -126, -126, -126, 0, 0, 0},
    {-126, -126, -126, -126, 0, 0, 0, 0, 126},
    {-126, -126, -126, 0, 0, 0, 126, 126, 126},
    {-126, 0, 0, 0, 0, 126, 126, 126, 126},
    {0, 0, 0, 126, 126, 126, 126, 126, 126},
    {0, 0, 126, 126, 126, 126, 126, 126, 126},
    {0, 126, 126, 126, 126, 126, 126, 126, 126},
};

namespace {

void set_cell(int majors, int minors, int value) { imbalance[majors + 4][minors + 4] = int8_t(value); }

}  // namespace

void eval_init() {
    const EvalParams& p = eval_params;

    passer_curve[0] = 0;
    for (int i = 1; i < PASSER_CURVE_SIZE; ++i) passer_curve[i] = int32_t(250.0 / (1.0 + std::exp(-(i - 6.5))));

    // Shifted so that the curve starts from 0.
    const double offset = 625.0 / (1.0 + std::exp(2.7));
    king_danger_curve[0] = 0;
    for (int j = 1; j < KING_DANGER_CURVE_SIZE; ++j)
        king_danger_curve[j] = int32_t(625.0 / (1.0 + std::exp(-0.15 * (j - 18))) - offset);

    for (int j = 0; j < KING_DANGER_WEIGHT_SIZE; ++j) king_danger_weight[j] = j <= 6 ? 0 : 8 * (j - 6);

    piece_value[PAWN] = p.pawn_value;
    piece_value[KNIGHT] = p.knight_value;
    piece_value[BISHOP] = p.bishop_value;
    piece_value[ROOK] = p.rook_value;
    piece_value[QUEEN] = p.queen_value;
    piece_value[KING] = 0;

    for (int k = 1; k <= 4; ++k) {
        set_cell(k, -k, p.exchange);
        set_cell(-k, k, -p.exchange);
    }
    set_cell(-1, 2, p.minors_for_major);
    set_cell(-2, 3, p.minors_for_major);
    set_cell(-3, 4, p.minors_for_major);
    set_cell(-1, 3, 2 * p.minors_for_major);
    set_cell(-2, 4, 2 * p.minors_for_major);
    set_cell(1, -2, -p.minors_for_major);
    set_cell(2, -3, -p.minors_for_major);
    set_cell(3, -4, -p.minors_for_major);
    set_cell(1, -3, -2 * p.minors_for_major);
    set_cell(2, -4, -2 * p.minors_for_major);
    set_cell(1, 0, p.major_up);
    set_cell(-1, 0, -p.major_up);
    set_cell(0, 1, p.minor_up);
    set_cell(0, -1, -p.minor_up);

    futility_margin[0] = 0;
    futility_margin[1] = p.margin_zero;
    futility_margin[2] = p.margin_300;
    futility_margin[3] = p.margin_500;
    futility_margin[4] = p.margin_900;
    futility_margin[5] = p.margin_1500;
}
