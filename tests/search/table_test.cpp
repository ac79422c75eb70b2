// The transposition table's window of three slots, its replacement rule, its generations and its sharing by
// threads without a lock; the generator.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "search/random.h"
#include "search/tt.h"

namespace {

constexpr uint32_t SLOTS = 16;

// Slots are written and read whole, as the table does.
struct Table {
    TranspositionTable* tt = tt_create(SLOTS);
    ~Table() { tt_free(tt); }
    TTEntry slot(int i) const { return tt_read_slot(&tt->entries[i]); }
    void put(int i, const TTEntry& e) const { tt_write_slot(&tt->entries[i], e); }
};

TEST(TranspositionTable, CreatedEmptyWithSpareSlots) {
    Table t;
    ASSERT_NE(t.tt, nullptr);
    EXPECT_EQ(t.tt->size, SLOTS);
    EXPECT_EQ(t.tt->generation, 0);
    for (uint32_t i = 0; i < SLOTS + 3; ++i)
        EXPECT_EQ(t.slot(int(i)).lock | t.slot(int(i)).move | t.slot(int(i)).depth, 0u);
    EXPECT_EQ(tt_create(0), nullptr);
    TTEntry found{};
    EXPECT_FALSE(tt_probe(nullptr, 1, 2, &found));
    tt_store(nullptr, 1, 2, 3, 4, TT_EXACT, 5);
    tt_free(nullptr);
}

// Three current entries of depth 5 in the window of `index`, locks 1, 2, 3; each slot's move is its index.
void fill_window(Table& t, uint32_t index, int generation) {
    for (uint32_t i = 0; i < 3; ++i)
        t.put(int(index + i), TTEntry{1 + i, index + i, 0, 5, TT_EXACT, uint8_t(generation), 0});
}

TEST(TranspositionTable, WindowOfTheLastIndexUsesTheSpareSlots) {
    Table t;
    tt_new_search(t.tt);
    fill_window(t, SLOTS - 1, 1);
    // Only the low bits of the key address the table.
    for (uint32_t lock = 1; lock <= 3; ++lock) {
        TTEntry found{};
        ASSERT_TRUE(tt_probe(t.tt, SLOTS - 1 + SLOTS * 7, lock, &found));
        EXPECT_EQ(found.move, SLOTS - 2 + lock);
    }
    tt_store(t.tt, SLOTS - 1, 3, 1, 55, TT_UPPER, 9);
    EXPECT_EQ(t.slot(SLOTS + 1).score, 55);
}

TEST(TranspositionTable, KeysSharingTheIndexCoexist) {
    Table t;
    tt_new_search(t.tt);
    tt_store(t.tt, 5, 100, 4, 11, TT_LOWER, 7);
    tt_store(t.tt, 5 + SLOTS, 200, 4, -22, TT_UPPER, 8);
    TTEntry a{}, b{};
    ASSERT_TRUE(tt_probe(t.tt, 5, 100, &a) && tt_probe(t.tt, 5, 200, &b));
    EXPECT_EQ(a.score, 11);
    EXPECT_EQ(a.bound, TT_LOWER);
    EXPECT_EQ(a.move, 7u);
    EXPECT_EQ(b.score, -22);
    EXPECT_EQ(b.depth, 4);
    EXPECT_EQ(b.move, 8u);
    EXPECT_FALSE(tt_probe(t.tt, 5, 300, &a));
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
        for (int i = 0; i < 3; ++i)
            t.put(4 + i, TTEntry{uint32_t(101 + i), 0, 0, int16_t(r.depth[i]), 0, uint8_t(r.generation[i]), 0});
        tt_store(t.tt, 4, r.new_lock, 1, 42, TT_EXACT, 77);
        const TTEntry taken = t.slot(4 + r.expected);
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
            TTEntry found{};
            ASSERT_TRUE(tt_probe(t.tt, 8, 3, &found));
            EXPECT_EQ(found.generation, 2);
            EXPECT_EQ(t.slot(10).generation, 2);
            EXPECT_EQ(t.slot(10).lock, 3u);  // the refresh keeps the slot readable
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
        for (int i = 0; i < 3; ++i) t.put(i, TTEntry{uint32_t(1 + i), 0, 0, 9, 0, uint8_t(generation), 0});
        tt_store(t.tt, 0, 4, 1, 0, TT_EXACT, 0);
        EXPECT_EQ(t.slot(generation == 1 ? 0 : 2).lock, 4u) << "generation " << generation;
    }
}

