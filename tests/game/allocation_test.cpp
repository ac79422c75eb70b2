// A Game whose memory cannot all be had: starting a new game fails cleanly and keeps what the Game held, and
// every way of making a Game gives none. The allocator below fails one chosen call; a build with the address
// sanitizer also shows that the parts made before it are freed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "board/movegen.h"
#include "board/uci_text.h"
#include "core/alloc.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "game/game.h"
#include "search/tt.h"
#include "support.h"

namespace {

int calls = 0;
int fail_at = -1;  // the call (from 0) that gets none; -1 for none failing

void* failing_calloc(std::size_t count, std::size_t size) {
    return calls++ == fail_at ? nullptr : std::calloc(count, size);
}

// Puts the failing allocator in place for the life of the object.
struct FailingAllocator {
    FailingAllocator() { game_calloc = failing_calloc; }
    ~FailingAllocator() { game_calloc = std::calloc; }
    void arm(int at) {
        calls = 0;
        fail_at = at;
    }
};

// How many allocations `make` asks for when none fails.
int allocations_of(FailingAllocator& allocator, const std::function<void()>& make) {
    allocator.arm(-1);
    make();
    return calls;
}

// What a Game holds, to see that a refused new game changed none of it.
std::string snapshot(const Game* game) {
    std::string s(reinterpret_cast<const char*>(game), sizeof(Game));
    if (game->board_stack) s.append(reinterpret_cast<const char*>(game->board_stack), sizeof(Board) * 3);
    if (game->move_history) s.append(reinterpret_cast<const char*>(game->move_history), sizeof(Move) * 3);
    return s;
}

TEST(GameAllocation, RefusedNewGameKeepsTheGame) {
    FailingAllocator allocator;
    game_drop_spare_tables();
    Game* fresh = game_alloc();
    fresh->tt_size = 1024;
    const int count = allocations_of(allocator, [&] { ASSERT_TRUE(game_new_game(fresh)); });
    // Line arrays, then the transposition table, the pawn hash and four piece-square caches (record and
    // entries each).
    EXPECT_EQ(count, 3 + 2 + 2 + 4 * 2);
    // A Game keeps its arrays and tables for the next game: nothing to make while the table size stands.
    EXPECT_EQ(allocations_of(allocator, [&] { ASSERT_TRUE(game_new_game(fresh)); }), 0);
    game_free(fresh);
    game_drop_spare_tables();  // the new Games below make all they need

    // Held with a table of the default size: a new game with 1024 slots must make a transposition table.
    Game* held = game_at("4k3/8/8/8/8/8/4P3/4K3 w - - 7 31");
    held->tt_size = 1024;
    ASSERT_TRUE(play_moves(held, "e2e4"));
    held->white_name = strdup("Alice");
    const TranspositionTable* held_tt = held->tt;
    for (int at = 0; at < count; ++at) {
        // A new Game stays empty.
        Game* empty = game_alloc();
        empty->tt_size = 1024;
        allocator.arm(at);
        EXPECT_FALSE(game_new_game(empty)) << at;
        EXPECT_EQ(empty->board_stack, nullptr);
        EXPECT_EQ(empty->fifty_counter, nullptr);
        EXPECT_EQ(empty->move_history, nullptr);
        EXPECT_EQ(empty->tt, nullptr);
        EXPECT_EQ(empty->pawn_hash, nullptr);
        for (const PstCache* cache : empty->pst_caches) EXPECT_EQ(cache, nullptr);
        game_free(empty);

        // A Game in play whose new table cannot be made keeps its line, its tables and its names.
        if (at >= 2) continue;
        const std::string before = snapshot(held);
        allocator.arm(at);
        EXPECT_FALSE(game_new_game(held)) << at;
        EXPECT_EQ(snapshot(held), before) << at;
        EXPECT_EQ(held->tt, held_tt) << at;
    }
    allocator.arm(-1);
    EXPECT_STREQ(position_text(held), "4k3/8/8/8/4P3/8/8/4K3 b - - 0 31\n");
    EXPECT_TRUE(game_new_game(held));
    ASSERT_NE(held->tt, nullptr);
    EXPECT_EQ(held->tt->size, 1024u);
    EXPECT_EQ(held->white_name, nullptr);
    EXPECT_STREQ(position_text(held), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n");
    game_free(held);
}

// Every maker of a Game gives none, never a Game missing a part, whichever allocation fails.
TEST(GameAllocation, MakersGiveNone) {
    const std::string path = testing::TempDir() + "vela_alloc_" + std::to_string(getpid());
    std::ofstream(path + ".epd") << "4k3/8/8/8/8/8/8/4K3 b - - 0 12\n";
    std::ofstream(path + ".pgn") << "[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 12\"]\n\n12... Kd7 13. Kd2 *\n";
    struct Maker {
        const char* name;
        std::function<Game*(const char** reason)> make;
    };
    const Maker makers[] = {
        {"game_create", [](const char**) { return game_create(); }},
        {"load_position_text", [](const char** r) { return load_position_text("4k3/8/8/8/8/8/8/4K3 w - - 0 1", r); }},
        {"read_position_file", [&](const char** r) { return read_position_file((path + ".epd").c_str(), 0, r); }},
        {"import_pgn", [&](const char** r) { return import_pgn((path + ".pgn").c_str(), r); }},
    };
    FailingAllocator allocator;
    for (const Maker& m : makers) {
        // Without a spare set from a Game freed before, every part is made.
        game_drop_spare_tables();
        const int count = allocations_of(allocator, [&] { game_free(m.make(nullptr)); });
        EXPECT_GE(count, 16) << m.name;  // the record and all that game_new_game makes
        for (int at = 0; at < count; ++at) {
            game_drop_spare_tables();
            allocator.arm(at);
            const char* reason = nullptr;
            EXPECT_EQ(m.make(&reason), nullptr) << m.name << " failing at " << at;
            if (std::strcmp(m.name, "game_create") != 0) {
                EXPECT_STREQ(reason, "out of memory") << m.name << " at " << at;
            }
        }
    }
    std::remove((path + ".epd").c_str());
    std::remove((path + ".pgn").c_str());
}

}  // namespace
