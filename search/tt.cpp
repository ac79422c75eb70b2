#include "search/tt.h"

#include <atomic>
#include <bit>

#include "core/stamped_table.h"

namespace {

constexpr int GENERATION_SHIFT = 40, STAMP_SHIFT = 48;
constexpr uint64_t GENERATION_BITS = uint64_t(0xFF) << GENERATION_SHIFT;
constexpr uint64_t STAMP_BITS = uint64_t(0xFFFF) << STAMP_SHIFT;

uint64_t load(const uint64_t& word) {
    return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(word)).load(std::memory_order_relaxed);
}
void store(uint64_t& word, uint64_t value) { std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed); }

uint64_t data_word(const TTEntry& e) {
    return uint64_t(uint16_t(e.score)) | uint64_t(uint16_t(e.depth)) << 16 | uint64_t(e.bound) << 32 |
           uint64_t(e.generation) << GENERATION_SHIFT | uint64_t(e.stamp) << STAMP_SHIFT;
}

// The check mixed into the lock: 32 bits of the score, depth and bound, zero when they are (so an empty slot
// reads as lock 0). The move shares its word with the lock, so a slot torn between two writes pairs one write's
// lock and move with the other's data: the lock then reads wrong unless the two data words agree but for the
// generation and stamp, and then the slot is one whole write.
uint32_t check_of(uint64_t data) {
    return uint32_t(((data & ~(GENERATION_BITS | STAMP_BITS)) * 0x9E3779B97F4A7C15ull) >> 32);
}

TTEntry entry_of(uint64_t check, uint64_t data) {
    return {uint32_t(check) ^ check_of(data), Move(check >> 32),   int16_t(uint16_t(data)),
            int16_t(uint16_t(data >> 16)),    uint8_t(data >> 32), uint8_t(data >> GENERATION_SHIFT),
            uint16_t(data >> STAMP_SHIFT)};
}

void write(TTSlot& slot, const TTEntry& e) {
    const uint64_t d = data_word(e);
    store(slot.data, d);
    store(slot.check, uint64_t(e.move) << 32 | (e.lock ^ check_of(d)));
}

// The slot as the table reads it: one from before the last clear is empty (`stale` says so).
TTEntry read(const TranspositionTable* tt, const TTSlot& slot, bool* stale) {
    const uint64_t c = load(slot.check), d = load(slot.data);
    *stale = uint16_t(d >> STAMP_SHIFT) != tt->stamp;
    if (*stale) return TTEntry{0, NULL_MOVE, 0, 0, 0, 0, tt->stamp};
    return entry_of(c, d);
}

}  // namespace

TTEntry tt_read_slot(const TTSlot* slot) { return entry_of(load(slot->check), load(slot->data)); }

void tt_write_slot(TTSlot* slot, const TTEntry& entry) { write(*slot, entry); }

TranspositionTable* tt_create(uint32_t slots) {
    if (slots == 0) return nullptr;
    slots = std::bit_floor(slots);
    TranspositionTable* tt = stamped_table_create<TranspositionTable>(size_t(slots) + 3);
    if (tt) tt->size = slots;
    return tt;
}

void tt_free(TranspositionTable* tt) { stamped_table_free(tt); }

void tt_clear(TranspositionTable* tt) {
    if (!tt) return;
    tt->generation = 0;
    // After 65536 clears the stamp comes round to values that old slots may still hold: then, and only then,
    // every slot is written.
    stamped_table_clear(tt, size_t(tt->size) + 3);
}

void tt_new_search(TranspositionTable* tt) {
    if (tt) tt->generation = uint8_t(tt->generation + 1);
}

bool tt_probe(TranspositionTable* tt, uint32_t low, uint32_t high, TTEntry* found) {
    if (!tt) return false;
    TTSlot* window = tt->entries + (low & (tt->size - 1));
    for (int i = 0; i < 3; ++i) {
        bool stale;
        TTEntry e = read(tt, window[i], &stale);
        if (e.lock != high) continue;
        const uint8_t before = e.generation;
        e.generation = tt->generation;
        if (stale) {
            write(window[i], e);  // an empty slot of lock 0, now of this table's stamp
        } else if (before != e.generation) {
            // Only the generation changes, so the check stays valid; a write by another thread in between leaves
            // the slot torn, and so unused, rather than wrong.
            store(window[i].data, data_word(e));
        }
        *found = e;
        return true;
    }
    return false;
}

void tt_store(TranspositionTable* tt, uint32_t low, uint32_t high, int depth, int score, int bound, Move move) {
    if (!tt) return;
    TTSlot* window = tt->entries + (low & (tt->size - 1));
    TTEntry seen[3];
    for (int i = 0; i < 3; ++i) {
        bool stale;
        seen[i] = read(tt, window[i], &stale);
    }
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
    write(window[slot], TTEntry{high, move, int16_t(score), int16_t(depth), uint8_t(bound), tt->generation, tt->stamp});
}

int tt_hashfull(const TranspositionTable* tt) {
    if (!tt || tt->size == 0) return 0;
    const uint32_t sample = tt->size < 1000 ? tt->size : 1000;
    uint32_t used = 0;
    for (uint32_t i = 0; i < sample; ++i) {
        const TTEntry e = tt_read_slot(&tt->entries[i]);
        if (e.stamp == tt->stamp && e.generation == tt->generation && (e.lock || e.move || e.depth)) ++used;
    }
    return int(used * 1000 / sample);
}

void tt_touch(TranspositionTable* tt) {
    if (!tt) return;
    constexpr size_t PAGE_SLOTS = 4096 / sizeof(TTSlot);
    const size_t slots = size_t(tt->size) + 3;
    for (size_t i = 0; i < slots; i += PAGE_SLOTS) store(tt->entries[i].check, load(tt->entries[i].check));
}
