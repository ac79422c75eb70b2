#include "eval/tables.h"

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"

thread_local constinit EvalCacheStats eval_cache_stats{};

namespace {

// Slots are found by masking the key, so a table has a power of two of them.
bool usable_count(int count) { return count > 0 && (count & (count - 1)) == 0; }

// A new stamp empties every slot at once. Only when the stamp comes round to 0, which slots that were never
// touched since the table was made still hold, is every slot written.
template <typename Entry>
void advance_stamp(uint32_t* stamp, Entry* entries, int count) {
    *stamp += 1;
    if (*stamp == 0) std::memset(static_cast<void*>(entries), 0, size_t(count) * sizeof(Entry));
}

// The slot as the table sees it: one from before the last clear is zeroed first, with the current stamp.
template <typename Entry>
Entry* live(Entry* e, uint32_t stamp) {
    if (e->stamp != stamp) {
        *e = Entry{};
        e->stamp = stamp;
    }
    return e;
}

}  // namespace

PawnHashTable* pawn_table_create(int count) {
    if (!usable_count(count)) return nullptr;
    auto* t = static_cast<PawnHashTable*>(game_calloc(1, sizeof(PawnHashTable)));
    if (!t) return nullptr;
    t->entries = static_cast<PawnEntry*>(table_calloc(size_t(count) * sizeof(PawnEntry), &t->block));
    if (!t->entries) {
        std::free(t);
        return nullptr;
    }
    t->count = count;
    return t;
}

void pawn_table_free(PawnHashTable* table) {
    if (!table) return;
    std::free(table->block);
    std::free(table);
}

PawnEntry* pawn_slot(const PawnHashTable* table, uint64_t key) {
    return live(&table->entries[uint32_t(key) & uint32_t(table->count - 1)], table->stamp);
}

PawnEntry* pawn_probe(const PawnHashTable* table, uint64_t key) {
    if (!table) return nullptr;
    PawnEntry* e = pawn_slot(table, key);
    return e->key == key ? e : nullptr;
}

void pawn_table_clear(PawnHashTable* table) {
    if (table) advance_stamp(&table->stamp, table->entries, table->count);
}

PstCache* pst_cache_create(int count) {
    if (!usable_count(count)) return nullptr;
    auto* c = static_cast<PstCache*>(game_calloc(1, sizeof(PstCache)));
    if (!c) return nullptr;
    c->entries = static_cast<PstEntry*>(table_calloc(size_t(count) * sizeof(PstEntry), &c->block));
    if (!c->entries) {
        std::free(c);
        return nullptr;
    }
    c->count = count;
    return c;
}

void pst_cache_free(PstCache* cache) {
    if (!cache) return;
    std::free(cache->block);
    std::free(cache);
}

PstEntry* pst_probe(const PstCache* cache, uint64_t key) {
    if (!cache) return nullptr;
    PstEntry* e = &cache->entries[key & uint64_t(cache->count - 1)];
    if (e->key == key && e->stamp == cache->stamp) return e;
    // An empty slot's key is 0: a slot from before the last clear matches the key 0 only, as zeros.
    if (key == 0 && e->stamp != cache->stamp) return live(e, cache->stamp);
    return nullptr;
}

PstEntry* pst_claim(PstCache* cache, uint64_t key) {
    if (!cache) return nullptr;
    PstEntry* e = &cache->entries[key & uint64_t(cache->count - 1)];
    e->key = key;
    e->stamp = cache->stamp;
    return e;
}

void pst_cache_clear(PstCache* cache) {
    if (cache) advance_stamp(&cache->stamp, cache->entries, cache->count);
}
