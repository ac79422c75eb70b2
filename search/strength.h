#ifndef VELA_SEARCH_STRENGTH_H
#define VELA_SEARCH_STRENGTH_H

// A weaker engine for a rating: the search may make only so many moves per move (node_limit, search.h).
// Calibrated against a peer engine's rating scale with short matches at a fast clock: STRENGTH_NODES_AT_MIN
// moves at STRENGTH_ELO_MIN, doubling every STRENGTH_ELO_PER_DOUBLING points.

#include <cstdint>

constexpr int STRENGTH_ELO_MIN = 1000;
constexpr int STRENGTH_ELO_MAX = 2200;
constexpr double STRENGTH_NODES_AT_MIN = 300;
constexpr double STRENGTH_ELO_PER_DOUBLING = 130;

// The node limit for a rating, held to STRENGTH_ELO_MIN..STRENGTH_ELO_MAX.
uint32_t strength_nodes(int elo);

#endif
