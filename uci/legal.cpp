/*
 * Keeps the generated moves that game_play_move accepts, taking each back before the next one is
 * tried.
 */
#include "uci/legal.h"

#include "game/game.h"

int legal_moves(Game* game, MoveList* out) {
    MoveList list;
    generate_moves(&list, game->board, game->side);
    out->count = 0;
    for (int i = 0; i < list.count; ++i)
        if (game_play_move(game, list.moves[i])) {
            game_take_back(game);
            out->moves[out->count++] = list.moves[i];
        }
    return out->count;
}
