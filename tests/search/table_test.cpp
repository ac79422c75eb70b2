// The transposition table's window of three slots, its replacement rule and its generations; the generator.

#include <gtest/gtest.h>

#include "search/random.h"
#include "search/tt.h"

namespace {

constexpr uint32_t SLOTS = 16;

struct Table {
    TranspositionTable* tt = tt_create(SLOTS);
    ~Table() { tt_free(tt); }
    TTEntry& slot(int i) const { return tt->entries[i]; }
};

TEST(TranspositionTable, CreatedEmptyWithSpareSlots) {
    Table t;
    ASSERT_NE(t.tt, nullptr);
    EXPECT_EQ(t.tt->size, SLOTS);
    EXPECT_EQ(t.tt->generation, 0);
    for (uint32_t i = 0; i < SLOTS + 3; ++i) EXPECT_EQ(t.slot(i).lock | t.slot(i).move | t.slot(i).depth, 0u);
    EXPECT_EQ(tt_create(0), nullptr);
    EXPECT_EQ(tt_probe(nullptr, 1, 2), nullptr);
    tt_store(nullptr, 1, 2, 3, 4, TT_EXACT, 5);
    tt_free(nullptr);
}

// Three current entries of depth 5 in the window of `index`, locks 1, 2, 3.
void fill_window(Table& t, uint32_t index, int generation) {
    for (uint32_t i = 0; i < 3; ++i) {
        TTEntry& e = t.slot(int(index + i));
        e.lock = 1 + i;
        e.depth = 5;
        e.generation = uint8_t(generation);
    }
}

TEST(TranspositionTable, WindowOfTheLastIndexUsesTheSpareSlots) {
    Table t;
    tt_new_search(t.tt);
    fill_window(t, SLOTS - 1, 1);
    // Only the low bits of the key address the table.
    for (uint32_t lock = 1; lock <= 3; ++lock)
        EXPECT_EQ(tt_probe(t.tt, SLOTS - 1 + SLOTS * 7, lock), &t.slot(int(SLOTS - 2 + lock)));
    tt_store(t.tt, SLOTS - 1, 3, 1, 55, TT_UPPER, 9);
    EXPECT_EQ(t.slot(SLOTS + 1).score, 55);
}

TEST(TranspositionTable, KeysSharingTheIndexCoexist) {
    Table t;
    tt_new_search(t.tt);
    tt_store(t.tt, 5, 100, 4, 11, TT_LOWER, 7);
    tt_store(t.tt, 5 + SLOTS, 200, 4, 22, TT_UPPER, 8);
    const TTEntry* a = tt_probe(t.tt, 5, 100);
    const TTEntry* b = tt_probe(t.tt, 5, 200);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->score, 11);
    EXPECT_EQ(a->bound, TT_LOWER);
    EXPECT_EQ(b->score, 22);
    EXPECT_EQ(b->move, 8u);
    EXPECT_EQ(tt_probe(t.tt, 5, 300), nullptr);
}

// Slots 4, 5, 6 form the window of index 4; each row fills them, stores a new lock and names the slot taken.
struct Replacement {
    const char* name;
    int depth[3];
    int generation[3];
    uint32_t new_lock;  // equal to a lock already there: that slot is overwritten
    int expected;
};

TEST(TranspositionTable, ReplacementRule) {
    const Replacement rows[] = {
        {"same lock in the second slot wins over an older first slot", {9, 9, 9}, {1, 3, 3}, 102, 1},
        {"shallower later slot", {5, 3, 7}, {3, 3, 3}, 999, 1},
        {"shallowest of three", {5, 4, 2}, {3, 3, 3}, 999, 2},
        {"all current and deeper than the first: the first", {2, 3, 4}, {3, 3, 3}, 999, 0},
        {"a stale slot replaces even when deeper", {2, 3, 9}, {3, 3, 2}, 999, 2},
        {"an empty slot counts as stale", {2, 3, 9}, {3, 0, 3}, 999, 1},
    };
    for (const Replacement& r : rows) {
        Table t;
        t.tt->generation = 3;
        for (int i = 0; i < 3; ++i) {
            TTEntry& e = t.slot(4 + i);
            e.lock = 101 + i;
            e.depth = int16_t(r.depth[i]);
            e.generation = uint8_t(r.generation[i]);
        }
        tt_store(t.tt, 4, r.new_lock, 1, 42, TT_EXACT, 77);
        const TTEntry& taken = t.slot(4 + r.expected);
        EXPECT_EQ(taken.lock, r.new_lock) << r.name;
        EXPECT_EQ(taken.score, 42) << r.name;
        EXPECT_EQ(taken.generation, 3) << r.name;
    }
}

