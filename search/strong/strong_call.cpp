#include "search/strong/strong_call.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "board/movegen.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/draw.h"
#include "search/report.h"
#include "search/search.h"
#include "search/strong/strong_search.h"
#include "search/threads.h"

namespace {

// The largest score that is not a mate (search/constants.h's MATE_BOUND, whose header's names clash with the
// report's).
constexpr int LARGEST_PLAIN_SCORE = 15000;
static_assert(!is_mate_score(LARGEST_PLAIN_SCORE) && is_mate_score(LARGEST_PLAIN_SCORE + 1));

double ratio(double a, double b) { return b != 0 ? a / b : 0.0; }

// Hears the Strong search and speaks to the call's listener in the classic search's terms: each completed
// iteration as an IterationReport and as the classic search's Iterations line (the line's plies stand for the
// plies before quiescence, which the Strong search does not count apart), timed here to the microsecond as the
// classic search times its own.
class CallListener : public StrongListener {
public:
    CallListener(Game* game, SearchListener* listener)
        : game_(game), listener_(listener), root_ply_(game->ply), root_black_(game->side == SIDE_BLACK) {
        start_us_ = last_us_ = before_last_us_ = now_us();
    }

    void on_iteration(const StrongInfo& info) override {
        RootLine line{};
        line.score = strong_score_as_classic(info.score);
        line.pv_length = std::min(info.pv_length, PV_LEVELS);
        std::copy(info.pv, info.pv + line.pv_length, line.pv);
        depth_ = info.depth;
        seldepth_ = info.seldepth;
        lines_ = iteration_lines(report(info, line));
        if (!listener_) return;
        listener_->iteration(report(info, line));
        tell_iteration(info, line);
    }
    void root_move(Move move, int number, int depth) override {
        if (listener_) listener_->root_move(move, number, depth);
    }
    void searched(uint64_t nodes) override {
        if (listener_) listener_->searched(nodes);
    }
    bool should_stop() override { return listener_ && listener_->stop_now(game_); }

    // The move played (on the Game already), the line it leads and the nodes.
    void tell_move(Move move, const MoveList& root_moves, int score, const std::vector<Move>& line, uint64_t nodes) {
        if (!listener_) return;
        SearchReport r{};
        r.kind = ReportKind::MOVE_PLAYED;
        r.score = score;
        r.moves = line.empty() ? &move : line.data();
        r.move_count = line.empty() ? 1 : int(line.size());
        r.root_moves = &root_moves;
        r.nodes = nodes;
        r.elapsed_us = now_us() - start_us_;
        listener_->report(r);
    }

    int depth() const { return depth_; }
    int seldepth() const { return seldepth_; }
    std::vector<SearchLine>& lines() { return lines_; }

private:
    // IterationReport's depth leaves out the root move, which the Strong depth counts.
    static IterationReport report(const StrongInfo& info, const RootLine& line) {
        IterationReport r{};
        r.depth = info.depth - 1;
        r.seldepth = info.seldepth;
        r.score = line.score;
        r.nodes = info.nodes;
        r.time_ms = int(std::min<int64_t>(info.time_ms, INT_MAX));
        r.pv_length = line.pv_length;
        r.pv = line.pv;
        r.line_count = 1;
        r.lines = &line;
        return r;
    }

    void tell_iteration(const StrongInfo& info, const RootLine& line) {
        const int64_t now = now_us();
        SearchReport r{};
        r.kind = ReportKind::ITERATION;
        r.depth = info.depth;
        r.score = line.score;
        r.seconds = double(now - start_us_) / 1e6;
        r.nodes = info.nodes;
        r.ebr = ratio(double(now - last_us_), double(last_us_ - before_last_us_));
        r.pv_main = line.pv_length;
        r.moves = line.pv;
        r.move_count = line.pv_length;
        r.root_ply = root_ply_;
        r.root_black = root_black_;
        listener_->report(r);
        before_last_us_ = last_us_;
        last_us_ = now;
        if (is_mate_score(line.score)) {
            SearchReport mate{};
            mate.kind = ReportKind::MATE_FOUND;
            mate.distance = MATE - std::abs(line.score);
            listener_->report(mate);
        }
    }

