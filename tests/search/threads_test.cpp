// Searching on several threads: each thread's search state is its own, helpers search beside the main search on
// the shared table and stop with it, their moves count in the reports, and one thread searches as before.
//
// The ThreadSanitizer lane of test.sh (--tsan) runs these tests and the table's.

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "board/movegen.h"
#include "eval/eval.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/random.h"
#include "search/search.h"
#include "search/search_call.h"
#include "search/threads.h"
#include "search_support.h"
#include "support.h"

namespace {

const char* const KIWI = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const MIDDLE = "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R2QK2R w KQ - 0 8";

// Four threads where the machine has them; the tests hold on two as well.
int several() { return std::clamp(processor_count(), 2, 4); }

Game* quiet(const char* fen) {
    Game* game = game_at(fen);
    if (!game) return nullptr;
    random_seed(4357);
    return game;
}

SearchLimits on_threads(int threads, int depth, uint64_t nodes = 0) {
    SearchLimits limits;
    limits.threads = threads;
    limits.depth = depth;
    limits.nodes = nodes;
    return limits;
}

bool is_legal_here(Game* game, Move move) {
    MoveList list;
    game_legal_moves(game, &list);
    return std::find(list.moves, list.moves + list.count, move) != list.moves + list.count;
}

TEST(Threads, CountIsBroughtIntoOneToTheProcessors) {
    const int processors = processor_count();
    ASSERT_GE(processors, 1);
    const struct {
        int asked, set;
    } rows[] = {{-3, 1},
                {0, 1},
                {1, 1},
                {2, std::min(2, processors)},
                {processors, processors},
                {processors + 5, processors},
                {1 << 30, processors}};
    for (const auto& r : rows) EXPECT_EQ(usable_search_threads(r.asked), r.set) << r.asked;
}

// Plain alpha-beta searches on two threads at once, each on its own Game and table: each thread's statistics
// and result are exactly those of the same search alone, so no search state is shared between threads.
TEST(Threads, SearchStateIsPerThread) {
    const char* const fens[] = {KIWI, MIDDLE};
    struct Result {
        int score;
        SearchStatistics statistics;
    };
    // The Games are made and freed on this thread: only the searches run at once.
    auto run = [](Game* game) {
        game->root_board = game->board;
        game->root_ply = game->ply;
        reset_history(game);
        search_setup(game);
        SearchWorker worker;
        const int score = worker.alpha_beta(game, 0, 6 * ONE_PLY, -MATE, MATE);
        return Result{score, worker.statistics()};
    };
    Result alone[2], together[2];
    for (int i = 0; i < 2; ++i) {
        GamePtr game(quiet(fens[i]));
        alone[i] = run(game.get());
    }
    GamePtr first(quiet(fens[0])), second(quiet(fens[1]));
    std::thread other([&] { together[1] = run(second.get()); });
    together[0] = run(first.get());
    other.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(together[i].score, alone[i].score) << fens[i];
        EXPECT_EQ(together[i].statistics.move_count, alone[i].statistics.move_count) << fens[i];
        EXPECT_EQ(together[i].statistics.node_count, alone[i].statistics.node_count) << fens[i];
        EXPECT_EQ(together[i].statistics.tt_hits, alone[i].statistics.tt_hits) << fens[i];
        EXPECT_EQ(together[i].statistics.max_height_reached, alone[i].statistics.max_height_reached) << fens[i];
    }
}

// What the main thread sees of its helpers while the search runs: the node figure of each report minus its
// own count.
struct HelperMoves : SearchListener {
    uint64_t most_seen = 0;
    uint64_t last_nodes = 0;
    void iteration(const IterationReport& report) override {
        most_seen = std::max(most_seen, report.helper_nodes);
        last_nodes = report.nodes;
    }
};

