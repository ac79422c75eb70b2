#include "search/driver.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "eval/tables.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/draw.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/random.h"
#include "search/report.h"
#include "search/root_window.h"
#include "search/search.h"
#include "search/search_call.h"
#include "search/strength.h"
#include "search/strong/strong_call.h"
#include "search/threads.h"
#include "search/time_manager.h"
#include "search/tt.h"

namespace {

constexpr int ILLEGAL = -48000;  // sorts an illegal root move behind every legal one under both orderings
constexpr int TABLE_LINE_MOVES = 30;

double ratio(double a, double b) { return b != 0 ? a / b : 0.0; }

double seconds_since(int64_t start_us, int64_t now) { return double(now - start_us) / 1000000.0; }

bool mover_king_safe(const Game* game) { return !king_attacked(game->board, opponent(side_colour(game))); }

// What sets a helper's search apart from the main one: it reports nothing, plays no move and keeps its own
// random numbers; it may start deeper; it has no clock (the main search stops it).
struct RootRole {
    bool helper;
    int first_depth;
    uint32_t seed;  // of the helper's random numbers
};

// A small generator of the helper's own, so that the main search's sequence stays as it is.
uint32_t next_random(uint32_t* state) {
    uint32_t x = *state ? *state : 1u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return *state = x;
}

// The helpers run from the start of the main search to its end, on every return path; their statistics are
// added to the main worker's when they stop, so stop before reporting them.
class HelperSearches {
public:
    HelperSearches(SearchWorker& worker, Game* game, int max_depth, const SearchLimits* limits)
        : worker_(worker), running_(limits != nullptr) {
        if (running_) start_helpers(worker, game, max_depth, limits->threads, limits->root_moves);
    }
    ~HelperSearches() { stop(); }
    HelperSearches(const HelperSearches&) = delete;
    HelperSearches& operator=(const HelperSearches&) = delete;
    void stop() {
        if (running_) stop_helpers(worker_);
        running_ = false;
    }

private:
    SearchWorker& worker_;
    bool running_;
};

// The lines of one iteration with more than one line wanted: the exact scores found so far, and the line that
// goes with each root move index.
struct LineTable {
    bool exact[MAX_MOVES];
    RootLine line[MAX_MOVES];
    RootLine best[MAX_ROOT_LINES];  // the report's lines, best first
    int best_count;
};

// The score a root move must beat to be among the best `wanted` lines found so far; -MATE while fewer.
int line_threshold(const LineTable& t, int count, int wanted) {
    int scores[MAX_MOVES];
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (t.exact[i]) scores[n++] = t.line[i].score;
    if (n < wanted) return -MATE;
    std::nth_element(scores, scores + wanted - 1, scores + n, std::greater<int>());
    return scores[wanted - 1];
}

// The root's principal variation as a report line.
void take_root_line(const Game* game, int score, RootLine* line) {
    line->score = score;
    line->pv_length = game->pv_length[0];
    line->from_table = game->pv_from_tt[0];
    for (int j = 0; j < line->pv_length; ++j) line->pv[j] = game->pv[0][j];
}

// One search of the root position, by the main worker or a helper's, in the steps run() takes.
class RootSearch {
public:
    // limits and listener: the main search's; none for a helper.
    RootSearch(SearchWorker& worker, Game* game, int max_depth, const RootRole& role, const SearchLimits* limits,
               SearchListener* listener)
        : w_(worker),
          game_(game),
          max_depth_(max_depth),
          role_(role),
          limits_(limits),
          listener_(listener),
          random_state_(role.seed) {}

