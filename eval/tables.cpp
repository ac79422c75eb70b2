#include "eval/tables.h"

#include <cstdlib>

#include "game/alloc.h"

thread_local constinit EvalCacheStats eval_cache_stats{};

namespace {

// Slots are found by masking the key, so a table has a power of two of them.
bool usable_count(int count) { return count > 0 && (count & (count - 1)) == 0; }

}  // namespace

PawnHashTable* pawn_table_create(int count) {
    if (!usable_count(count)) return nullptr;
    auto* t = static_cast<PawnHashTable*>(game_calloc(1, sizeof(PawnHashTable)));
    if (!t) return nullptr;
    t->entries = static_cast<PawnEntry*>(game_calloc(size_t(count), sizeof(PawnEntry)));
    if (!t->entries) {
        std::free(t);
        return nullptr;
    }
    t->count = count;
    return t;
}

void pawn_table_free(PawnHashTable* table) {
    if (!table) return;
    std::free(table->entries);
    std::free(table);
}

PawnEntry* pawn_probe(const PawnHashTable* table, uint64_t key) {
    if (!table) return nullptr;
    PawnEntry* e = &table->entries[uint32_t(key) & uint32_t(table->count - 1)];
    return e->key == key ? e : nullptr;
}

PstCache* pst_cache_create(int count) {
    if (!usable_count(count)) return nullptr;
    auto* c = static_cast<PstCache*>(game_calloc(1, sizeof(PstCache)));
    if (!c) return nullptr;
    c->entries = static_cast<PstEntry*>(game_calloc(size_t(count), sizeof(PstEntry)));
    if (!c->entries) {
        std::free(c);
        return nullptr;
    }
    c->count = count;
    return c;
}

void pst_cache_free(PstCache* cache) {
    if (!cache) return;
    std::free(cache->entries);
    std::free(cache);
}

PstEntry* pst_probe(const PstCache* cache, uint64_t key) {
    if (!cache) return nullptr;
    PstEntry* e = &cache->entries[key & uint64_t(cache->count - 1)];
    return e->key == key ? e : nullptr;
}

void pst_store(PstCache* cache, uint64_t key, const PstEntry* entry) {
    if (!cache) return;
    PstEntry* e = &cache->entries[key & uint64_t(cache->count - 1)];
    *e = *entry;
    e->key = key;
}
