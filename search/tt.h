#ifndef VELA_SEARCH_TT_H
#define VELA_SEARCH_TT_H

// The transposition table: search results cached by position, kept by the Game across searches and aged by a
// generation counter that every search advances.
//
// A flat array of slots addressed by the low half of the Zobrist key; a position may live in any of the three
// slots index, index + 1, index + 2 (overlapping windows, not buckets), so the array has three spare slots
// after the last index. The high half of the key is the slot's lock.
//
// Clearing is lazy: the table's stamp advances, and a slot whose stamp differs reads as the zero-filled slot
// of a new table (lock 0, no move, depth 0, generation 0). A slot is made zero the first time it is touched
// afterwards, so a new game does not rewrite 16 MB, nor touch pages the game never uses.

#include <cstdint>

#include "board/board.h"

enum TTBound : uint8_t { TT_EXACT = 1, TT_UPPER = 2, TT_LOWER = 4 };

// Scores are centipawns for the side to move; a mate score counts its distance from the stored node, not from
// the root (the search converts). Depth is in whole plies.
struct TTEntry {
    uint32_t lock;
    Move move;  // 0 for none
    int16_t score;
    int16_t depth;
    uint8_t bound;
    uint8_t generation;  // when last stored or found; 0 in a slot never written
    uint16_t stamp;      // the table's stamp when the slot was last written (in what was padding)
};
static_assert(sizeof(TTEntry) == 16, "a slot is a 16-byte block");

struct TranspositionTable {
    TTEntry* entries;  // size + 3 slots
    uint32_t size;     // addressable slots, a power of two
    uint8_t generation;
    uint16_t stamp;  // slots with another stamp are empty
    void* block;     // the allocation holding the entries
};

// A table of `slots` slots (rounded down to a power of two), all zero; none when it cannot be allocated or
// slots is 0.
TranspositionTable* tt_create(uint32_t slots);
void tt_free(TranspositionTable* tt);
// Empties every slot and sets the generation back to 0: the table then answers as a new one would.
void tt_clear(TranspositionTable* tt);

// Advances the generation, wrapping from 255 to 0.
void tt_new_search(TranspositionTable* tt);
// The first slot of the window holding the lock, refreshed to the current generation; none without one.
TTEntry* tt_probe(TranspositionTable* tt, uint32_t key_low, uint32_t key_high);
// Always writes: the slot already holding the lock, else the window's victim (shallower first, then stale).
void tt_store(TranspositionTable* tt, uint32_t key_low, uint32_t key_high, int depth, int score, int bound, Move move);

inline uint32_t key_low(uint64_t key) { return uint32_t(key); }
inline uint32_t key_high(uint64_t key) { return uint32_t(key >> 32); }

// Starts loading the key's window into the processor's cache, so that a probe soon after finds it there rather
// than waiting on memory (the table is far larger than the caches). Changes nothing in the table.
inline void tt_prefetch(const TranspositionTable* tt, uint64_t key) {
    if (!tt) return;
    const TTEntry* window = tt->entries + (key_low(key) & (tt->size - 1));
    __builtin_prefetch(window);
    __builtin_prefetch(window + 2);  // the window's last slot may lie on the next cache line
}

#endif
