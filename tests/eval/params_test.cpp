// The start-up tables against their published values.

#include <gtest/gtest.h>

#include "board/board.h"
#include "eval/eval.h"
#include "eval/params.h"

TEST(EvalParams, CurvesAndWeights) {
    // The curve is S-shaped: its largest step is from index 6 to 7, 94 to 155, and from index 13
    // on it stays at 249.
    const int passer[17] = {0, 1, 2, 7, 18, 45, 94, 155, 204, 231, 242, 247, 248, 249, 249, 249, 249};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(passer_curve[i], passer[i]) << i;
    const int danger[11] = {0, 5, 12, 20, 28, 38, 49, 61, 74, 89, 105};
    for (int j = 0; j <= 10; ++j) EXPECT_EQ(king_danger_curve[j], danger[j]) << j;
    EXPECT_EQ(king_danger_curve[18], 273);
    EXPECT_EQ(king_danger_curve[64], 585);
    // Up to index 6 the weight is zero; the three samples after that lie on 8 * (j - 6), so 16
    // gives 80 and 23 gives 136.
    for (int j = 0; j <= 6; ++j) EXPECT_EQ(king_danger_weight[j], 0);
    EXPECT_EQ(king_danger_weight[7], 8);
    EXPECT_EQ(king_danger_weight[16], 80);
    EXPECT_EQ(king_danger_weight[23], 136);
}

TEST(EvalParams, PieceValuesAndMargins) {
    const int values[6] = {100, 325, 325, 550, 975, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(piece_value[k], values[k]);
    const int margins[6] = {0, 0, 300, 500, 900, 1500};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(futility_margin[i], margins[i]);
}

TEST(EvalParams, ImbalanceTableIsTheDefault) {
    // The table is antisymmetric about its centre: the cell [r][c] is minus the cell [8 - r][8 -
    // c], as with -90 at [4][3] and 90 at [4][5]. Changing one cell breaks this unless the
    // opposite one follows.
    const int expected[9][9] = {
        {-126, -126, -126, -126, -126, -126, -126, -126, -50},
        {-126, -126, -126, -126, -126, -126, -126, -50, 50},
        {-126, -126, -126, -126, -126, -126, -50, 50, 100},
        {-126, -126, -126, -126, -100, -50, 50, 100, 126},
        {-126, -126, -126, -90, 0, 90, 126, 126, 126},
        {-126, -100, -50, 50, 100, 126, 126, 126, 126},
        {-100, -50, 50, 126, 126, 126, 126, 126, 126},
        {-50, 50, 126, 126, 126, 126, 126, 126, 126},
        {50, 126, 126, 126, 126, 126, 126, 126, 126},
    };
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) EXPECT_EQ(imbalance[r][c], expected[r][c]) << r << "," << c;
}