    // 1 when a move was played on the Game.
    int run() {
        if (game_->fifty_counter[game_->ply] >= 100) {
            tell(ReportKind::FIFTY_MOVES);
            return 0;
        }
        start_clock(game_);
        search_start_ = game_->search_start_us;
        if (!role_.helper) tt_new_search(game_->tt);
        HelperSearches helpers(w_, game_, max_depth_, role_.helper ? nullptr : limits_);
        prepare();
        probe_root_entry();
        const int legal = score_root_moves();
        if (legal == 0) return 0;
        order_root_moves();
        report_first_move();
        if (legal == 1) {
            if (role_.helper) return 0;
            helpers.stop();
            make_move(game_, list_.moves[root_order_[0]]);
            return 1;
        }
        iterate(legal);
        if (role_.helper) return 0;
        helpers.stop();
        return play_best();
    }

private:
    SearchWorker& w_;
    Game* const game_;
    const int max_depth_;
    const RootRole role_;
    const SearchLimits* const limits_;
    SearchListener* const listener_;
    uint32_t random_state_;

    MoveList list_;
    int root_score_[MAX_MOVES] = {}, root_qscore_[MAX_MOVES] = {}, root_nodes_[MAX_MOVES] = {},
        root_order_[MAX_MOVES] = {};
    int64_t search_start_ = 0;
    int64_t statistics_us_ = 0;  // the search's time to its last completed iteration
    uint32_t low_ = 0, high_ = 0;
    Move hash_move_ = NULL_MOVE;
    int hash_score_ = 0;
    int best_index_ = 0;
    int best_score_ = 0;
    int wanted_ = 1;
    LineTable lines_table_;  // with more than one line wanted
    LineTable* const lines_ = &lines_table_;
    RootLine single_line_{};
    SearchStability stability_{};

    // The node figure of a report: this worker's moves and, while helpers search, theirs as last published.
    uint64_t reported_moves() const { return w_.move_count + helper_move_count(); }

    bool reporting() const { return listener_ && !role_.helper; }
    void tell(const SearchReport& r) {
        if (reporting()) listener_->report(r);
    }
    void tell(ReportKind kind) {
        SearchReport r{};
        r.kind = kind;
        tell(r);
    }

    bool root_move_allowed(Move m) const {
        if (!limits_ || limits_->root_moves.empty()) return true;
        return std::find(limits_->root_moves.begin(), limits_->root_moves.end(), m) != limits_->root_moves.end();
    }

    int lines_wanted() const { return limits_ ? std::clamp(limits_->lines, 1, MAX_ROOT_LINES) : 1; }

    int pv_main() const { return game_->pv_length[0] - game_->pv_qdepth[0]; }

    // Empty tables of the search, the root's moves, and the root's castling as the evaluation sees it.
    void prepare() {
        reset_history(game_);
        std::memset(game_->pv, 0, sizeof game_->pv);
        std::memset(game_->pv_length, 0, sizeof game_->pv_length);
        std::memset(game_->pv_qdepth, 0, sizeof game_->pv_qdepth);
        std::memset(game_->pv_from_tt, 0, sizeof game_->pv_from_tt);
        generate_moves(&list_, game_->board, game_->side);
        w_.abort_flag = 0;
        w_.clear_statistics();
        // A colour that has castled, or can no longer castle, is treated as castled by the evaluation.
        Board* root = game_->board;
        for (int c = WHITE; c <= BLACK; ++c)
            if (root->castled[c] || !(root->unmoved & pieces_of(root, c, KING)) ||
                !(root->unmoved & pieces_of(root, c, ROOK)))
                root->castled[c] = 1;
        low_ = key_low(root->key);
        high_ = key_high(root->key);
    }

    void probe_root_entry() {
        if (TTEntry entry; tt_probe(game_->tt, low_, high_, &entry)) {
            hash_move_ = entry.move;
            hash_score_ = entry.score;
            SearchReport r{};
            r.kind = ReportKind::TABLE_ENTRY;
            r.score = entry.score;
            tell(r);
        }
    }

