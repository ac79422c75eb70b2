// Planning a move's time: the soft and hard limits from a clock, their stretching by the search's stability,
// and the driver starting no iteration past the soft limit.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/game.h"
#include "search/clock.h"
#include "search/search_call.h"
#include "search/time_manager.h"
#include "support.h"

namespace {

struct ClockCase {
    int remaining, increment, moves_to_go, overhead;
    int soft, hard;
};

// soft: (remaining - 50) / moves + 3/4 increment - overhead; hard: 4 soft, at most half of remaining - overhead
// - 50 (all of it with one move to go).
TEST(TimePlan, ClockGivesSoftAndHardLimits) {
    const ClockCase cases[] = {
        {10000, 100, 0, 10, 313, 1252},  // sudden death: 40 moves
        {10000, 0, 40, 10, 238, 952},    // movestogo
        {10000, 0, 1, 10, 9940, 9940},   // the last move before the control may take all but the margins
        {60000, 0, 200, 0, 1199, 4796},  // at most 50 moves to go
        {300, 100, 0, 10, 71, 120},      // a low clock: the hard limit is half of what is usable
        {200, 2000, 0, 10, 70, 70},      // an increment above the clock: still bounded by the clock
        {50, 100, 0, 10, 1, 1},          // nothing usable
        {-5, 0, 0, 10, 1, 1},            // a clock below zero
        {10000, 0, 0, 5000, 1, 1},       // an overhead above the share of the move
        {10000, 100, 0, 0, 323, 1292},   // no overhead
    };
    for (const ClockCase& c : cases) {
        const MovePlan plan = plan_clock_move(c.remaining, c.increment, c.moves_to_go, c.overhead);
        EXPECT_EQ(plan.soft_ms, c.soft) << c.remaining << " + " << c.increment << " mtg " << c.moves_to_go;
        EXPECT_EQ(plan.hard_ms, c.hard) << c.remaining << " + " << c.increment << " mtg " << c.moves_to_go;
        EXPECT_LE(plan.hard_ms, std::max(1, c.remaining - c.overhead - CLOCK_SAFETY_MARGIN_MS));
    }
    // The Strong style divides a clock without moves to go by fewer moves; given moves to go are kept.
    EXPECT_EQ(plan_clock_move(10000, 100, 0, 10, STRONG_SUDDEN_DEATH_MOVES).soft_ms, 9950 / 20 + 75 - 10);
    EXPECT_EQ(plan_clock_move(10000, 0, 40, 10, STRONG_SUDDEN_DEATH_MOVES).soft_ms, 238);
}

TEST(TimePlan, FixedTimeLosesTheOverhead) {
    EXPECT_EQ(plan_fixed_move(1000, 10).soft_ms, 990);
    EXPECT_EQ(plan_fixed_move(1000, 10).hard_ms, 990);
    EXPECT_EQ(plan_fixed_move(1000, 0).hard_ms, 1000);
    EXPECT_EQ(plan_fixed_move(5, 10).hard_ms, 1);
    EXPECT_EQ(plan_fixed_move(0, 0).hard_ms, 1);
}

struct StabilityCase {
    MovePlan plan;
    SearchStability seen;
    int soft;
};

TEST(TimePlan, SoftLimitFollowsTheSearch) {
    const StabilityCase cases[] = {
        {{400, 1600}, {0, 0, 0.6}, 400},                                      // steady
        {{400, 1600}, {1, 0, 0.6}, 600},                                      // the best move changed
        {{400, 1600}, {2, 0, 0.6}, 800},                                      // twice in a row
        {{400, 1600}, {9, 0, 0.6}, 800},                                      // no more than twice the time for changes
        {{400, 1600}, {0, 50, 0.6}, 500},                                     // the score fell half a pawn
        {{400, 1600}, {0, 300, 0.6}, 600},                                    // at most half again for a drop
        {{400, 1600}, {0, 0, 0.95}, 260},                                     // one move takes nearly every node
        {{400, 1600}, {0, 0, 1.0}, 240},    {{400, 1600}, {0, 0, 0.2}, 480},  // an even choice
        {{400, 1600}, {2, 100, 0.1}, 1440}, {{400, 1000}, {2, 100, 0.1}, 1000},  // never past the hard limit
    };
    for (const StabilityCase& c : cases)
        EXPECT_EQ(adjusted_soft_ms(c.plan, c.seen), c.soft)
            << c.seen.best_changes << " changes, drop " << c.seen.score_drop << ", share " << c.seen.best_share;
}

// Moves the Game's clock start back once the search completes the iteration that reports `at`, so that the
// search sees that much time spent without waiting for it.
struct ClockJump : SearchListener {
    Game* game;
    int at;
    int64_t jump_ms;
    int iterations = 0;
    ClockJump(Game* g, int depth, int64_t ms) : game(g), at(depth), jump_ms(ms) {}
    void iteration(const IterationReport& report) override {
        ++iterations;
        if (report.depth + 1 == at) game->search_start_us -= jump_ms * 1000;
    }
};

// Once the soft limit is spent no iteration starts, adapting or not, however far the hard limit is; without a
// soft limit the same time is below half the limit and the search goes on to its depth.
TEST(TimePlan, NoIterationStartsPastTheSoftLimit) {
    const GamePtr game = owned_game_at("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9");
    ASSERT_TRUE(game);
    constexpr int HARD_MS = 10000000;
    for (const int soft : {100000, 0})
        for (const bool adapts : {false, true}) {
            SearchLimits limits;
            limits.depth = 7;
            limits.time_ms = HARD_MS;
            limits.soft_ms = soft;
            limits.soft_adapts = adapts;
            ClockJump jump(game.get(), 3, 500000);  // past the most the soft limit stretches to
            const SearchResult result = run_search(game.get(), limits, &jump);
            ASSERT_TRUE(result.played);
            game_take_back(game.get());
            EXPECT_EQ(result.depth, soft ? 3 : 7) << "soft " << soft << (adapts ? ", adapting" : "");
            EXPECT_EQ(jump.iterations, soft ? 2 : 6);
        }
}

}  // namespace
