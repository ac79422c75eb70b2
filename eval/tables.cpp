#include "eval/tables.h"

#include <cstdlib>

struct PawnHashTable {
    int count;
};
struct PstCache {
    int count;
};

PawnHashTable* pawn_table_create(int count) {
    auto* t = static_cast<PawnHashTable*>(std::calloc(1, sizeof(PawnHashTable)));
    if (t) t->count = count;
    return t;
}
void pawn_table_free(PawnHashTable* table) { std::free(table); }
PstCache* pst_cache_create(int count) {
    auto* c = static_cast<PstCache*>(std::calloc(1, sizeof(PstCache)));
    if (c) c->count = count;
    return c;
}
void pst_cache_free(PstCache* cache) { std::free(cache); }
