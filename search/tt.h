#ifndef VELA_SEARCH_TT_H
#define VELA_SEARCH_TT_H

#include <cstdint>

struct TranspositionTable;

TranspositionTable* tt_create(uint32_t slots);
void tt_free(TranspositionTable* tt);

#endif
