/*
 * Turns a clock reading into one move's time, computing in 64 bits and counting negative times as
 * zero.
 */
#include "search/time_manager.h"

#include <cstdint>

namespace {

constexpr int DEFAULT_MOVES_TO_GO = 30;
constexpr int MOST_MOVES_TO_GO = 50;

}  // namespace

int move_time_from_clock(int remaining_ms, int increment_ms, int moves_to_go) {
    const int64_t remaining = remaining_ms > 0 ? remaining_ms : 0;
    const int64_t increment = increment_ms > 0 ? increment_ms : 0;
    const int64_t moves = moves_to_go > 0 ? (moves_to_go < MOST_MOVES_TO_GO ? moves_to_go : MOST_MOVES_TO_GO)
                                          : DEFAULT_MOVES_TO_GO;
    int64_t t = remaining / moves + increment * 3 / 4;
    const int64_t safe = (remaining - CLOCK_SAFETY_MARGIN_MS) / 2;
    // With 1000 ms left and one move to go, t is 1000 and this cap cuts it to 475.
    if (t > safe) t = safe;
    return t < 1 ? 1 : int(t);
}
