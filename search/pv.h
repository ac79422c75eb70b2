#ifndef VELA_SEARCH_PV_H
#define VELA_SEARCH_PV_H

// The triangular principal-variation table: level L (a node's height + 1; 0 is the root) holds its line in
// pv[L][L .. pv_length[L] - 1]. Every node resets its level on entry, so a parent only ever copies what its
// child wrote.

#include <cassert>

#include "game/game.h"

inline void pv_reset(Game* game, int level, int qdepth_plies) {
    assert(level >= 0 && level < PV_LEVELS);
    game->pv_length[level] = level;
    game->pv_qdepth[level] = qdepth_plies;
    game->pv_from_tt[level] = 0;
}

// The move followed by the child's line becomes the line of `level`.
inline void pv_take(Game* game, int level, Move move) {
    assert(level >= 0 && level + 1 < PV_LEVELS);
    game->pv[level][level] = move;
    const int end = game->pv_length[level + 1];
    assert(end >= level + 1 && end <= PV_LEVELS);
    for (int j = level + 1; j < end; ++j) game->pv[level][j] = game->pv[level + 1][j];
    game->pv_length[level] = end;
    game->pv_qdepth[level] = game->pv_qdepth[level + 1];
    game->pv_from_tt[level] = game->pv_from_tt[level + 1];
}

#endif