    // Every root move is made, evaluated and given a quiescence score; the order score puts the table's move
    // first, then promotions, captures and castling, the quiet moves by evaluation (with a little noise in the
    // first plies of a game). Returns the count of legal moves allowed.
    int score_root_moves() {
        int legal = 0;
        const Side root_side_byte = game_->side;
        const bool early_game = game_->ply <= 9;  // the root's ply: while a move is made, game->ply is its child's
        const Board* root = game_->board;
        for (int i = 0; i < list_.count; ++i) {
            const Move m = list_.moves[i];
            make_move(game_, m);
            const int e = evaluate(game_, root_side_byte, -MATE, MATE);
            if (!mover_king_safe(game_) || !root_move_allowed(m)) {
                root_score_[i] = root_qscore_[i] = root_nodes_[i] = ILLEGAL;
            } else {
                ++legal;
                root_qscore_[i] = -w_.alpha_beta(game_, 0, 0, -MATE, MATE);
                if (m == hash_move_) {
                    root_score_[i] = hash_score_ + 16000;
                    root_qscore_[i] = hash_score_;
                } else if (move_promotion(m)) {
                    root_score_[i] = e + piece_value[move_promotion(m)] + 1050;
                } else if (move_is_capture(m)) {
                    root_score_[i] = e + static_exchange(root, m) + 950;
                } else if (move_is_castle(m)) {
                    root_score_[i] = e + 500;
                } else {
                    const uint32_t noise = role_.helper ? next_random(&random_state_) : early_game ? random_next() : 0;
                    root_score_[i] = e + (early_game ? int(noise & 127) : 0);
                }
            }
            unmake_move(game_);
        }
        return legal;
    }

    void order_root_moves() {
        search_setup(game_);
        for (int i = 0; i < list_.count; ++i) root_order_[i] = i;
        sort_by_score(root_order_, list_.count, root_score_);
        if (hash_move_ && list_.moves[root_order_[0]] == hash_move_) root_score_[root_order_[0]] -= 16000;
    }

    void report_first_move() {
        const int64_t now = now_us();
        statistics_us_ = now - search_start_;
        const int parity = (game_->ply % 2 == 1 && game_->side == SIDE_WHITE) ? 1 : 0;
        SearchReport r{};
        r.kind = ReportKind::FIRST_MOVE;
        r.score = root_qscore_[root_order_[0]];
        r.seconds = seconds_since(search_start_, now);
        r.nodes = reported_moves();
        r.move_number = (parity + game_->ply) / 2 + 1;
        r.black_to_move = game_->side == SIDE_BLACK;
        r.moves = &list_.moves[root_order_[0]];
        r.move_count = 1;
        r.root_moves = &list_;
        tell(r);
    }

    // A report that shows the root line as it stands.
    SearchReport root_line_report(ReportKind kind, int depth, int score) const {
        SearchReport r{};
        r.kind = kind;
        r.depth = depth;
        r.score = score;
        r.seconds = seconds_since(search_start_, now_us());
        r.nodes = reported_moves();
        r.pv_main = pv_main();
        r.pv_qdepth = game_->pv_qdepth[0];
        r.moves = game_->pv[0];
        r.move_count = game_->pv_length[0];
        r.from_table = game_->pv_from_tt[0] != 0;
        r.root_ply = game_->ply;
        r.root_black = game_->root_side;
        return r;
    }

    // Iterative deepening: each iteration searches every root move in order, then orders them by the size of
    // their subtrees (the best first) for the next. An interrupted iteration leaves the last completed choice.
    void iterate(int legal) {
        best_index_ = root_order_[0];
        best_score_ = root_score_[best_index_];
        wanted_ = role_.helper ? 1 : std::min(lines_wanted(), legal);
        if (max_depth_ <= 1) return;
        int mate_plies = 0;
        int64_t previous_start = search_start_, iteration_start = now_us();
        for (int d = role_.first_depth;; ++d) {
            const int best_at_iteration_start = best_index_;
            const int score_at_iteration_start = best_score_;
            if (wanted_ > 1) std::fill(lines_->exact, lines_->exact + list_.count, false);
            for (int i = 0; i < legal && !w_.abort_flag; ++i) search_root_move(d, i);
            if (w_.abort_flag) {
                best_index_ = best_at_iteration_start;
                best_score_ = score_at_iteration_start;
                break;
            }
            note_stability(legal, best_at_iteration_start, score_at_iteration_start, d);
            complete_iteration(d, previous_start, iteration_start);
            if (std::abs(best_score_) > 14999) {
                const int distance = MATE - std::abs(best_score_);
                if (mate_plies == 0 || distance < mate_plies) mate_plies = distance;
                SearchReport r{};
                r.kind = ReportKind::MATE_FOUND;
                r.distance = distance;
                tell(r);
                if (mate_plies <= d || mate_plies == game_->pv_length[0]) break;
            }
            if (past_soft_limit()) break;
            if (d + 1 >= max_depth_) break;
            previous_start = iteration_start;
            iteration_start = now_us();
        }
    }

