#ifndef VELA_SEARCH_TIME_MANAGER_H
#define VELA_SEARCH_TIME_MANAGER_H

// How much of a game clock one move may spend. The search itself only knows a time limit per move (clock.h);
// a front end that plays with a clock (UCI) divides the clock into such limits here.

// Kept back from the remaining time for the poll's granularity and the pipe to the other program.
constexpr int CLOCK_SAFETY_MARGIN_MS = 50;

// Milliseconds for one move from the clock of the side to move: the remaining time divided by the moves to go
// (30 when not given, at most 50), plus three quarters of the increment, never more than half of what remains
// after the safety margin, and at least 1.
int move_time_from_clock(int remaining_ms, int increment_ms, int moves_to_go);

#endif
