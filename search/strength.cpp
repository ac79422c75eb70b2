/*
 * Clamps the rating before scaling, so a rating of 1130 gives 300 * 2 = 600 nodes.
 */
#include "search/strength.h"

#include <cmath>

uint32_t strength_nodes(int elo) {
    if (elo < STRENGTH_ELO_MIN) elo = STRENGTH_ELO_MIN;
    if (elo > STRENGTH_ELO_MAX) elo = STRENGTH_ELO_MAX;
    return uint32_t(STRENGTH_NODES_AT_MIN * std::exp2(double(elo - STRENGTH_ELO_MIN) / STRENGTH_ELO_PER_DOUBLING));
}