    // What the iterations so far say about the best move, for the soft limit: each change of the best move
    // counts one, halved at every later iteration.
    void note_stability(int legal, int best_before, int score_before, int d) {
        stability_.best_changes /= 2;
        if (d > role_.first_depth && best_index_ != best_before) stability_.best_changes += 1;
        stability_.score_drop = d > role_.first_depth ? std::max(score_before - best_score_, 0) : 0;
        uint64_t all = 0;
        for (int i = 0; i < legal; ++i) all += uint64_t(std::max(root_nodes_[root_order_[i]], 0));
        stability_.best_share = all ? double(std::max(root_nodes_[best_index_], 0)) / double(all) : 0.0;
    }

    // No further iteration: the soft limit, as the search's stability stretches it when the limits ask so, or
    // without one half of the time limit. A helper's Game has no limit of its own (the main search stops it).
    bool past_soft_limit() const {
        const int soft = role_.helper ? 0 : game_->soft_time_limit;
        if (soft <= 0) return elapsed_ms(game_) > game_->time_limit / 2;
        const int from = game_->soft_time_from;
        const bool adapts = limits_ && limits_->soft_adapts;
        const int limit = adapts ? adjusted_soft_ms(MovePlan{soft, game_->time_limit - from}, stability_) : soft;
        return elapsed_ms(game_) - from >= limit;
    }

    // The i-th root move in order, to depth d: its window, then its result for the best move, the lines and
    // the report. Nothing of an interrupted search is kept.
    void search_root_move(int d, int i) {
        const int idx = root_order_[i];
        const Move m = list_.moves[idx];
        if (reporting()) listener_->root_move(m, i + 1, d + 1);
        make_move(game_, m);
        const uint64_t before = w_.move_count;
        int alpha;
        const int s = search_in_window(d, i, idx, &alpha);
        unmake_move(game_);
        if (w_.abort_flag) return;

        if (i == 0) take_root_pv(m);
        if (wanted_ > 1 && s > alpha) keep_line(idx, m, s);
        root_score_[idx] = s;
        // The subtree's size orders the next iteration; a size past the int range stays below the best's INT_MAX.
        root_nodes_[idx] = int(std::min<uint64_t>(w_.move_count - before, INT_MAX - 1));

        const bool was_best = idx == best_index_;
        const int old = best_score_;
        // The best move falling, any move rising clearly, another move passing the best.
        const char* mark = nullptr;
        if (d != 1) {
            if (was_best && s < old - 50)
                mark = "---";
            else if (s > old + 50)
                mark = "!!!";
            else if (!was_best && old < s)
                mark = "   ";
        }
        if (was_best) {
            tt_store(game_->tt, low_, high_, d, s, TT_EXACT, m);
            best_score_ = s;
        } else if (s > best_score_) {
            best_index_ = idx;
            take_root_pv(m);
            tt_store(game_->tt, low_, high_, d, s, TT_EXACT, m);
            best_score_ = s;
        }
        if (mark) {
            SearchReport r = root_line_report(ReportKind::BEST_CHANGE, d + 1, s);
            r.mark = mark;
            r.old_score = old;
            tell(r);
        }
    }

