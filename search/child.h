#ifndef VELA_SEARCH_CHILD_H
#define VELA_SEARCH_CHILD_H

// The search's step into a child node: the Game's make_move, then the loads of the child's table slots begin
// while the check test's result is used and the child's first steps run. The tables are far larger than the
// processor's caches, and nearly every child probes the transposition table and is evaluated within a few
// hundred instructions: a slot not loaded by then costs a wait on memory at each probe.

#include "eval/pst.h"
#include "game/game.h"
#include "search/tt.h"

// make_move's result: 1 when the side now to move is in check.
inline int make_search_move(Game* game, Move move) {
    const int in_check = make_move(game, move);
    tt_prefetch(game->tt, game->board->key);
    prefetch_eval_tables(game->board, game->pawn_hash, game->pst_caches);
    return in_check;
}

#endif
