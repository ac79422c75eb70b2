/*
 * Detects draws by reading the Game's stacks and piece sets; the search settles for one earlier
 * occurrence, is_threefold needs two.
 */
#include "search/draw.h"

#include "game/game.h"

namespace {

bool irreversible(Move m) { return move_is_capture(m) || move_kind(m) == PAWN; }

}  // namespace

int repetition_scan(const Game* game) {
    const int p = game->ply;
    if (p == 0 || irreversible(game->move_history[p - 1])) return 0;
    const uint64_t key = game->board->key;
    int found = 0;
    for (int j = p - 1; j >= 0; --j) {
        if (game->board_stack[j].key == key) ++found;
        // Move j - 1 led to position j, so the position just after an irreversible move is still
        // compared.
        if (j == 0 || irreversible(game->move_history[j - 1])) break;
    }
    return found;
}

bool is_threefold(const Game* game) {
    // Other keys sharing these bits only raise the count, so 2 or less rules out a third
    // occurrence.
    if (game->repetition_count[game->board->key & 0xFFFF] <= 2) return false;
    return repetition_scan(game) >= 2;
}

bool insufficient_material(const Board* b) {
    if (b->by_kind[PAWN] | b->by_kind[ROOK] | b->by_kind[QUEEN]) return false;
    return count_squares(b->by_kind[KNIGHT] | b->by_kind[BISHOP]) <= 1;
}