    // The move just made, searched to depth d. One line: the best move in an aspiration window around its last
    // score, every other in a null window at the best score; a result outside the window is searched again in
    // a wider one (the first move also when it fails low). Several lines: a null window at the score to beat,
    // then an open window above it. *alpha_used: the window's lower bound at the end.
    int search_in_window(int d, int i, int idx, int* alpha_used) {
        int alpha, beta;
        const int threshold = wanted_ > 1 ? line_threshold(*lines_, list_.count, wanted_) : 0;
        if (wanted_ > 1) {
            alpha = threshold;
            beta = threshold == -MATE ? MATE : threshold + 1;
        } else if (idx == best_index_ && best_score_ <= 15000) {
            alpha = best_score_ - 50;
            beta = best_score_ + 50;
        } else {
            alpha = best_score_;
            beta = best_score_ + 1;
        }
        int s = -w_.alpha_beta(game_, 0, ONE_PLY * d, -beta, -alpha);
        if (wanted_ > 1 && s > alpha && beta < MATE) {
            beta = MATE;
            s = -w_.alpha_beta(game_, 0, ONE_PLY * d, -beta, -alpha);
        }
        // A child answered from the table counts no node, so the poll in alpha_beta never comes round while
        // such a window is searched again: the root asks it after a pass that counted none.
        bool empty_pass = false;
        const auto research = [&](int a, int b) {
            const uint64_t nodes_before = w_.node_count;
            const int score = -w_.alpha_beta(game_, 0, ONE_PLY * d, -b, -a);
            empty_pass = w_.node_count == nodes_before;
            return score;
        };
        const auto stopped = [&] {
            if (!w_.abort_flag && empty_pass && w_.poll(game_)) w_.abort_flag = 1;
            return w_.abort_flag != 0;
        };
        if (i == 0) s = research_fail_low(s, alpha, beta, research, stopped);
        s = research_fail_high(s, alpha, beta, d, research, stopped);
        *alpha_used = alpha;
        return s;
    }

    // The root line becomes the move followed by its reply's line, when the reply wrote one.
    void take_root_pv(Move move) {
        if (game_->pv_length[1] < 1) return;
        pv_take(game_, 0, move);
    }

    void keep_line(int index, Move move, int score) {
        RootLine& l = lines_->line[index];
        lines_->exact[index] = true;
        l.score = score;
        l.pv[0] = move;
        const int end = std::max(game_->pv_length[1], 1);
        for (int j = 1; j < end; ++j) l.pv[j] = game_->pv[1][j];
        l.pv_length = end;
        l.from_table = game_->pv_length[1] >= 1 && game_->pv_from_tt[1];
    }

    // The report's lines: the root line first, then the other exact lines by score.
    void collect_lines() {
        LineTable& t = *lines_;
        take_root_line(game_, best_score_, &t.best[0]);
        t.best_count = 1;
        bool used[MAX_MOVES] = {};
        used[best_index_] = true;
        while (t.best_count < wanted_) {
            int pick = -1;
            for (int i = 0; i < list_.count; ++i)
                if (t.exact[i] && !used[i] && (pick < 0 || t.line[i].score > t.line[pick].score)) pick = i;
            if (pick < 0) break;
            used[pick] = true;
            t.best[t.best_count++] = t.line[pick];
        }
    }

    // After a completed iteration: the next one's order, the root line in the table, the report.
    void complete_iteration(int d, int64_t previous_start, int64_t iteration_start) {
        root_nodes_[best_index_] = INT_MAX;
        sort_by_score(root_order_, list_.count, root_nodes_);

        TTEntry found;
        if (best_score_ != 0 && !tt_probe(game_->tt, low_, high_, &found) && !move_is_capture(game_->pv[0][0]))
            tt_store(game_->tt, low_, high_, game_->pv_length[0], best_score_, TT_EXACT, game_->pv[0][0]);

        const int64_t now = now_us();
        statistics_us_ = now - search_start_;
        if (role_.helper) return;
        SearchReport r = root_line_report(ReportKind::ITERATION, d + 1, best_score_);
        r.seconds = seconds_since(search_start_, now);
        r.ebr = ratio(double(now - iteration_start), double(iteration_start - previous_start));
        tell(r);
        if (wanted_ > 1) collect_lines();
        report_iteration(d);
    }