    Game* game_;
    SearchListener* listener_;
    int root_ply_;
    bool root_black_;
    int64_t start_us_, last_us_, before_last_us_;  // the search's start and the last two iterations' ends
    int depth_ = 0;
    int seldepth_ = 0;
    std::vector<SearchLine> lines_;
};

void tell(SearchListener* listener, ReportKind kind) {
    SearchReport r{};
    r.kind = kind;
    if (listener) listener->report(r);
}

}  // namespace

bool strong_style_searches(const SearchLimits& limits) {
    return limits.style == SearchStyle::STRONG && limits.lines <= 1 && limits.strength_elo == 0 &&
           limits.root_moves.empty();
}

int strong_score_as_classic(int score) {
    if (strong_is_mate(score)) {
        const int plies = STRONG_MATE - std::abs(score);
        return score > 0 ? MATE + 1 - plies : -(MATE + 1 - plies);
    }
    return std::clamp(score, -LARGEST_PLAIN_SCORE, LARGEST_PLAIN_SCORE);
}

SearchResult run_strong_search(Game* game, const SearchLimits& limits, SearchListener* listener) {
    SearchResult result;
    set_time_limit(game, limits.time_ms > 0 ? limits.time_ms : INT_MAX);
    start_clock(game);
    // The root, as the classic driver marks it: a caller reads the move played at root_ply.
    game->root_side = side_colour(game);
    game->root_ply = game->ply;
    game->root_board = game->board;
    if (game->ply >= GAME_PLY_LIMIT) {
        tell(listener, ReportKind::NO_ROOM);
        return result;
    }
    if (is_threefold(game)) {
        tell(listener, ReportKind::REPEATED);
        return result;
    }
    if (game->fifty_counter[game->ply] >= 100) {
        tell(listener, ReportKind::FIFTY_MOVES);
        return result;
    }

    StrongLimits strong;
    strong.max_depth = std::clamp(limits.depth, 1, MAX_SEARCH_DEPTH);
    strong.max_nodes = limits.nodes;
    strong.threads = usable_search_threads(limits.threads);
    if (limits.time_ms > 0) {
        strong.hard_ms = limits.time_ms;
        strong.soft_ms = limits.soft_time_ms > 0 ? std::min(limits.soft_time_ms, limits.time_ms) : limits.time_ms;
    }
    std::unique_ptr<StrongEngine> own;
    StrongEngine* engine = limits.strong_engine;
    if (!engine) {
        own = std::make_unique<StrongEngine>();
        engine = own.get();
    }
    CallListener heard(game, listener);
    const StrongResult found = engine->search(game, strong, &heard);
    result.statistics.move_count = found.nodes;
    result.statistics.node_count = found.nodes;
    result.time_ms = int(std::min<int64_t>(found.time_ms, INT_MAX));
    // Played as the classic driver plays its move (make_move: the line's length is the caller's), once it is
    // known to be one of the position's legal moves.
    MoveList legal;
    const int count = game_legal_moves(game, &legal);
    if (!found.best || std::find(legal.moves, legal.moves + count, found.best) == legal.moves + count) return result;
    make_move(game, found.best);
    heard.tell_move(found.best, legal, strong_score_as_classic(found.score), found.pv, found.nodes);
    result.played = true;
    result.move = found.best;
    result.ponder = found.ponder;
    result.score = strong_score_as_classic(found.score);
    result.depth = heard.depth();
    result.seldepth = heard.seldepth();
    result.lines = std::move(heard.lines());
    // A stopped iteration's new best move is played without a completed iteration behind it: its line stands
    // first, so that the line played is the move's own.
    if (result.lines.empty() || result.lines[0].pv.empty() || result.lines[0].pv[0] != found.best) {
        SearchLine line;
        line.depth = found.depth;
        line.seldepth = found.seldepth;
        line.score = result.score;
        line.pv = found.pv;
        result.lines.insert(result.lines.begin(), std::move(line));
    }
    return result;
}
