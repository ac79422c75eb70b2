// Passed pawns and the endgame rules on their classic positions.

#include <gtest/gtest.h>

#include "eval/params.h"
#include "eval_helpers.h"

TEST(PassedPawns, QualityIndex) {
    // e7 with e8 free, guarded by the rook on a7, the Black king far away: index 10.
    const EvalTrace t = trace_of("8/R3P3/2n5/7k/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(t.term[TERM_PASSED_PAWNS], passer_curve[10]);
    EXPECT_EQ(passer_curve[10], 242);
}

TEST(PassedPawns, UnstoppablePair) {
    EXPECT_EQ(trace_of("7k/8/2PP4/8/8/8/8/K7 w - - 0 1").term[TERM_PASSED_PAWNS], 600);
    const int one_by_one = trace_of("3k4/8/2PP4/8/8/8/8/K7 w - - 0 1").term[TERM_PASSED_PAWNS];
    EXPECT_NE(one_by_one, 600);
    EXPECT_GT(one_by_one, 0);
    EXPECT_EQ(trace_of("7K/8/8/8/8/2pp4/8/k7 b - - 0 1").term[TERM_PASSED_PAWNS], -600);
}

struct EndgameCase {
    const char* name;
    const char* fen;
    int score;
};

TEST(EndgameRules, LoneKing) {
    const EndgameCase cases[] = {
        {"queen, stronger to move", "k7/8/2K5/8/8/8/8/7Q w - - 0 1", 1043},
        {"queen, weaker to move", "k7/8/2K5/8/8/8/8/7Q b - - 0 1", -1043},
        {"bare kings", "k7/8/8/8/8/8/8/7K w - - 0 1", 0},
        {"lone bishop", "k7/8/8/8/8/8/8/5BK1 w - - 0 1", 0},
        {"two knights", "k7/8/8/8/8/8/8/4NNK1 w - - 0 1", 0},
        {"bishop and knight, right corner", "k7/8/8/8/8/8/8/2K2BN1 w - - 0 1", 294},
        {"bishop and knight, wrong corner", "8/8/8/8/8/8/8/k1K2BN1 w - - 0 1", -16},
        // With bishops of both colours the corner goes by the dark squares as the stronger side sees them.
        {"two bishops and a knight", "k7/8/8/8/8/8/8/2K1BBN1 w - - 0 1", -56},
        {"two bishops and a knight, mirrored", "2k1bbn1/8/8/8/8/8/8/K7 b - - 0 1", -56},
        {"rook pawn fortress", "1k6/8/8/P7/8/8/8/4K3 w - - 0 1", 0},
        {"rook pawn, wrong bishop", "k7/8/8/P7/8/8/8/4B1K1 w - - 0 1", 0},
        {"king in front of the pawn, White to move", "8/8/4k3/8/4P3/4K3/8/8 w - - 0 1", 0},
        {"king in front of the pawn, Black to move", "8/8/4k3/8/4P3/4K3/8/8 b - - 0 1", 0},
    };
    for (const EndgameCase& c : cases) EXPECT_EQ(eval_of(c.fen), c.score) << c.name;
    // Outside the fortress corner, and with the king beside its pawn, the normal evaluation runs.
    EXPECT_GT(eval_of("8/8/8/P7/8/8/8/1k2K3 w - - 0 1"), 100);
    EXPECT_EQ(trace_of("8/8/8/P7/8/8/8/1k2K3 w - - 0 1").exit, EXIT_FULL);
    EXPECT_EQ(eval_of("8/8/8/4k3/8/3KP3/8/8 w - - 0 1"), 0);
    EXPECT_GT(eval_of("3k4/8/3K4/3P4/8/8/8/8 w - - 0 1"), 100);
    EXPECT_GT(eval_of("k7/8/8/P7/8/8/8/5BK1 w - - 0 1"), 100);  // the bishop covers a8
}

TEST(EndgameRules, LateScaling) {
    // Opposite bishops with pawns: a quarter of the score.
    const EvalTrace opposite = trace_of("6k1/5p2/8/2b5/8/8/2B2PP1/6K1 w - - 0 1");
    EXPECT_EQ(opposite.white_score, (opposite.white_score - opposite.term[TERM_ENDGAME]) / 4);
    EXPECT_NE(opposite.term[TERM_ENDGAME], 0);
    // Rooks with pawns on both sides: no scaling.
    const EvalTrace rooks = trace_of("6k1/5ppp/8/8/8/8/r4PPP/3R2K1 w - - 0 1");
    EXPECT_EQ(rooks.term[TERM_ENDGAME], 0);
    EXPECT_TRUE(rooks.reached[TERM_ENDGAME]);
    // A lone minor piece with no pawns cannot win.
    EXPECT_EQ(eval_of("6k1/6p1/8/8/8/8/8/2B3K1 w - - 0 1") <= 0, true);
}
