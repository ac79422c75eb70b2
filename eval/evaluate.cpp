#include <cstring>

#include "eval/eval.h"
#include "eval/tables.h"
#include "game/game.h"

int evaluate(Game*, int, int, int) { return 0; }
void search_setup(Game* game) { std::memset(game->search_pst, 0, sizeof(game->search_pst)); }
const PawnEntry* current_pawn_entry(const Game* game) { return pawn_probe(game->pawn_hash, game->board->pawn_key); }
const PstEntry* current_piece_table(const Game*, int) { return nullptr; }
const int8_t* current_piece_square_table(const Game*, int, int) { return nullptr; }
