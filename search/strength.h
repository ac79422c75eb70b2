#ifndef VELA_SEARCH_STRENGTH_H
#define VELA_SEARCH_STRENGTH_H

// Strength levels: a weaker engine for a rating (UCI_LimitStrength with UCI_Elo, the windows' levels). The
// search gets a number of moves per move to make; the weakest levels also search a few best lines and play the
// one that scores best after a bonus drawn for each, so that they choose a worse move now and then. run_search
// (search_call.h) applies the level of its limits.

#include <cstdint>
#include <vector>

#include "search/search_call.h"

struct StrengthLevel {
    uint32_t nodes;  // moves the search may make
    int lines;       // best lines to search (1: the plain search)
    int bonus_cp;    // the largest bonus a line can draw; 0 for none
};

// The ratings the calibration covers; a rating outside is brought into the range.
constexpr int STRENGTH_ELO_MIN = 1000;
constexpr int STRENGTH_ELO_MAX = 2200;

StrengthLevel strength_level(int elo);
// The same, and full strength (no node limit, one line, no bonus) for a rating of 0.
StrengthLevel strength_level_for(int elo);
// A search's node limit under the level: the smaller of the two, where 0 stands for none.
uint64_t strength_node_limit(uint64_t nodes, const StrengthLevel& level);

// The index of the line to play among the lines of the last completed iteration. The bonus of a line is drawn
// from the position's key, the line's move and the level, so that the same position at the same level gets the
// same choice.
int strength_choice(const std::vector<SearchLine>& lines, uint64_t key, int elo, int bonus_cp);

#endif
