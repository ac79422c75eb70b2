#ifndef VELA_EVAL_EVAL_H
#define VELA_EVAL_EVAL_H

// The static evaluation and what the rest of the engine asks of it.
//
// Scores are centipawns from the point of view of the side asked for; terms are summed from White's point of
// view inside. The evaluation reads the Game's current Board, its root_board (which must be set), ply and
// fifty_counter, and fills the Game's pawn hash and piece-square caches as a side effect. Threads may evaluate
// at once on different Games: what else it writes (scratch buffers, hit counters) is per thread.

#include <cstdint>

#include "board/board.h"

struct Game;
struct PawnEntry;
struct PstEntry;

// ---- Start-up ----
// Fills the three curves of params.h; the piece values and the imbalance table are compile-time tables there.
// Call once, after build_tables and before any evaluation.
void eval_init();

// ---- Evaluation ----
// side: the side to move, as Game::side keeps it. alpha and beta are the caller's window, used only by the two lazy
// exits; -16000 and 16000 disable them in practice.
int evaluate(Game* game, Side side, int alpha, int beta);

// Once per search, before the first evaluation: fills game->search_pst with the rook, knight and bishop tables
// of the current position (all other kinds 0).
void search_setup(Game* game);

// ---- Read-only views for the inspector window ----
// These only probe; they never build. None when the slot holds another structure or key.
const PawnEntry* current_pawn_entry(const Game* game);
// The cached table pair of kind KNIGHT, BISHOP, ROOK or KING for the current Board; none for other kinds.
const PstEntry* current_piece_table(const Game* game, int kind);
// One colour's half of it (64 signed bytes by square, a1 = 0), or none.
const int8_t* current_piece_square_table(const Game* game, int kind, int colour);

#endif
