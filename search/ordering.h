#ifndef VELA_SEARCH_ORDERING_H
#define VELA_SEARCH_ORDERING_H

// Move ordering and the static exchange evaluation that prices captures.
//
// An alpha-beta node scores all its moves once (score_moves), searches the best-scored one first and sorts the
// rest only if that one did not cut off. The tables behind the scores live in the Game: killers, mate killers
// and threat moves by height; countermoves and follow-ups by the squares of an earlier move and the colour of
// the move stored; history counters by (colour * 6 + kind) * 64 + square.

#include <array>
#include <cstdint>

#include "board/board.h"

struct Game;
struct MoveList;

// The fixed ordering piece-square table, indexed by (2 * kind + colour) * 64 + square; only pawns, knights and
// bishops have entries, and Black's rows are White's mirrored by rank.
extern const std::array<int8_t, 12 * 64> ordering_pst;

// Fills one score per move and the identity permutation; returns the index of the first best-scored move
// (0 for an empty list). prev and prev2: the moves one and two plies before the node, 0 for none or a null.
int score_moves(Game* game, const MoveList* list, int height, Move hash_move, Move prev, Move prev2, int* scores,
                int* order);
// The same for a quiescence node: exchange values, promotions above them.
int score_captures(Game* game, const MoveList* list, int* scores, int* order);

// The material the mover expects from the exchange the move starts on its destination, in centipawns.
// The Board is not changed.
int static_exchange(const Board* board, Move move);

// Decreasing score; equal scores keep their order, so the result is the same on every machine.
void sort_by_score(int* order, int count, const int* scores);

void update_killers(Game* game, Move move, int height);
void update_history(Game* game, Move move, Move prev, Move prev2, int score, int alpha);
// Asked after the move is made: the Game's current Board is the child.
bool history_reduction_due(Game* game, Move move, int eval, int alpha);
int history_value(const Game* game, Move move);
void reset_history(Game* game);

// Index of the countermove and follow-up tables for a previous move and the colour of the move stored.
inline int reply_index(Move previous, int colour) {
    return (move_from(previous) * 64 + move_to(previous)) * 2 + colour;
}

#endif
