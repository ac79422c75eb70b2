#include "app/engine_control.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "eval/eval.h"
#include "eval/tables.h"
#include "game/game.h"
#include "search/search_call.h"
#include "search/strong/strong_search.h"
#include "search/threads.h"

namespace {

// Small, because they only ever hold the entries of the one position shown during a search.
constexpr int DISPLAY_CACHE_ENTRIES = 16;

struct EngineControl {
    void (*wake)() = nullptr;

    // Owned by the event-loop thread; handed to the engine thread at the start and back at the join.
    Game* copy = nullptr;  // its board_stack, move_history and fifty_counter are its own
    PawnHashTable* display_pawns = nullptr;
    PstCache* display_pst[4] = {};
    std::thread thread;
    bool running = false;
    SearchLimits limits;
    SearchResult result;  // the engine thread's until the join
    int shown_score = 0;
    uint64_t searched_key = 0;
    int searched_side = 0;
    // The strongest level's engine, kept from search to search until a new game; made at its first search.
    std::unique_ptr<StrongEngine> strong;

    std::atomic<bool> stop{false};
    std::atomic<bool> drop_output{false};
    std::atomic<bool> finished{false};

    std::mutex mutex;  // guards what follows
    std::vector<std::string> texts;
    bool wake_pending = false;
    Move best = NULL_MOVE;
    std::vector<EngineLine> shown_lines;  // the last completed iteration's lines, for the event loop
    // The last completed iteration's score, kept across searches, and the position it belongs to.
    bool scored = false;
    EngineScore score{};
};

EngineControl control;

void wake_loop_locked() {
    if (control.wake_pending || !control.wake) return;
    control.wake_pending = true;
    control.wake();
}

// The engine thread's listener: the report text into the queue, each completed iteration's move and score
// for the event loop, and a stop request at the poll.
class EngineListener : public SearchListener {
public:
    bool stop_now(Game*) override { return control.stop.load(std::memory_order_relaxed); }

    void text(const char* text) override {
        if (control.drop_output.load(std::memory_order_relaxed)) return;
        std::lock_guard<std::mutex> lock(control.mutex);
        control.texts.push_back(text);
        wake_loop_locked();
    }

    void iteration(const IterationReport& report) override {
        if (report.pv_length < 1) return;
        const std::vector<SearchLine> lines = iteration_lines(report);
        std::lock_guard<std::mutex> lock(control.mutex);
        control.shown_lines.clear();
        for (const SearchLine& line : lines)
            control.shown_lines.push_back(
                EngineLine{line.depth, line.score, control.searched_key, control.searched_side, line.pv});
        control.best = report.pv[0];
        control.scored = true;
        control.score.score = report.score;
        control.score.key = control.searched_key;
        control.score.side = control.searched_side;
        wake_loop_locked();
    }
};

void search_on_engine_thread() {
    EngineListener listener;
    control.result = run_search(control.copy, control.limits, &listener);
    control.finished.store(true);
    std::lock_guard<std::mutex> lock(control.mutex);
    wake_loop_locked();
}

bool make_copy() {
    if (control.copy) return true;
    Game* g = game_alloc();
    if (!g) return false;
    g->board_stack = static_cast<Board*>(std::calloc(GAME_CAPACITY, sizeof(Board)));
    g->move_history = static_cast<Move*>(std::calloc(GAME_CAPACITY, sizeof(Move)));
    g->fifty_counter = static_cast<uint8_t*>(std::calloc(GAME_CAPACITY, sizeof(uint8_t)));
    control.copy = g;
    control.display_pawns = pawn_table_create(DISPLAY_CACHE_ENTRIES);
    bool all = g->board_stack && g->move_history && g->fifty_counter && control.display_pawns;
    for (PstCache*& cache : control.display_pst) {
        cache = pst_cache_create(DISPLAY_CACHE_ENTRIES);
        all = all && cache;
    }
    if (!all) engine_release();
    return all;
}

// The copy gets the shown line up to the shown ply, every field of the shown Game, and its big tables.
void fill_copy(Game* shown) {
    Game* c = control.copy;
    Board* const stack = c->board_stack;
    Move* const history = c->move_history;
    uint8_t* const fifty = c->fifty_counter;
    std::memcpy(static_cast<void*>(c), shown, sizeof(Game));
    c->board_stack = stack;
    c->move_history = history;
    c->fifty_counter = fifty;
    const int ply = shown->ply;
    std::memcpy(stack, shown->board_stack, sizeof(Board) * size_t(ply + 1));
    std::memcpy(history, shown->move_history, sizeof(Move) * size_t(ply));
    std::memcpy(fifty, shown->fifty_counter, size_t(ply + 1));
    c->board = stack + ply;
    c->length = ply;
    c->root_board = c->board;
    c->white_name = c->black_name = nullptr;  // the shown Game's; the search never reads them
    c->notes = nullptr;

    shown->tt = nullptr;
    shown->pawn_hash = control.display_pawns;
    for (int i = 0; i < 4; ++i) shown->pst_caches[i] = control.display_pst[i];
}

void lend_back(Game* shown) {
    Game* c = control.copy;
    shown->tt = c->tt;
    shown->pawn_hash = c->pawn_hash;
    for (int i = 0; i < 4; ++i) shown->pst_caches[i] = c->pst_caches[i];
}

// The shown Game becomes what the search would have left on it: the copy's fields and tables, its own line
// with the root Board as the driver marked it and the move after it.
void take_search(Game* shown) {
    const Game* c = control.copy;
    const Game keep = *shown;
    const int root = c->root_ply;
    std::memcpy(static_cast<void*>(shown), c, sizeof(Game));
    shown->board_stack = keep.board_stack;
    shown->move_history = keep.move_history;
    shown->fifty_counter = keep.fifty_counter;
    shown->capacity = keep.capacity;
    shown->length = keep.length;
    shown->white_name = keep.white_name;
    shown->black_name = keep.black_name;
    shown->notes = keep.notes;
    // Tags may have been given while the search ran.
    shown->tags = keep.tags;
    shown->tag_count = keep.tag_count;
    shown->tagged_length = keep.tagged_length;
    shown->tagged_line_hash = keep.tagged_line_hash;
    shown->output = keep.output;
    shown->board_stack[root] = c->board_stack[root];
    shown->board_stack[root + 1] = c->board_stack[root + 1];
    shown->move_history[root] = c->move_history[root];
    shown->fifty_counter[root + 1] = c->fifty_counter[root + 1];
    shown->board = shown->board_stack + c->ply;
    shown->root_board = shown->board_stack + root;
}

}  // namespace

