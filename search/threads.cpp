#include "search/threads.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <thread>

#include "game/game.h"
#include "search/driver.h"
#include "search/search.h"
#include "search/search_call.h"

namespace {

// A helper's own evaluation caches. The main search's (game.h) are sized for a whole game's positions; a helper
// searches the same tree beside it, and the shared transposition table keeps most of its results, so far
// smaller caches serve it nearly as well: about 3 MB a helper in place of about 41 MB.
constexpr uint32_t HELPER_PAWN_HASH_ENTRIES = 4096;
constexpr uint32_t HELPER_PST_CACHE_ENTRIES = 4096;

struct Helper;

// A helper's poll: it publishes the helper's moves and says whether the main search has stopped the helpers.
class HelperPoll : public SearchListener {
public:
    explicit HelperPoll(Helper* helper) : helper_(helper) {}
    bool stop_now(Game* game) override;

private:
    Helper* helper_;
};

struct Helper {
    Game* game;                     // its own line, per-height tables and evaluation caches
    TranspositionTable* own_table;  // the token table it was made with; the shared one stands in during a search
    std::thread thread;
    std::atomic<uint64_t> published_moves{0};
    SearchWorker worker;
    HelperPoll poll{this};
    std::vector<Move> root_moves;         // the main search's
    SearchStatistics final_statistics{};  // written by the helper as it ends, read after the join
};

// Held by the thread whose search runs the helpers, from start_helpers to stop_helpers.
std::mutex helpers_mutex;
// Kept from search to search (a Game's caches are worth keeping); never freed at exit, so reachable.
Helper* helpers[MAX_SEARCH_THREADS - 1];
int helpers_made = 0;
std::atomic<int> helpers_kept{0};  // helpers_made, for a look without the mutex
int helpers_running = 0;
std::atomic<bool> helpers_stop{false};
// free_search_helpers was asked while a search held the helpers: that search frees them as it ends.
std::atomic<bool> helpers_release{false};
int helpers_wanted = 0;  // helpers the search that holds them asked for (with the mutex held)

thread_local bool owns_helpers = false;

}  // namespace

bool HelperPoll::stop_now(Game*) {
    helper_->published_moves.store(helper_->worker.move_count, std::memory_order_relaxed);
    return helpers_stop.load(std::memory_order_relaxed);
}

namespace {

Helper* make_helper() {
    Game* game = game_alloc();
    if (!game) return nullptr;
    game->tt_size = 1;  // its searches use the main Game's table
    game->pawn_hash_size = HELPER_PAWN_HASH_ENTRIES;
    game->pst_cache_size = HELPER_PST_CACHE_ENTRIES;
    if (!game_new_game(game)) {
        game_free(game);
        return nullptr;
    }
    auto* helper = new (std::nothrow) Helper;
    if (!helper) {
        game_free(game);
        return nullptr;
    }
    helper->game = game;
    helper->own_table = game->tt;
    return helper;
}

void free_helper(Helper* helper) {
    helper->game->tt = helper->own_table;
    game_free(helper->game);
    delete helper;
}

// With the mutex held.
void keep_at_most(int count) {
    if (helpers_made <= count) return;
    while (helpers_made > count) free_helper(helpers[--helpers_made]);
    helpers_kept.store(helpers_made, std::memory_order_relaxed);
    // The caches are blocks below the size the allocator maps on its own after the first one is freed, so they
    // come from its heaps, which keep freed pages: they are given back to the system here.
    malloc_trim(0);
}

void run_helper(Helper* helper, int number, int max_depth) {
    SearchWorker& worker = helper->worker;
    worker = SearchWorker{};
    worker.listener = &helper->poll;
    worker.same_depth_cut = 1;
    helper_search(worker, helper->game, 1 + number % 2, max_depth, uint32_t(number) * 2654435761u, helper->root_moves);
    helper->published_moves.store(worker.move_count, std::memory_order_relaxed);
    helper->final_statistics = worker.statistics();
}

// The helper's Game takes the main Game's line, root and table.
void set_up(Game* helper, const Game* game) {
    game_copy_line(helper, game, 0);
    helper->tt = game->tt;
    const ptrdiff_t root = game->root_board - game->board_stack;
    helper->root_board = root >= 0 && root <= game->ply ? helper->board_stack + root : helper->board;
    helper->root_ply = game->root_ply;
    helper->root_side = game->root_side;
    helper->time_limit = INT_MAX;
    helper->output = nullptr;
    helper->poll = nullptr;
}

}  // namespace

