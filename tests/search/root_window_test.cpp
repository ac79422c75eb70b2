// The root's re-search loops after a fail low or high: they end whatever the searches return.

#include <gtest/gtest.h>

#include <vector>

#include "search/root_window.h"

namespace {

// A root move whose searches keep failing: mate scores that fall by two at each pass (a mate found ever
// later, as the table's entries come back one at a time) and then a plain score that stays where it is. The
// step used to grow a hundredfold at every pass, mate scores included, and wrapped to 0 after 32 passes, so
// that the window stood still at the plain score and was searched for ever.
TEST(RootWindow, FailLowEndsAfterALongRunOfMateScores) {
    int passes = 0;
    const auto search = [&](int, int) {
        ++passes;
        return passes <= 400 ? 15900 - 2 * passes : 0;
    };
    int alpha = 15950;
    const int s = research_fail_low(15900, alpha, 15951, search, [&] { return passes > 10000; });
    EXPECT_LE(passes, 410);
    EXPECT_EQ(alpha, -MATE);
    EXPECT_EQ(s, 0);
}

// Above, a mate score at the bound moves the bound by the depth, so the loop passes the largest mate score.
TEST(RootWindow, FailHighEndsAfterALongRunOfMateScores) {
    int passes = 0;
    const auto search = [&](int, int beta) { return ++passes, beta; };
    int beta = 15002;
    const int s = research_fail_high(15002, 15001, beta, 1, search, [&] { return passes > 10000; });
    EXPECT_LE(passes, 1000);
    EXPECT_EQ(s, MATE);
    EXPECT_EQ(beta, MATE);
}

TEST(RootWindow, StoppedSearchEndsTheLoop) {
    int passes = 0;
    const auto search = [&](int, int) { return ++passes, -200; };
    int alpha = 0, beta = 1;
    research_fail_low(-100, alpha, beta, search, [&] { return passes >= 2; });
    EXPECT_EQ(passes, 2);
    passes = 0;
    research_fail_high(
        300, 0, beta, 5, [&](int, int) { return ++passes, 300; }, [&] { return passes >= 1; });
    EXPECT_EQ(passes, 1);
}

TEST(RootWindow, StepIsHeldAtTheEdge) {
    int64_t step = FIRST_WIDEN_STEP;
    std::vector<int64_t> seen;
    for (int i = 0; i < 100; ++i) seen.push_back(step = next_widen_step(step));
    EXPECT_EQ(seen[0], 10000);
    for (int64_t v : seen) EXPECT_TRUE(v > 0 && v <= MAX_WIDEN_STEP);
}

}  // namespace