void engine_set_wake(void (*wake)()) { control.wake = wake; }

bool engine_start(Game* shown, const EngineJob& job) {
    if (control.running || !make_copy()) return false;
    if (job.strongest && !control.strong) {
        try {
            control.strong = std::make_unique<StrongEngine>();
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    fill_copy(shown);
    // The shown position's entries go into the display caches, for the inspector, with the score for the title.
    shown->root_board = shown->board;
    control.shown_score = evaluate(shown, shown->side, -16000, 16000);
    control.searched_key = shown->board->key;
    control.searched_side = shown->side;

    control.limits = SearchLimits{};
    control.limits.time_ms = job.time_ms;
    control.limits.soft_ms = job.soft_ms;
    control.limits.soft_adapts = job.soft_adapts;
    control.limits.depth = job.max_depth;
    control.limits.nodes = job.nodes;
    control.limits.strength_elo = job.elo;
    control.limits.threads = job.threads;
    control.limits.lines = job.lines > 0 ? job.lines : 1;
    if (job.strongest) {
        control.limits.style = SearchStyle::STRONG;
        control.limits.strong_engine = control.strong.get();
        control.limits.soft_time_ms = job.soft_ms;
        control.limits.soft_ms = 0;
        control.limits.strength_elo = 0;
        control.limits.lines = 1;
    }
    control.stop = false;
    control.drop_output = false;
    control.finished = false;
    control.result = SearchResult{};
    {
        std::lock_guard<std::mutex> lock(control.mutex);
        control.best = NULL_MOVE;
        control.shown_lines.clear();
    }
    control.running = true;
    control.thread = std::thread(search_on_engine_thread);
    return true;
}

bool engine_running() { return control.running; }

bool engine_finished() { return control.running && control.finished.load(); }

void engine_request_stop(bool drop_output) {
    if (!control.running) return;
    if (drop_output) control.drop_output = true;
    control.stop = true;
}

EngineOutcome engine_collect(Game* shown, bool play) {
    EngineOutcome outcome{false, NULL_MOVE};
    if (!control.running) return outcome;
    control.thread.join();
    free_search_helpers();  // the next search that wants helpers makes them again; idle windows keep none
    control.running = false;
    lend_back(shown);
    if (control.result.played) {
        outcome.played = true;
        outcome.move = control.copy->move_history[control.copy->root_ply];
        if (play) take_search(shown);
    }
    return outcome;
}

void engine_take_texts(std::vector<std::string>* texts) {
    std::lock_guard<std::mutex> lock(control.mutex);
    for (std::string& t : control.texts) texts->push_back(std::move(t));
    control.texts.clear();
    control.wake_pending = false;
}

void engine_lines(std::vector<EngineLine>* out) {
    std::lock_guard<std::mutex> lock(control.mutex);
    *out = control.shown_lines;
}

Move engine_best_so_far() {
    std::lock_guard<std::mutex> lock(control.mutex);
    return control.best;
}

int engine_shown_score() { return control.shown_score; }

bool engine_last_score(EngineScore* out) {
    std::lock_guard<std::mutex> lock(control.mutex);
    if (control.scored) *out = control.score;
    return control.scored;
}

void engine_new_game() {
    if (control.strong && !control.running) control.strong->clear();
    std::lock_guard<std::mutex> lock(control.mutex);
    control.scored = false;
    control.shown_lines.clear();
}

void engine_release() {
    if (control.running) return;
    control.strong.reset();
    if (Game* c = control.copy) {
        std::free(c->board_stack);
        std::free(c->move_history);
        std::free(c->fifty_counter);
        std::free(c);
        control.copy = nullptr;
    }
    pawn_table_free(control.display_pawns);
    control.display_pawns = nullptr;
    for (PstCache*& cache : control.display_pst) {
        pst_cache_free(cache);
        cache = nullptr;
    }
}
