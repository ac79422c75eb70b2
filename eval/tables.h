#ifndef VELA_EVAL_TABLES_H
#define VELA_EVAL_TABLES_H

// The evaluation's two kinds of cache, owned by the Game: the pawn hash (one PawnEntry per pawn structure) and
// the four piece-square caches (rook, knight, bishop, king; one PstEntry per key). Both are direct-mapped by
// the low bits of the key and always replace. A zero-filled slot matches only a zero key.
//
// Clearing is lazy, as in the transposition table: the table's stamp advances and a slot with another stamp
// reads as zero-filled; it is made so the first time it is touched.

#include <cstdint>

#include "board/board.h"

// What the evaluation knows about one pawn structure. Scores in centipawns, White minus Black.
struct PawnEntry {
    uint64_t key;  // Board pawn_key of the analysed structure
    int32_t pawn_score;
    int16_t passer_score;         // passed-pawn count and advancement, used when few pieces remain
    int16_t passer_race_score;    // advancement, for the approach of a pawn ending
    uint8_t open_files;           // bit f: file f holds no pawn
    uint8_t white_half_open;      // bit f: Black pawns and no White pawn on file f
    uint8_t black_half_open;      // bit f: White pawns and no Black pawn on file f
    uint32_t stamp;               // the table's stamp when written (in what was padding)
    SquareSet doubled;            // rear pawns of doubled pawns, both colours
    SquareSet weak;               // isolated, backward and unprotectable pawns, both colours
    SquareSet connected_passers;  // passed pawns with a passed pawn of their colour on an adjacent file
    SquareSet passed;             // both colours
    SquareSet white_strong;
    SquareSet black_strong;
    SquareSet white_outposts;  // ranks 5 to 7, in front of Black isolated or backward pawns
    SquareSet black_outposts;  // ranks 2 to 4, in front of White isolated or backward pawns
};

static_assert(sizeof(PawnEntry) == 88);

struct PawnHashTable {
    PawnEntry* entries;
    int count;       // a power of two
    uint32_t stamp;  // slots with another stamp are empty
    void* block;     // the allocation holding the entries
};

// A piece-square table pair: signed centipawn bonuses by square (a1 = 0), one table per colour.
struct PstEntry {
    uint64_t key;
    uint32_t stamp;  // the cache's stamp when written
    int8_t white[64];
    int8_t black[64];
};
static_assert(sizeof(PstEntry) == 144);

struct PstCache {
    int count;  // a power of two
    PstEntry* entries;
    uint32_t stamp;  // slots with another stamp are empty
    void* block;     // the allocation holding the entries
};

// The create functions give a zero-filled table of `count` entries, or none when count is not a power of two
// or the memory cannot be had.
PawnHashTable* pawn_table_create(int count);
void pawn_table_free(PawnHashTable* table);
// The entry of the key's slot when its whole key matches, else none; none for no table.
PawnEntry* pawn_probe(const PawnHashTable* table, uint64_t key);
// The key's slot, emptied first when it dates from before the last clear; for the evaluation to fill.
PawnEntry* pawn_slot(const PawnHashTable* table, uint64_t key);
// Empties every slot: the table then answers as a new one would.
void pawn_table_clear(PawnHashTable* table);

PstCache* pst_cache_create(int count);
void pst_cache_free(PstCache* cache);
PstEntry* pst_probe(const PstCache* cache, uint64_t key);
// The key's slot, given the key and the cache's stamp, for a builder to fill in place (it replaces whatever
// the slot held); none for no cache.
PstEntry* pst_claim(PstCache* cache, uint64_t key);
// Empties every slot: the cache then answers as a new one would.
void pst_cache_clear(PstCache* cache);

// Hit counters for the benchmark: pawn hash, then the caches in PstCacheIndex order.
struct EvalCacheStats {
    uint64_t probes[5];
    uint64_t hits[5];
};
// The calling thread's counts.
extern thread_local constinit EvalCacheStats eval_cache_stats;

#endif
