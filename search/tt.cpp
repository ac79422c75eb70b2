#include "search/tt.h"

#include <atomic>
#include <bit>
#include <cstdlib>

#include "game/alloc.h"

namespace {

constexpr uint64_t GENERATION_BITS = uint64_t(0xFF) << 40;

uint64_t load(const uint64_t& word) {
    return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(word)).load(std::memory_order_relaxed);
}
void store(uint64_t& word, uint64_t value) { std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed); }

uint64_t data_word(const TTEntry& e) {
    return uint64_t(uint16_t(e.score)) | uint64_t(uint16_t(e.depth)) << 16 | uint64_t(e.bound) << 32 |
           uint64_t(e.generation) << 40;
}

// The check mixed into the lock: 32 bits of the score, depth and bound, zero for a zero slot (so an empty slot
// reads as lock 0). The move shares its word with the lock, so a slot torn between two writes pairs one write's
// lock and move with the other's data: the lock then reads wrong unless the two data words agree (but for the
// generation), and then the slot is one whole write.
uint32_t check_of(uint64_t data) { return uint32_t(((data & ~GENERATION_BITS) * 0x9E3779B97F4A7C15ull) >> 32); }

struct Decoded {
    uint32_t lock;
    Move move;
    uint64_t data;
};

Decoded decode(const TTSlot& slot) {
    const uint64_t c = load(slot.check), d = load(slot.data);
    const Move move = Move(c >> 32);
    return {uint32_t(c) ^ check_of(d), move, d};
}

TTEntry entry_of(const Decoded& s) {
    return {s.lock, s.move, int16_t(uint16_t(s.data)), int16_t(uint16_t(s.data >> 16)), uint8_t(s.data >> 32),
            uint8_t(s.data >> 40)};
}

void write(TTSlot& slot, const TTEntry& e) {
    const uint64_t d = data_word(e);
    store(slot.data, d);
    store(slot.check, uint64_t(e.move) << 32 | (e.lock ^ check_of(d)));
}

}  // namespace

TTEntry tt_read_slot(const TTSlot* slot) { return entry_of(decode(*slot)); }

void tt_write_slot(TTSlot* slot, const TTEntry& entry) { write(*slot, entry); }

TranspositionTable* tt_create(uint32_t slots) {
    if (slots == 0) return nullptr;
    slots = std::bit_floor(slots);
    auto* tt = static_cast<TranspositionTable*>(game_calloc(1, sizeof(TranspositionTable)));
    if (!tt) return nullptr;
    tt->entries = static_cast<TTSlot*>(game_calloc(size_t(slots) + 3, sizeof(TTSlot)));
    if (!tt->entries) {
        std::free(tt);
        return nullptr;
    }
    tt->size = slots;
    return tt;
}

void tt_free(TranspositionTable* tt) {
    if (!tt) return;
    std::free(tt->entries);
    std::free(tt);
}

void tt_new_search(TranspositionTable* tt) {
    if (tt) tt->generation = uint8_t(tt->generation + 1);
}

bool tt_probe(TranspositionTable* tt, uint32_t low, uint32_t high, TTEntry* found) {
    if (!tt) return false;
    TTSlot* window = tt->entries + (low & (tt->size - 1));
    for (int i = 0; i < 3; ++i) {
        const Decoded s = decode(window[i]);
        if (s.lock != high) continue;
        // Only the generation changes, so the check stays valid; a write by another thread in between leaves
        // the slot torn, and so unused, rather than wrong.
        const uint64_t refreshed = (s.data & ~GENERATION_BITS) | uint64_t(tt->generation) << 40;
        if (refreshed != s.data) store(window[i].data, refreshed);
        *found = entry_of({s.lock, s.move, refreshed});
        return true;
    }
    return false;
}

void tt_store(TranspositionTable* tt, uint32_t low, uint32_t high, int depth, int score, int bound, Move move) {
    if (!tt) return;
    TTSlot* window = tt->entries + (low & (tt->size - 1));
    TTEntry seen[3];
    for (int i = 0; i < 3; ++i) seen[i] = entry_of(decode(window[i]));
    int slot = -1;
    for (int i = 0; i < 3 && slot < 0; ++i)
        if (seen[i].lock == high) slot = i;
    if (slot < 0) {
        // A later slot takes over when it is shallower, or when it is stale (older generation or never written),
        // whatever its depth.
        slot = 0;
        for (int i = 1; i < 3; ++i)
            if (seen[i].depth < seen[slot].depth || seen[i].generation < tt->generation || seen[i].generation == 0)
                slot = i;
    }
    write(window[slot], TTEntry{high, move, int16_t(score), int16_t(depth), uint8_t(bound), tt->generation});
}
