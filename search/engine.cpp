#include "search/engine.h"

#include <bit>
#include <cstdio>

#include "board/attacks.h"
#include "core/output.h"
#include "eval/eval.h"
#include "eval/tables.h"
#include "game/game.h"
#include "search/tt.h"

namespace {

// A transposition table serves again only when it has the size asked for.
bool tt_fits(const TranspositionTable* tt, uint32_t tt_size) { return tt && tt->size == std::bit_floor(tt_size); }

GameTables make_tables(const GameTables& kept, const GameTableSizes& sizes) {
    GameTables t = kept;
    if (!tt_fits(t.tt, sizes.tt_slots)) t.tt = tt_create(sizes.tt_slots);
    if (!t.pawn_hash || t.pawn_hash->count != int(sizes.pawn_entries))
        t.pawn_hash = pawn_table_create(int(sizes.pawn_entries));
    for (PstCache*& cache : t.pst_caches)
        if (!cache || cache->count != int(sizes.pst_entries)) cache = pst_cache_create(int(sizes.pst_entries));
    return t;
}

// A helper search's small caches would only stand in the way of the next freed Game's.
bool default_sized(const GameTables& t) {
    if (t.pawn_hash->count != int(DEFAULT_PAWN_HASH_ENTRIES)) return false;
    for (const PstCache* cache : t.pst_caches)
        if (cache->count != int(DEFAULT_PST_CACHE_ENTRIES)) return false;
    return true;
}

void free_tables_unless_kept(const GameTables& t, const GameTables& kept) {
    if (t.tt != kept.tt) tt_free(t.tt);
    if (t.pawn_hash != kept.pawn_hash) pawn_table_free(t.pawn_hash);
    for (int i = 0; i < 4; ++i)
        if (t.pst_caches[i] != kept.pst_caches[i]) pst_cache_free(t.pst_caches[i]);
}

// By their stamps, without touching the slots.
void clear_tables(const GameTables& t) {
    tt_clear(t.tt);
    pawn_table_clear(t.pawn_hash);
    for (PstCache* cache : t.pst_caches) pst_cache_clear(cache);
}

}  // namespace

void engine_init() {
    set_default_output(std::printf);
    build_tables();
    eval_init();
    game_set_table_functions({make_tables, default_sized, free_tables_unless_kept, clear_tables});
}
