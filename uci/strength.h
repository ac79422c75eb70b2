#ifndef VELA_UCI_STRENGTH_H
#define VELA_UCI_STRENGTH_H

// UCI_LimitStrength: a weaker engine for a rating asked with UCI_Elo. The search gets a number of moves per
// move to make; the weakest levels also search a few best lines and play the one that scores best after a
// bonus drawn for each, so that they choose a worse move now and then.

#include <cstdint>
#include <vector>

#include "uci/output.h"

struct StrengthLevel {
    uint32_t nodes;  // moves the search may make
    int lines;       // best lines to search (1: the plain search)
    int bonus_cp;    // the largest bonus a line can draw; 0 for none
};

StrengthLevel strength_level(int elo);

// The index of the line to play among the lines of the last completed iteration. The bonus of a line is drawn
// from the position's key, the line's move and the level, so that the same position at the same level gets the
// same choice.
int strength_choice(const std::vector<Iteration>& lines, uint64_t key, int elo, int bonus_cp);

#endif