// With helpers the main search still plays one legal move on its own Game and leaves its line as it was below
// it (the helpers search on copies); the reports count the helpers' moves as they go, and the statistics afterwards
// hold all of them.
TEST(Threads, HelpersSearchBesideTheMainSearchAndCount) {
    for (const char* fen : {KIWI, MIDDLE}) {
        Game* game = quiet(fen);
        const GameSnapshot before = snapshot(game);
        HelperMoves seen;
        const SearchResult result = run_search(game, on_threads(several(), 8), &seen);
        ASSERT_TRUE(result.played) << fen;
        const Move played = game->move_history[game->ply - 1];
        EXPECT_GE(result.statistics.move_count, seen.last_nodes) << fen;
        EXPECT_GT(seen.most_seen, 0u) << fen << ": no report counted a helper's move";
        game_take_back(game);
        // The driver marks a colour that can no longer castle as castled on the root Board; all else is as it
        // was.
        EXPECT_EQ(game->board, before.board) << fen;
        EXPECT_EQ(game->board->key, before.position.key) << fen;
        EXPECT_TRUE(std::equal(before.repetition_count.begin(), before.repetition_count.end(), game->repetition_count))
            << fen;
        EXPECT_TRUE(is_legal_here(game, played)) << fen;
        game_free(game);
    }
}

// The main search's clock ends the helpers too: a timed search with helpers returns soon after its limit.
// The bound is loose; a helper left running would hang the join instead.
TEST(Threads, TimedSearchStopsItsHelpers) {
    Game* game = quiet(MIDDLE);
    SearchLimits limits = on_threads(several(), 60);
    limits.time_ms = 200;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(run_search(game, limits, nullptr).played);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0);
    const Move played = game->move_history[game->ply - 1];
    game_take_back(game);
    EXPECT_TRUE(is_legal_here(game, played));
    game_free(game);
}

// A node-limited search runs alone, so its count stays exact; and after helpers have run, one thread searches
// exactly as before they ever ran.
TEST(Threads, NodeLimitAndOneThreadSearchAsBefore) {
    auto search = [](int threads, int depth, uint64_t limit) {
        Game* game = quiet(KIWI);
        const uint64_t moves = run_search(game, on_threads(threads, depth, limit), nullptr).statistics.move_count;
        const Move played = game->move_history[game->ply - 1];
        game_free(game);
        return std::make_pair(moves, played);
    };
    const auto alone = search(1, 7, 0);
    const auto limited_alone = search(1, 60, 20000);
    search(several(), 7, 0);
    EXPECT_EQ(search(several(), 60, 20000), limited_alone);
    EXPECT_EQ(limited_alone.first, 20000u);
    EXPECT_EQ(search(1, 7, 0), alone);
    free_search_helpers();
    EXPECT_EQ(search(1, 7, 0), alone);
}

}  // namespace

namespace {

// A listener that asks, from another thread, for the helpers to go while its search holds them.
struct AskForRelease : SearchListener {
    bool stop_now(Game*) override {
        std::thread([] { free_search_helpers(); }).join();
        return false;
    }
};

// Helpers' Games are kept for the next search only while the thread count wants them: a search with fewer
// threads frees the rest; free_search_helpers frees them at once, or as the search that holds them ends.
TEST(Threads, HelpersAreKeptOnlyWhileWanted) {
    const int n = several();
    const auto search = [](int threads, SearchListener* listener) {
        Game* game = quiet(MIDDLE);
        ASSERT_TRUE(game);
        run_search(game, on_threads(threads, 5), listener);
        game_free(game);
    };
    search(n, nullptr);
    EXPECT_EQ(search_helpers_kept(), n - 1);
    search(1, nullptr);
    EXPECT_EQ(search_helpers_kept(), 0);
    search(n, nullptr);
    EXPECT_EQ(search_helpers_kept(), n - 1);
    free_search_helpers();
    EXPECT_EQ(search_helpers_kept(), 0);
    AskForRelease release;
    search(n, &release);
    EXPECT_EQ(search_helpers_kept(), 0);
    search(n, nullptr);
    EXPECT_EQ(search_helpers_kept(), n - 1) << "the release was asked once, for the search that held them";
}

// The processor count is what the affinity mask allows, not what the machine has.
TEST(Threads, ProcessorsAreThoseTheProcessMayUse) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int counted = processor_count();
    const int set = usable_search_threads(4);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(processor_count(), CPU_COUNT(&all));
}

}  // namespace
