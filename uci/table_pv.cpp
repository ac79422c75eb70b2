#include "uci/table_pv.h"

#include <algorithm>

#include "board/movegen.h"
#include "game/game.h"
#include "search/draw.h"
#include "search/tt.h"
#include "uci/session.h"

namespace {

constexpr size_t TABLE_LINE_MOVES = 30;

// Plays the move when it is one of the position's moves and legal.
bool play_listed(Game* line, Move move) {
    MoveList list;
    generate_moves(&list, line->board, line->side);
    if (std::find(list.moves, list.moves + list.count, move) == list.moves + list.count) return false;
    return game_play_move(line, move);
}

}  // namespace

void check_line(Session* s, std::vector<Move>* line, bool extend) {
    Game* scratch = s->scratch;
    game_copy_line(scratch, s->line, 0);
    size_t n = 0;
    while (n < line->size() && play_listed(scratch, (*line)[n])) ++n;
    line->resize(n);
    if (!extend) return;
    // A table slot can belong to another position whose key shares the lock: its move is taken only when legal.
    while (line->size() < TABLE_LINE_MOVES && repetition_scan(scratch) <= 1) {
        TTEntry entry;
        if (!tt_probe(s->game->tt, key_low(scratch->board->key), key_high(scratch->board->key), &entry) ||
            !entry.move || !play_listed(scratch, entry.move))
            break;
        line->push_back(entry.move);
    }
}
