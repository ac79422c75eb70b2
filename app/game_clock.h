#ifndef VELA_APP_GAME_CLOCK_H
#define VELA_APP_GAME_CLOCK_H

// The two clocks of a game with a time control: the clock of the side to move runs, the mover gets the
// increment after each move, and a clock that reaches zero has fallen. Times in microseconds from now_us.

#include <cstdint>

struct GameClock {
    bool on = false;       // a clock setting is in force
    bool running = false;  // one clock runs
    int side = 0;          // colour whose clock runs (or would run)
    int64_t left_us[2] = {0, 0};
    int64_t increment_us = 0;
    int64_t since_us = 0;  // when the running clock was last brought up to date
};

// Both clocks at base_ms; the clock of `side` runs from `now`.
void clock_start(GameClock* clock, int base_ms, int increment_ms, int side, int64_t now);
// The mover's clock is brought up to date and gets the increment unless it has fallen; the other one runs.
void clock_moved(GameClock* clock, int mover, int64_t now);
// Stops the running clock where it stands; `clock_moved` starts them again.
void clock_stop(GameClock* clock, int64_t now);
// The clock of `side` runs again from `now` (after an earlier position was shown), without an increment.
void clock_resume(GameClock* clock, int side, int64_t now);
// What is left on a colour's clock at `now`, never below zero.
int64_t clock_left_us(const GameClock* clock, int colour, int64_t now);
// The colour whose clock has fallen, or -1.
int clock_fallen(const GameClock* clock, int64_t now);
// "m:ss", with tenths below ten seconds ("0:09.3"); rounded down, as a clock shows it. `text` holds 16 bytes.
const char* clock_text(int64_t us, char* text);

#endif
