#ifndef VELA_SEARCH_STRONG_STRONG_CALL_H
#define VELA_SEARCH_STRONG_STRONG_CALL_H

// The Strong style behind the one search call (search_call.h): run_search hands it the limits that choose it.
// It keeps the call's rules: nothing is played at a threefold repetition, at the fifty-move rule or at
// GAME_PLY_LIMIT (each told as the classic search's report), the move found is played on the Game, the listener
// is polled as the search goes and hears each completed iteration, with scores and depths in the classic
// search's units (a mate in n plies scores MATE + 1 - n; the depth reported is the iteration's). Unlike the
// classic search it allocates while it runs (the lines it keeps for the result), and it writes no report text
// beyond the refusals.

#include "search/search_call.h"

// Whether the limits are searched by the Strong style: they ask for it, and for nothing it does not do.
bool strong_style_searches(const SearchLimits& limits);
SearchResult run_strong_search(Game* game, const SearchLimits& limits, SearchListener* listener);

// A Strong score in the classic search's units.
int strong_score_as_classic(int score);

#endif
