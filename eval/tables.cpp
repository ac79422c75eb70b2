#include "eval/tables.h"

#include "core/stamped_table.h"

thread_local constinit EvalCacheStats eval_cache_stats{};

namespace {

// Slots are found by masking the key, so a table has a power of two of them.
bool usable_count(int count) { return count > 0 && (count & (count - 1)) == 0; }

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
    PawnHashTable* t = stamped_table_create<PawnHashTable>(size_t(count));
    if (t) t->count = count;
    return t;
}

void pawn_table_free(PawnHashTable* table) { stamped_table_free(table); }

PawnEntry* pawn_slot(const PawnHashTable* table, uint64_t key) {
    return live(&table->entries[uint32_t(key) & uint32_t(table->count - 1)], table->stamp);
}

PawnEntry* pawn_probe(const PawnHashTable* table, uint64_t key) {
    if (!table) return nullptr;
    PawnEntry* e = pawn_slot(table, key);
    return e->key == key ? e : nullptr;
}

void pawn_table_clear(PawnHashTable* table) {
    if (table) stamped_table_clear(table, size_t(table->count));
}

PstCache* pst_cache_create(int count) {
    if (!usable_count(count)) return nullptr;
    PstCache* c = stamped_table_create<PstCache>(size_t(count));
    if (c) c->count = count;
    return c;
}

void pst_cache_free(PstCache* cache) { stamped_table_free(cache); }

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
    if (cache) stamped_table_clear(cache, size_t(cache->count));
}
