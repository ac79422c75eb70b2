#include "search/tt.h"

#include <cstdlib>

struct TranspositionTable {
    uint32_t size;
};

TranspositionTable* tt_create(uint32_t slots) {
    auto* tt = static_cast<TranspositionTable*>(std::calloc(1, sizeof(TranspositionTable)));
    if (tt) tt->size = slots;
    return tt;
}

void tt_free(TranspositionTable* tt) { std::free(tt); }
