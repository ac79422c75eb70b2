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
// of a new table (lock 0, no move, depth 0, generation 0) until it is written again, so a new game does not
// rewrite 16 MB, nor touch pages the game never uses.
//
// Search threads share one table without a lock (threads.h). A slot is two 64-bit words, each read and written
// whole (relaxed atomics: on this hardware plain loads and stores). The lock shares its word with the move and is
// stored mixed with a check of the score, depth and bound in the other word, so a slot whose two words come from
// different writes reads with a wrong lock and is never used. Only the generation and the stamp may tear, which
// at worst ages an entry early or late or brings back one from before a clear, still true of its position. A
// move found here can still belong to another position whose key shares the lock: it is verified before it is
// played.

#include <cstdint>

#include "board/board.h"

enum TTBound : uint8_t { TT_EXACT = 1, TT_UPPER = 2, TT_LOWER = 4 };

// A slot's contents as a reader sees them. Scores are centipawns for the side to move; a mate score counts its
// distance from the stored node, not from the root (the search converts). Depth is in whole plies.
struct TTEntry {
    uint32_t lock;
    Move move;  // 0 for none
    int16_t score;
    int16_t depth;
    uint8_t bound;
    uint8_t generation;  // when last stored or found; 0 in a slot never written
    uint16_t stamp;      // the table's stamp when the slot was last written
};

// A slot as stored: `check` holds the lock (mixed with the check) and the move, `data` the score, depth, bound,
// generation and stamp. A zero-filled slot reads as lock 0, no move, depth 0, generation 0, stamp 0.
struct TTSlot {
    uint64_t check;
    uint64_t data;
};
static_assert(sizeof(TTSlot) == 16, "a slot is a 16-byte block");

struct TranspositionTable {
    TTSlot* entries;  // size + 3 slots
    uint32_t size;    // addressable slots, a power of two
    uint8_t generation;
    uint16_t stamp;  // slots with another stamp are empty
    void* block;     // the allocation holding the entries
};

// A table of `slots` slots (rounded down to a power of two), all zero; none when it cannot be allocated or
// slots is 0.
TranspositionTable* tt_create(uint32_t slots);
void tt_free(TranspositionTable* tt);
// Empties every slot and sets the generation back to 0: the table then answers as a new one would. Not while
// a search runs.
void tt_clear(TranspositionTable* tt);

// Advances the generation, wrapping from 255 to 0. Only between searches: helpers read it while they search.
void tt_new_search(TranspositionTable* tt);
// The first slot of the window holding the lock, copied to `found` and refreshed to the current generation;
// false (and `found` untouched) without one.
bool tt_probe(TranspositionTable* tt, uint32_t key_low, uint32_t key_high, TTEntry* found);
// Always writes: the slot already holding the lock, else the window's victim (shallower first, then stale).
void tt_store(TranspositionTable* tt, uint32_t key_low, uint32_t key_high, int depth, int score, int bound, Move move);

// How full the table is for the current search, in thousandths: the share of its first thousand slots (all
// when fewer) written since the table was last cleared and used by this search.
int tt_hashfull(const TranspositionTable* tt);
// Brings every page of the table into memory without changing a slot, so that the first search does not wait
// on the system to map them. Not while a search runs.
void tt_touch(TranspositionTable* tt);

// One slot read or written whole, as the table does it (the stamp as stored, whatever the table's); for tests
// and tools that lay out slots by hand.
TTEntry tt_read_slot(const TTSlot* slot);
void tt_write_slot(TTSlot* slot, const TTEntry& entry);

inline uint32_t key_low(uint64_t key) { return uint32_t(key); }
inline uint32_t key_high(uint64_t key) { return uint32_t(key >> 32); }

// Starts loading the key's window into the processor's cache, so that a probe soon after finds it there rather
// than waiting on memory (the table is far larger than the caches). Changes nothing in the table.
inline void tt_prefetch(const TranspositionTable* tt, uint64_t key) {
    if (!tt) return;
    const TTSlot* window = tt->entries + (key_low(key) & (tt->size - 1));
    __builtin_prefetch(window);
    __builtin_prefetch(window + 2);  // the window's last slot may lie on the next cache line
}

#endif