// A slot whose two words come from two different writes is never read as either position's entry, whichever
// word came last; one whose writes differ only in the generation is the one write it then is.
TEST(TranspositionTable, TornSlotIsNeverUsed) {
    const TTEntry writes[][2] = {
        {{1000, 11, 50, 7, TT_UPPER, 1, 0}, {2000, 22, 50, 7, TT_LOWER, 1, 0}},   // only the bound differs
        {{1000, 11, 50, 7, TT_EXACT, 1, 0}, {2000, 22, -50, 7, TT_EXACT, 1, 0}},  // only the score
        {{1000, 11, 50, 7, TT_EXACT, 1, 0}, {2000, 22, 50, 8, TT_EXACT, 1, 0}},   // only the depth
        {{1000, 11, 50, 7, TT_EXACT, 1, 0}, {1000, 33, 50, 7, TT_EXACT, 1, 0}},   // same lock, another move and data
        {{1000, 11, 50, 7, TT_EXACT, 1, 0}, {1000, 11, 60, 7, TT_EXACT, 1, 0}},   // same lock and move
        {{0, 0, 0, 0, 0, 0, 0}, {2000, 22, 50, 7, TT_LOWER, 1, 0}},               // an empty slot half-written
    };
    for (const auto& w : writes) {
        for (int first = 0; first < 2; ++first) {
            const TTEntry& a = w[first];
            const TTEntry& b = w[1 - first];
            Table t;
            t.tt->generation = 1;
            TTSlot one{}, other{};
            tt_write_slot(&one, a);
            tt_write_slot(&other, b);
            t.tt->entries[0] = {one.check, other.data};  // the lock and move of `a`, the rest of `b`
            for (const TTEntry& e : {a, b}) {
                TTEntry found{};
                if (tt_probe(t.tt, 0, e.lock, &found)) {
                    // Found only as one whole write.
                    const bool whole_a = found.move == a.move && found.score == a.score && found.depth == a.depth &&
                                         found.bound == a.bound && found.lock == a.lock;
                    const bool whole_b = found.move == b.move && found.score == b.score && found.depth == b.depth &&
                                         found.bound == b.bound && found.lock == b.lock;
                    EXPECT_TRUE(whole_a || whole_b) << "lock " << e.lock << ", moves " << a.move << "/" << b.move;
                }
            }
        }
    }
    // Writes that differ in the generation alone: the torn slot reads as the first write, aged as the second.
    Table t;
    TTSlot one{}, other{};
    tt_write_slot(&one, {1000, 11, 50, 7, TT_EXACT, 1, 0});
    tt_write_slot(&other, {1000, 11, 50, 7, TT_EXACT, 9, 0});
    t.tt->entries[0] = {one.check, other.data};
    const TTEntry read = t.slot(0);
    EXPECT_EQ(read.lock, 1000u);
    EXPECT_EQ(read.generation, 9);
}

