#include "search/time_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The hard limit as a multiple of the soft one: room for an iteration that takes longer than its forerunners.
constexpr int HARD_PER_SOFT = 4;

int at_least_one(int64_t ms) { return ms < 1 ? 1 : int(std::min<int64_t>(ms, INT32_MAX)); }

}  // namespace

MovePlan plan_clock_move(int remaining_ms, int increment_ms, int moves_to_go, int overhead_ms, int sudden_death_moves) {
    const int64_t remaining = std::max(remaining_ms, 0);
    const int64_t increment = std::max(increment_ms, 0);
    const int64_t overhead = std::max(overhead_ms, 0);
    const int64_t moves = moves_to_go > 0 ? std::min(moves_to_go, MOST_MOVES_TO_GO) : std::max(sudden_death_moves, 1);
    // The most this move may take and still leave the overhead and the margin on the clock.
    const int64_t usable = remaining - overhead - CLOCK_SAFETY_MARGIN_MS;
    if (usable < 1) return {1, 1};
    const int64_t soft = (remaining - CLOCK_SAFETY_MARGIN_MS) / moves + increment * 3 / 4 - overhead;
    const int64_t cap = moves == 1 ? usable : usable / 2;
    const int hard = at_least_one(std::min(soft * HARD_PER_SOFT, cap));
    return {std::min(at_least_one(soft), hard), hard};
}

MovePlan plan_fixed_move(int move_ms, int overhead_ms) {
    const int ms = at_least_one(int64_t(move_ms) - std::max(overhead_ms, 0));
    return {ms, ms};
}

int adjusted_soft_ms(const MovePlan& plan, const SearchStability& seen) {
    // A best move that changed in the last iterations: up to twice the time more.
    const double changes = 1.0 + std::clamp(seen.best_changes, 0.0, 2.0) / 2.0;
    // A falling score: up to half again at a drop of a pawn or more.
    const double drop = 1.0 + std::clamp(seen.score_drop, 0, 100) / 200.0;
    // A move that takes nine tenths of the nodes or more is left at about two thirds of the time.
    const double share = std::clamp(1.6 - seen.best_share, 0.6, 1.2);
    const double soft = plan.soft_ms * changes * drop * share;
    return int(std::lround(std::clamp(soft, plan.soft_ms / 2.0, double(plan.hard_ms))));
}