    void report_iteration(int d) {
        IterationReport it{};
        it.depth = d;
        it.seldepth = w_.max_height_reached;
        it.score = best_score_;
        it.helper_nodes = helper_move_count();
        it.nodes = w_.move_count + it.helper_nodes;
        it.time_ms = elapsed_ms(game_);
        it.pv_length = game_->pv_length[0];
        it.pv = game_->pv[0];
        it.from_table = game_->pv_from_tt[0];
        if (wanted_ > 1) {
            it.line_count = lines_->best_count;
            it.lines = lines_->best;
        } else {
            take_root_line(game_, best_score_, &single_line_);
            it.line_count = 1;
            it.lines = &single_line_;
        }
        if (listener_) listener_->iteration(it);
        // Kept for the result, which is made once the search has ended.
        last_ = it;
        last_count_ = it.line_count;
        std::copy(it.lines, it.lines + it.line_count, last_lines_);
        last_.lines = last_lines_;
    }

public:
    // The last completed iteration as the result's lines; none before one completed.
    void take_lines(SearchResult* result) const {
        if (last_count_ == 0) return;
        result->lines = iteration_lines(last_);
        result->depth = last_.depth + 1;
        result->seldepth = last_.seldepth;
    }

private:
    IterationReport last_{};
    int last_count_ = 0;
    RootLine last_lines_[MAX_ROOT_LINES];

    // The move and what the table remembers after it. A table slot can belong to another position whose key
    // shares the lock, so a stored move is followed only when it is a legal move here.
    int table_line(Move move, Move* line) {
        int made = 0;
        while (made < TABLE_LINE_MOVES && repetition_scan(game_) <= 1) {
            line[made] = move;
            make_move(game_, move);
            ++made;
            TTEntry entry;
            if (!tt_probe(game_->tt, key_low(game_->board->key), key_high(game_->board->key), &entry) || !entry.move)
                break;
            const Move next = entry.move;
            MoveList list;
            generate_moves(&list, game_->board, game_->side);
            if (std::find(list.moves, list.moves + list.count, next) == list.moves + list.count) break;
            make_move(game_, next);
            const bool legal = mover_king_safe(game_);
            unmake_move(game_);
            if (!legal) break;
            move = next;
        }
        for (int k = made; k > 0; --k) unmake_move(game_);
        return made;
    }

    // The best move is reported with the table's line after it and the statistics, and played.
    int play_best() {
        const Move best = list_.moves[best_index_];
        if (reporting()) {
            Move line[TABLE_LINE_MOVES];
            SearchReport r{};
            r.kind = ReportKind::BEST_MOVE;
            r.score = best_score_;
            r.moves = line;
            r.move_count = table_line(best, line);
            if (r.move_count == 0) {
                line[0] = best;  // the root repeats already: the move alone, for its text
            }
            r.root_moves = &list_;
            r.elapsed_us = statistics_us_;
            r.statistics = w_.statistics();
            tell(r);
        }
        make_move(game_, best);
        if (is_threefold(game_)) {
            SearchReport r{};
            r.kind = ReportKind::WILL_REPEAT;
            r.moves = &best;
            r.move_count = 1;
            r.root_moves = &list_;
            tell(r);
        }
        return 1;
    }
};

}  // namespace

std::vector<SearchLine> iteration_lines(const IterationReport& report) {
    std::vector<SearchLine> lines;
    lines.reserve(size_t(report.line_count));
    for (int k = 0; k < report.line_count; ++k) {
        const RootLine& line = report.lines[k];
        SearchLine l;
        l.depth = report.depth + 1;  // the root move counts, as in the report lines
        l.seldepth = report.seldepth;
        l.score = line.score;
        l.pv.assign(line.pv, line.pv + (line.pv_length > 0 ? line.pv_length : 0));
        l.from_table = line.from_table != 0;
        lines.push_back(std::move(l));
    }
    return lines;
}

