/*
 * Keeps two countdown clocks by arithmetic on the caller's timestamps, with no timer of its own.
 * The stored remainder is exact only as of since_us: readers subtract the time run since then,
 * while a move, a stop or a resume first charges that time to the running side.
 */
#include "app/game_clock.h"

#include <cstdio>

namespace {

void bring_up_to_date(GameClock* clock, int64_t now) {
    if (!clock->running) return;
    clock->left_us[clock->side] -= now - clock->since_us;
    if (clock->left_us[clock->side] < 0) clock->left_us[clock->side] = 0;
    // Moving the mark forward keeps the same stretch of time from being charged twice.
    clock->since_us = now;
}

}  // namespace

void clock_start(GameClock* clock, int base_ms, int increment_ms, int side, int64_t now) {
    clock->on = true;
    clock->running = true;
    clock->side = side;
    clock->left_us[0] = clock->left_us[1] = int64_t(base_ms) * 1000;
    clock->increment_us = int64_t(increment_ms) * 1000;
    clock->since_us = now;
}

void clock_moved(GameClock* clock, int mover, int64_t now) {
    if (!clock->on) return;
    bring_up_to_date(clock, now);
    // A clock already clamped to zero gets nothing, so a late move cannot revive it.
    if (clock->left_us[mover] > 0) clock->left_us[mover] += clock->increment_us;
    clock->side = mover ^ 1;
    clock->running = true;
    clock->since_us = now;
}

void clock_stop(GameClock* clock, int64_t now) {
    bring_up_to_date(clock, now);
    clock->running = false;
}

void clock_resume(GameClock* clock, int side, int64_t now) {
    if (!clock->on) return;
    bring_up_to_date(clock, now);
    clock->side = side;
    clock->running = true;
    clock->since_us = now;
}

int64_t clock_left_us(const GameClock* clock, int colour, int64_t now) {
    int64_t left = clock->left_us[colour];
    if (clock->running && colour == clock->side) left -= now - clock->since_us;
    return left > 0 ? left : 0;
}

int clock_fallen(const GameClock* clock, int64_t now) {
    if (!clock->on) return -1;
    for (int c = 0; c < 2; ++c)
        if (clock_left_us(clock, c, now) <= 0) return c;
    return -1;
}

const char* clock_text(int64_t us, char* text) {
    if (us < 0) us = 0;
    // 9,380,000 us is 93 tenths and gives "0:09.3"; 75,900,000 us is 75 whole seconds and gives
    // "1:15".
    const int64_t tenths = us / 100000;
    const int64_t seconds = tenths / 10;
    if (seconds < 10)
        std::snprintf(text, 16, "0:%02d.%d", int(seconds), int(tenths % 10));
    else
        std::snprintf(text, 16, "%d:%02d", int(seconds / 60), int(seconds % 60));
    return text;
}
