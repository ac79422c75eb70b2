#include "search/tt.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "game/alloc.h"

TranspositionTable* tt_create(uint32_t slots) {
    if (slots == 0) return nullptr;
    slots = std::bit_floor(slots);
    auto* tt = static_cast<TranspositionTable*>(game_calloc(1, sizeof(TranspositionTable)));
    if (!tt) return nullptr;
    tt->entries = static_cast<TTEntry*>(table_calloc((size_t(slots) + 3) * sizeof(TTEntry), &tt->block));
    if (!tt->entries) {
        std::free(tt);
        return nullptr;
    }
    tt->size = slots;
    return tt;
}

void tt_free(TranspositionTable* tt) {
    if (!tt) return;
    std::free(tt->block);
    std::free(tt);
}

void tt_clear(TranspositionTable* tt) {
    if (!tt) return;
    tt->generation = 0;
    // After 65536 clears the stamp comes round to values that old slots may still hold: then, and only then,
    // every slot is written.
    tt->stamp = uint16_t(tt->stamp + 1);
    if (tt->stamp == 0) std::memset(tt->entries, 0, (size_t(tt->size) + 3) * sizeof(TTEntry));
}

namespace {

// A slot left from before the last clear is empty: zero it as a new table's slot, with the current stamp.
inline TTEntry& live(const TranspositionTable* tt, TTEntry& slot) {
    if (slot.stamp != tt->stamp) {
        slot = TTEntry{};
        slot.stamp = tt->stamp;
    }
    return slot;
}

}  // namespace

void tt_new_search(TranspositionTable* tt) {
    if (tt) tt->generation = uint8_t(tt->generation + 1);
}

TTEntry* tt_probe(TranspositionTable* tt, uint32_t low, uint32_t high) {
    if (!tt) return nullptr;
    TTEntry* window = tt->entries + (low & (tt->size - 1));
    for (int i = 0; i < 3; ++i) {
        // An empty slot's lock is 0, so a slot from before the last clear can match only a lock of 0.
        if (window[i].stamp != tt->stamp && high != 0) continue;
        if (live(tt, window[i]).lock == high) {
            window[i].generation = tt->generation;
            return &window[i];
        }
    }
    return nullptr;
}

void tt_store(TranspositionTable* tt, uint32_t low, uint32_t high, int depth, int score, int bound, Move move) {
    if (!tt) return;
    TTEntry* window = tt->entries + (low & (tt->size - 1));
    for (int i = 0; i < 3; ++i) live(tt, window[i]);
    TTEntry* slot = nullptr;
    for (int i = 0; i < 3 && !slot; ++i)
        if (window[i].lock == high) slot = &window[i];
    if (!slot) {
        // A later slot takes over when it is shallower, or when it is stale (older generation or never written),
        // whatever its depth.
        slot = &window[0];
        for (int i = 1; i < 3; ++i)
            if (window[i].depth < slot->depth || window[i].generation < tt->generation || window[i].generation == 0)
                slot = &window[i];
    }
    slot->lock = high;
    slot->move = move;
    slot->score = int16_t(score);
    slot->depth = int16_t(depth);
    slot->bound = uint8_t(bound);
    slot->generation = tt->generation;
}
