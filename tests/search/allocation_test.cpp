// A search allocates nothing: every list and array lives on the stack or in the Game. The test program's
// malloc family counts the calls made while a search runs (not in sanitizer builds, which bring their own).

#include <gtest/gtest.h>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/game.h"
#include "search/clock.h"
#include "search/random.h"
#include "search/report.h"
#include "search/search_call.h"
#include "support.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
}

namespace {
bool counting;
int allocations;
}  // namespace

extern "C" {
void* malloc(size_t size) {
    if (counting) ++allocations;
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    if (counting) ++allocations;
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    if (counting) ++allocations;
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}

namespace {

char printed[1 << 16];
size_t printed_length;

// Keeps the report text in a fixed buffer, so that the output path is measured too, and stops counting at the
// last report: the result is made after it.
struct FixedOutput : SearchListener {
    void report(const SearchReport& report) override {
        SearchListener::report(report);
        if (report.kind == ReportKind::BEST_MOVE) counting = false;
    }
    void text(const char* text) override {
        const size_t n = std::min(std::strlen(text), sizeof printed - 1 - printed_length);
        std::memcpy(printed + printed_length, text, n);
        printed_length += n;
    }
};

TEST(Allocation, NoneDuringASearch) {
    counting = true;
    // The block passes through a volatile pointer: clang drops an allocation whose result is never used.
    static void* volatile probe;
    probe = std::malloc(1000);
    std::free(probe);
    counting = false;
    ASSERT_GT(allocations, 0) << "the counter does not see allocations";
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
        Game* game = game_at(fen);
        SearchLimits limits;
        limits.time_ms = 400;
        FixedOutput output;
        random_seed(1);
        printed_length = 0;
        allocations = 0;
        counting = true;
        const bool played = run_search(game, limits, &output).played;
        counting = false;
        EXPECT_TRUE(played);
        EXPECT_GT(printed_length, 0u);
        EXPECT_EQ(allocations, 0) << fen;
        game_free(game);
    }
}

}  // namespace

#endif