// Threads storing and probing the same few windows at once: every entry found is one that was stored whole for
// that lock (its move, score and depth are made from the lock). Under ThreadSanitizer this is also the check
// that the table's sharing is free of undefined races.
TEST(TranspositionTable, SharedByThreadsWithoutALock) {
    Table t;
    tt_new_search(t.tt);
    std::atomic<int> wrong{0}, found_count{0};
    auto work = [&](uint32_t seed) {
        uint32_t x = seed;
        for (int i = 0; i < 200000; ++i) {
            x = x * 1664525u + 1013904223u;
            const uint32_t low = x >> 28, lock = 1 + (x >> 8) % 61;
            const Move move = lock * 7919u;
            const int score = int(lock) * 3 - 90, depth = int(lock % 13);
            if (x & 0x80) {
                tt_store(t.tt, low, lock, depth, score, TT_EXACT, move);
            } else if (TTEntry e{}; tt_probe(t.tt, low, lock, &e)) {
                found_count.fetch_add(1, std::memory_order_relaxed);
                if (e.move != move || e.score != score || e.depth != depth || e.bound != TT_EXACT)
                    wrong.fetch_add(1, std::memory_order_relaxed);
            }
        }
    };
    std::vector<std::thread> threads;
    for (uint32_t s = 1; s <= 4; ++s) threads.emplace_back(work, s * 2654435761u);
    for (std::thread& th : threads) th.join();
    EXPECT_GT(found_count.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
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
        } steps[] = {{false, 3, 0, 0}, {false, 4, 11, 0}, {true, 4, 11, 2}, {false, 4, 11, 0}, {true, 5, 99, 1},
                     {true, 5, 98, 3}, {true, 5, 97, 0},  {false, 6, 0, 0}, {false, 5, 97, 0}, {false, 15, 0, 0}};
        for (const Step& s : steps) {
            if (s.store) {
                tt_store(used.tt, s.low, s.high, s.depth, 50, TT_EXACT, 33);
                tt_store(fresh.tt, s.low, s.high, s.depth, 50, TT_EXACT, 33);
                continue;
            }
            TTEntry a{}, b{};
            const bool in_used = tt_probe(used.tt, s.low, s.high, &a);
            ASSERT_EQ(in_used, tt_probe(fresh.tt, s.low, s.high, &b)) << s.low << " " << s.high;
            if (in_used) {
                EXPECT_EQ(a.move, b.move) << s.low << " " << s.high;
                EXPECT_EQ(a.depth, b.depth) << s.low << " " << s.high;
                EXPECT_EQ(a.generation, b.generation) << s.low << " " << s.high;
            }
        }
        for (uint32_t i = 0; i < SLOTS + 3; ++i) {
            const TTEntry a = used.slot(int(i));
            const TTEntry b = fresh.slot(int(i));
            if (a.stamp != used.tt->stamp) continue;  // never touched since the clear: reads as empty
            EXPECT_EQ(a.lock, b.lock) << i;
            EXPECT_EQ(a.move, b.move) << i;
            EXPECT_EQ(a.depth, b.depth) << i;
            EXPECT_EQ(a.generation, b.generation) << i;
        }
    }
}

namespace {

// How full the table is counts the slots of its first thousand that this search wrote or found: none in a new
// table, none after a clear or in an older search's slots, nearly all when a thousand were written now.
TEST(Table, HashfullCountsTheCurrentSearchsSlots) {
    TranspositionTable* tt = tt_create(1u << 12);
    ASSERT_NE(tt, nullptr);
    EXPECT_EQ(tt_hashfull(tt), 0);
    for (uint32_t i = 0; i < 500; ++i) tt_store(tt, i, 1000 + i, 2, 10, TT_EXACT, 0);
    EXPECT_EQ(tt_hashfull(tt), 500);
    tt_new_search(tt);
    EXPECT_EQ(tt_hashfull(tt), 0);
    // A store may take a later slot of its window where an older entry is the better victim.
    for (uint32_t i = 0; i < 1000; ++i) tt_store(tt, i, 5000 + i, 2, 10, TT_EXACT, 0);
    EXPECT_GE(tt_hashfull(tt), 990);
    tt_clear(tt);
    EXPECT_EQ(tt_hashfull(tt), 0);
    tt_free(tt);
}

}  // namespace