bool SearchListener::stop_now(Game*) { return false; }
void SearchListener::iteration(const IterationReport&) {}
void SearchListener::root_move(Move, int, int) {}
void SearchListener::searched(uint64_t) {}
void SearchListener::report(const SearchReport& report) {
    char buffer[REPORT_TEXT_SIZE];
    format_report(report, buffer, sizeof buffer);
    text(buffer);
}
void SearchListener::text(const char*) {}

SearchResult run_search(Game* game, const SearchLimits& asked, SearchListener* listener) {
    if (strong_style_searches(asked)) return run_strong_search(game, asked, listener);
    SearchResult result;
    const int64_t start = now_us();
    const StrengthLevel level = strength_level_for(asked.strength_elo);
    SearchLimits limits = asked;
    limits.nodes = strength_node_limit(asked.nodes, level);
    limits.lines = std::max(asked.lines, level.lines);

    SearchWorker worker;
    worker.listener = listener;
    worker.timed = limits.time_ms > 0;
    worker.node_limit = limits.nodes;
    set_time_limit(game, limits.time_ms > 0 ? limits.time_ms : INT_MAX);
    set_soft_time_limit(game, 0, limits.soft_ms > 0 ? limits.soft_ms : 0);

    auto tell = [&](ReportKind kind) {
        SearchReport r{};
        r.kind = kind;
        if (listener) listener->report(r);
    };
    if (game->ply >= GAME_PLY_LIMIT) {
        tell(ReportKind::NO_ROOM);
        return result;
    }
    game->root_side = side_colour(game);
    game->root_ply = game->ply;
    game->root_board = game->board;
    if (is_threefold(game)) {
        tell(ReportKind::REPEATED);
        return result;
    }
    RootSearch root(worker, game, limits.depth, RootRole{false, 1, 0}, &limits, listener);
    result.played = root.run() == 1;
    root.take_lines(&result);
    result.statistics = worker.statistics();
    result.time_ms = int((now_us() - start) / 1000);
    if (!result.played) return result;
    result.move = game->move_history[game->ply - 1];

    // A weak level plays the line its bonus favours instead of the driver's move.
    if (level.bonus_cp > 0 && result.lines.size() >= 2) {
        const int pick =
            strength_choice(result.lines, game->board_stack[game->root_ply].key, limits.strength_elo, level.bonus_cp);
        const Move chosen = result.lines[size_t(pick)].pv.empty() ? NULL_MOVE : result.lines[size_t(pick)].pv[0];
        if (chosen && chosen != result.move && game->ply == game->root_ply + 1) {
            game_take_back(game);
            if (game_play_move(game, chosen)) {
                result.move = chosen;
            } else {
                game_play_move(game, result.move);
            }
        }
    }
    for (size_t k = 0; k < result.lines.size(); ++k) {
        const SearchLine& line = result.lines[k];
        if (line.pv.empty() || line.pv[0] != result.move) continue;
        result.line_played = int(k);
        result.score = line.score;
        if (line.pv.size() >= 2) result.ponder = line.pv[1];
        break;
    }
    return result;
}

void helper_search(SearchWorker& worker, Game* game, int first_depth, int max_depth, uint32_t seed,
                   const std::vector<Move>& root_moves) {
    SearchLimits limits;
    limits.root_moves = root_moves;
    RootSearch root(worker, game, max_depth, RootRole{true, first_depth, seed}, &limits, nullptr);
    root.run();
}

namespace {

// Each page of the block read and written back unchanged.
void touch_pages(void* start, size_t bytes) {
    volatile unsigned char* p = static_cast<unsigned char*>(start);
    for (size_t i = 0; i < bytes; i += 4096) p[i] = p[i];
}

}  // namespace

void touch_search_tables(Game* game) {
    tt_touch(game->tt);
    if (const PawnHashTable* pawns = game->pawn_hash)
        touch_pages(pawns->entries, size_t(pawns->count) * sizeof(PawnEntry));
    for (const PstCache* cache : game->pst_caches)
        if (cache) touch_pages(cache->entries, size_t(cache->count) * sizeof(PstEntry));
}