int processor_count() {
    // The processors this process may run on (taskset, a container's share), not all the machine has.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int n = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed)
                                                                      : int(std::thread::hardware_concurrency());
    return std::clamp(n, 1, MAX_SEARCH_THREADS);
}

int usable_search_threads(int count) { return std::clamp(count, 1, processor_count()); }

void free_search_helpers() {
    helpers_release.store(true, std::memory_order_relaxed);
    if (!helpers_mutex.try_lock()) return;  // a search holds them: stop_helpers frees them
    keep_at_most(0);
    helpers_release.store(false, std::memory_order_relaxed);
    helpers_mutex.unlock();
}

int search_helpers_kept() { return helpers_kept.load(std::memory_order_relaxed); }

void start_helpers(SearchWorker& worker, Game* game, int max_depth, int threads, const std::vector<Move>& root_moves) {
    const int wanted = usable_search_threads(threads) - 1;
    const bool start = wanted > 0 && worker.node_limit == 0 && game->tt;
    // Without helpers to start, the mutex is taken only to free those no longer wanted.
    if ((!start && helpers_kept.load(std::memory_order_relaxed) <= wanted) || owns_helpers || !helpers_mutex.try_lock())
        return;
    helpers_wanted = wanted;
    keep_at_most(wanted);
    if (!start) {
        helpers_mutex.unlock();
        return;
    }
    while (helpers_made < wanted) {
        Helper* helper = make_helper();
        if (!helper) break;  // out of memory: fewer helpers
        helpers[helpers_made++] = helper;
    }
    helpers_kept.store(helpers_made, std::memory_order_relaxed);
    if (helpers_made == 0) {
        helpers_mutex.unlock();
        return;
    }
    owns_helpers = true;
    helpers_stop.store(false, std::memory_order_relaxed);
    helpers_running = 0;
    for (int i = 0; i < helpers_made; ++i) {
        Helper* helper = helpers[i];
        set_up(helper->game, game);
        helper->root_moves = root_moves;
        helper->published_moves.store(0, std::memory_order_relaxed);
        try {
            helper->thread = std::thread(run_helper, helper, i + 1, max_depth);
        } catch (...) {
            break;  // the system refused a thread: the ones started search on
        }
        ++helpers_running;
    }
    if (helpers_running > 0) worker.same_depth_cut = 1;
}

void stop_helpers(SearchWorker& worker) {
    if (!owns_helpers) return;
    helpers_stop.store(true, std::memory_order_relaxed);
    for (int i = 0; i < helpers_running; ++i) {
        Helper* helper = helpers[i];
        helper->thread.join();
        worker.add_statistics(helper->final_statistics);
    }
    for (int i = 0; i < helpers_made; ++i) helpers[i]->game->tt = helpers[i]->own_table;
    // Helpers beyond what the thread count now asks for (or all, when they were asked to go) are not kept.
    keep_at_most(helpers_release.exchange(false, std::memory_order_relaxed) ? 0 : helpers_wanted);
    helpers_running = 0;
    worker.same_depth_cut = 0;
    owns_helpers = false;
    helpers_mutex.unlock();
}

uint64_t helper_move_count() {
    if (!owns_helpers) return 0;
    uint64_t sum = 0;
    for (int i = 0; i < helpers_running; ++i) sum += helpers[i]->published_moves.load(std::memory_order_relaxed);
    return sum;
}
