#ifndef VELA_SEARCH_ROOT_WINDOW_H
#define VELA_SEARCH_ROOT_WINDOW_H

// The root's re-searches after a move fails low or high: the bound moves past the score by a step that grows a
// hundredfold each pass, or, for a mate score, by two (the next mate distance) below or by the depth above.
//
// The loops end in every case: the step is held at 2 * MATE, which already puts the bound at the edge of the
// score range, so it can neither overflow nor wrap to 0 (a zero step would search the same window for ever),
// and a pass whose search was stopped ends the loop.

#include <algorithm>
#include <cstdint>

#include "search/search.h"

constexpr int64_t FIRST_WIDEN_STEP = 100;
constexpr int64_t MAX_WIDEN_STEP = 2 * MATE;

constexpr int64_t next_widen_step(int64_t step) { return std::min(step * 100, MAX_WIDEN_STEP); }
static_assert(next_widen_step(FIRST_WIDEN_STEP) == 10000);
static_assert(next_widen_step(MAX_WIDEN_STEP) == MAX_WIDEN_STEP);

// search(alpha, beta) searches the root move with that window and returns its score; stopped() says whether the
// search was interrupted. Returns the move's score once it is above alpha or alpha is at the bottom.
template <class Search, class Stopped>
int research_fail_low(int s, int& alpha, int beta, Search search, Stopped stopped) {
    int64_t step = FIRST_WIDEN_STEP;
    while (s <= alpha && alpha > -MATE && !stopped()) {
        alpha = s > 15000 ? s - 2 : int(std::max<int64_t>(s - step, -MATE));
        step = next_widen_step(step);
        s = search(alpha, beta);
    }
    return s;
}

// The same above: returns the score once it is below beta or beta has passed the largest mate score.
template <class Search, class Stopped>
int research_fail_high(int s, int alpha, int& beta, int depth, Search search, Stopped stopped) {
    int64_t step = FIRST_WIDEN_STEP;
    while (s >= beta && beta <= 15999 && !stopped()) {
        beta = s > 15000 ? std::min(s + depth, MATE) : int(std::min<int64_t>(s + step, MATE));
        step = next_widen_step(step);
        s = search(alpha, beta);
    }
    return s;
}

#endif