TEST(TranspositionTable, ProbeRefreshesSoTheNextStorePrefersOthers) {
    // All three entries are of the last search; without the probe the third slot would be taken.
    for (bool probe : {false, true}) {
        Table t;
        t.tt->generation = 2;
        fill_window(t, 8, 1);
        if (probe) {
            ASSERT_EQ(tt_probe(t.tt, 8, 3), &t.slot(10));
            EXPECT_EQ(t.slot(10).generation, 2);
        }
        tt_store(t.tt, 8, 4, 5, 0, TT_EXACT, 0);
        EXPECT_EQ(t.slot(probe ? 9 : 10).lock, 4u) << (probe ? "after the probe" : "without a probe");
    }
}

TEST(TranspositionTable, GenerationWrapsAndItsEntriesCountAsEmpty) {
    Table t;
    for (int i = 0; i < 256; ++i) tt_new_search(t.tt);
    EXPECT_EQ(t.tt->generation, 0);
    // Deep entries of the current generation: at generation 1 the first slot is the victim; written at
    // generation 0 they all look empty, and the last slot of the window is taken.
    for (int generation : {1, 0}) {
        t.tt->generation = uint8_t(generation);
        for (int i = 0; i < 3; ++i) {
            TTEntry& e = t.slot(i);
            e.lock = 1 + i;
            e.depth = 9;
            e.generation = uint8_t(generation);
        }
        tt_store(t.tt, 0, 4, 1, 0, TT_EXACT, 0);
        EXPECT_EQ(t.slot(generation == 1 ? 0 : 2).lock, 4u) << "generation " << generation;
    }
}

TEST(RandomGenerator, MersenneTwisterSequence) {
    // The generator's default seed, 4357, and the first numbers of the standard sequence for it.
    const uint32_t expected[5] = {3510405877u, 4290933890u, 2191955339u, 564929546u, 152112058u};
    random_seed(4357);
    for (uint32_t v : expected) EXPECT_EQ(random_next(), v);
    // Numbers 624, 625 and 1000: the last word of the first regeneration reads words already renewed, and the
    // second regeneration starts from the renewed state.
    for (int i = 5; i < 623; ++i) random_next();
    EXPECT_EQ(random_next(), 730882493u);
    EXPECT_EQ(random_next(), 2222118351u);
    for (int i = 625; i < 999; ++i) random_next();
    EXPECT_EQ(random_next(), 1309179303u);
    random_seed(1);
    EXPECT_NE(random_next(), expected[0]);
}

}  // namespace

// A cleared table answers every probe and store as a new table does, the empty slots' lock 0 included, even
// when the stamp comes round to 0 again.
TEST(TranspositionTable, ClearedAnswersAsNew) {
    for (const int clears : {1, 65536}) {
        SCOPED_TRACE(clears);
        Table used, fresh;
        for (uint32_t i = 0; i < SLOTS; ++i) tt_store(used.tt, i, i % 3 == 0 ? 0 : 7 + i, 4, 100, TT_LOWER, 9);
        tt_new_search(used.tt);
        for (int c = 0; c < clears; ++c) tt_clear(used.tt);
        EXPECT_EQ(used.tt->generation, 0);
        struct Step {
            bool store;
            uint32_t low, high;
            int depth;
        } steps[] = {{false, 3, 0, 0},  {false, 4, 11, 0}, {true, 4, 11, 2},  {false, 4, 11, 0}, {true, 5, 99, 1},
                     {true, 5, 98, 3},  {true, 5, 97, 0},  {false, 6, 0, 0},  {false, 5, 97, 0}, {false, 15, 0, 0}};
        for (const Step& s : steps) {
            if (s.store) {
                tt_store(used.tt, s.low, s.high, s.depth, 50, TT_EXACT, 33);
                tt_store(fresh.tt, s.low, s.high, s.depth, 50, TT_EXACT, 33);
                continue;
            }
            const TTEntry* a = tt_probe(used.tt, s.low, s.high);
            const TTEntry* b = tt_probe(fresh.tt, s.low, s.high);
            ASSERT_EQ(a == nullptr, b == nullptr) << s.low << " " << s.high;
            if (a) {
                EXPECT_EQ(a - used.tt->entries, b - fresh.tt->entries);
            }
        }
        for (uint32_t i = 0; i < SLOTS + 3; ++i) {
            const TTEntry& a = used.slot(int(i));
            const TTEntry& b = fresh.slot(int(i));
            if (a.stamp != used.tt->stamp) continue;  // never touched since the clear: reads as empty
            EXPECT_EQ(a.lock, b.lock) << i;
            EXPECT_EQ(a.move, b.move) << i;
            EXPECT_EQ(a.depth, b.depth) << i;
            EXPECT_EQ(a.generation, b.generation) << i;
        }
    }
}
