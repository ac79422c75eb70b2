// The start-up tables against their published values, and the material weights through the scores of positions.

#include <gtest/gtest.h>

#include "eval/params.h"
#include "eval/trace.h"
#include "eval_helpers.h"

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

// What material and its balance add to the score of positions, White's view: each side keeps four pawns, so no
// endgame rule for a lone king applies.
struct MaterialRow {
    const char* name;
    const char* fen;
    int material;
    int imbalance;
};

TEST(EvalParams, MaterialAndImbalanceOfPositions) {
    const MaterialRow rows[] = {
        {"equal", "4k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 1", 0, 0},
        {"a pawn up", "4k3/ppp5/8/8/8/8/PPPP4/4K3 w - - 0 1", 100, 0},
        {"a knight up", "4k3/pppp4/8/8/8/8/PPPP4/1N2K3 w - - 0 1", 325, 90},
        {"a bishop up, Black to move", "4k3/pppp4/8/8/8/8/PPPP4/2B1K3 b - - 0 1", 325, 90},
        {"a knight down", "1n2k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 1", -325, -90},
        {"a rook up", "4k3/pppp4/8/8/8/8/PPPP4/R3K3 w - - 0 1", 550, 100},
        {"a queen up: the balance saturates", "4k3/pppp4/8/8/8/8/PPPP4/3QK3 w - - 0 1", 975, 126},
        {"the exchange: a rook for a knight", "1n2k3/pppp4/8/8/8/8/PPPP4/R3K3 w - - 0 1", 225, 50},
        {"two minors for a rook", "r3k3/pppp4/8/8/8/8/PPPP4/1NB1K3 w - - 0 1", 100, 50},
        {"three minors for a queen", "3qk3/pppp4/8/8/8/8/PPPP4/1NB1KN2 w - - 0 1", 0, 50},
        {"a queen for two rooks: equal majors", "r3k2r/pppp4/8/8/8/8/PPPP4/3QK3 w - - 0 1", -125, 0},
    };
    for (const MaterialRow& r : rows) {
        const EvalTrace t = trace_of(r.fen);
        ASSERT_TRUE(t.reached[TERM_IMBALANCE]) << r.name;
        EXPECT_EQ(t.term[TERM_MATERIAL], r.material) << r.name;
        EXPECT_EQ(t.term[TERM_IMBALANCE], r.imbalance) << r.name;
    }
}
