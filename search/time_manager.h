#ifndef VELA_SEARCH_TIME_MANAGER_H
#define VELA_SEARCH_TIME_MANAGER_H

// How much of a game clock one move may spend. The search itself only knows time limits per move (clock.h);
// a front end that plays with a clock divides the clock into such limits here.

// Kept back from the remaining time for the poll's granularity and the pipe to the other program.
constexpr int CLOCK_SAFETY_MARGIN_MS = 50;
// The moves a clock without "moves to go" is divided by. A move takes about twice its soft limit (the iteration
// begun before it runs on, and the limit stretches), so this spends about a twentieth of the clock a move; 25
// spent a tenth, left the middle game on the increment and scored worse against the same opponent.
constexpr int SUDDEN_DEATH_MOVES = 40;
// The Strong style's iterations end close to the soft limit (its tree grows by about twice an iteration, the
// classic one's by about four times), so a move takes about its soft limit and the clock is divided by half as
// many moves: with 40 it left a quarter of the clock unused at the end of a game.
constexpr int STRONG_SUDDEN_DEATH_MOVES = 20;
constexpr int MOST_MOVES_TO_GO = 50;

// A move's time as two limits: the search starts no iteration after soft_ms (which the search may stretch or
// shrink, never past hard_ms) and stops at hard_ms.
struct MovePlan {
    int soft_ms;
    int hard_ms;
};

// The plan for the clock of the side to move. overhead_ms is what a move costs beyond the search (the pipe,
// the other program reading it); it is taken off the planned times, and the hard limit never goes past the
// remaining time less the overhead and the safety margin. The soft limit is the remaining time less that margin
// divided by the moves to go (sudden_death_moves when not given, at most MOST_MOVES_TO_GO), plus three
// quarters of the increment, less the overhead; the hard limit four times that, at most half of the usable
// time (all of it when one move is to go). Both are at least 1 ms.
MovePlan plan_clock_move(int remaining_ms, int increment_ms, int moves_to_go, int overhead_ms,
                         int sudden_death_moves = SUDDEN_DEATH_MOVES);

// A fixed time for the move ("go movetime"): both limits are the time less the overhead, at least 1 ms.
MovePlan plan_fixed_move(int move_ms, int overhead_ms);

// What the search has seen over its iterations, for stretching the soft limit.
struct SearchStability {
    double best_changes;  // changes of the best move, the older ones counting less (see the driver)
    int score_drop;       // the last iteration's score below the one before it, in centipawns; 0 when higher
    double best_share;    // the best move's share of the last iteration's nodes, 0 to 1
};

// The soft limit for the search so far: more when the best move keeps changing and when the score drops,
// less when the best move takes nearly all the nodes; between half the soft limit and the hard limit.
int adjusted_soft_ms(const MovePlan& plan, const SearchStability& seen);

#endif
