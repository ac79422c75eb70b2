#include "uci/go.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "board/movegen.h"
#include "board/uci_text.h"
#include "eval/eval.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/report.h"
#include "search/search.h"
#include "search/search_call.h"
#include "search/strength.h"
#include "search/strong/strong_call.h"
#include "search/strong/strong_search.h"
#include "search/time_manager.h"
#include "search/tt.h"
#include "uci/book_choice.h"
#include "uci/output.h"
#include "uci/session.h"
#include "uci/table_pv.h"
#include "uci/words.h"

namespace {

// What the windows give the engine per move; a "go" without any limit gets the same.
constexpr int DEFAULT_MOVE_MS = 5000;
// A move played without a completed iteration behind it (the only legal move) is scored by a short search of
// the position after it, so that the last info line has a score: at most this deep and this many moves, and
// through at most this many forced replies.
constexpr int SCORE_DEPTH = 6;
constexpr uint64_t SCORE_NODES = 20000;
constexpr int MOST_FORCED_PLIES = 8;
static_assert(UCI_ELO_MIN == STRENGTH_ELO_MIN && UCI_ELO_MAX == STRENGTH_ELO_MAX);

struct GoArguments {
    int time[2] = {-1, -1};
    int increment[2] = {0, 0};
    int moves_to_go = 0;
    int movetime = -1;
    int depth = 0;
    int nodes = 0;
    int mate = 0;  // moves
    bool infinite = false;
    bool ponder = false;
    bool has_searchmoves = false;
    std::vector<std::string> searchmoves;
};

// The fields of "go" that take a whole number, and their place in the arguments.
struct Field {
    const char* name;
    int* value;
};
constexpr const char* NUMBER_FIELDS[] = {"wtime",    "btime", "winc",  "binc", "movestogo",
                                         "movetime", "depth", "nodes", "mate"};

bool is_go_keyword(const std::string& word) {
    if (word == "infinite" || word == "ponder" || word == "searchmoves" || word == "mate") return true;
    for (const char* name : NUMBER_FIELDS)
        if (word == name) return true;
    return false;
}

void read_go_arguments(const std::vector<std::string>& words, GoArguments* go) {
    const Field fields[] = {
        {"wtime", &go->time[WHITE]},     {"btime", &go->time[BLACK]},     {"winc", &go->increment[WHITE]},
        {"binc", &go->increment[BLACK]}, {"movestogo", &go->moves_to_go}, {"movetime", &go->movetime},
        {"depth", &go->depth},           {"nodes", &go->nodes},           {"mate", &go->mate}};
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "infinite") {
            go->infinite = true;
            continue;
        }
        if (words[i] == "ponder") {
            go->ponder = true;
            continue;
        }
        if (words[i] == "searchmoves") {
            // Its moves run to the next word of "go" or the end of the line.
            go->has_searchmoves = true;
            while (i + 1 < words.size() && !is_go_keyword(words[i + 1])) go->searchmoves.push_back(words[++i]);
            continue;
        }
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (words[i] == f.name) field = &f;
        if (!field) {
            send_info_string("go: \"" + words[i] + "\" is not understood and is ignored");
            continue;
        }
        int v;
        if (i + 1 >= words.size() || !parse_int(words[i + 1], &v)) {
            send_info_string(std::string("go: ") + field->name + " needs a whole number; ignored");
            continue;
        }
        *field->value = v;
        ++i;
    }
}

// How full the table of the search under way is, per mille.
int hashfull(const Session* s) {
    return s->limits.strong && s->strong ? s->strong->hashfull() : tt_hashfull(s->game->tt);
}

// "ponderhit": the search goes on as the timed search "go" asked for, its time counted from now.
void end_pondering(Session* s, Game* game) {
    s->pondering = false;
    if (s->limits.move_ms <= 0) return;
    const int now = elapsed_ms(game);
    set_time_limit(game, now + s->limits.move_ms);
    if (s->limits.soft_ms > 0) set_soft_time_limit(game, now, s->limits.soft_ms);
    s->limits.use_clock = true;
}

// A search of the session: its poll watches the input and the clock; unless quiet, each completed iteration's
// lines become info lines, and the report text goes to standard error when the Report option asks for it.
// Between the lines a search sends, at most this long passes once it has run this long.
constexpr int PROGRESS_MS = 1000;

// A search of the session: its poll watches the input and the clock; unless quiet, each completed iteration's
// lines become info lines, a long search also tells the root move it searches and its progress once a second,
// and the report text goes to standard error when the Report option asks for it.
class SessionListener : public SearchListener {
public:
    SessionListener(Session* s, bool quiet) : s_(s), quiet_(quiet) {}

    bool stop_now(Game* game) override {
        watch_input(s_);
        if (s_->ponderhit) {
            s_->ponderhit = false;
            if (s_->pondering) end_pondering(s_, game);
        }
        if (!quiet_) {
            const int ms = elapsed_ms(game);
            if (ms - last_line_ms_ >= PROGRESS_MS) send_progress(ms);
        }
        if (s_->stop_requested || s_->quit_requested) return true;
        return s_->limits.use_clock && time_up(game);
    }

    void searched(uint64_t nodes) override { nodes_ = nodes; }

    void root_move(Move move, int number, int depth) override {
        if (quiet_) return;
        const int ms = elapsed_ms(s_->game);
        if (ms < PROGRESS_MS) return;
        send("info depth " + std::to_string(depth) + " currmove " + uci_text(move) + " currmovenumber " +
             std::to_string(number));
        sent_line_ = false;  // the final line then comes again, so that it is the last before bestmove
    }

    // As many info lines as MultiPV asks, each tagged with its rank when it asks for more than one. The lines
    // are kept, checked against the position, for the last info line.
    void iteration(const IterationReport& report) override {
        if (quiet_) return;
        s_->last = iteration_lines(report);
        for (Iteration& it : s_->last) check_line(s_, &it.pv, it.from_table);
        const int shown = std::min<int>(s_->options.multipv, int(s_->last.size()));
        const int full = hashfull(s_);
        for (int k = 0; k < shown; ++k)
            send_iteration_info(s_->last[size_t(k)], report.nodes, report.time_ms, s_->options.multipv > 1 ? k + 1 : 0,
                                full);
        if (shown > 0) {
            last_sent_ = s_->last[size_t(shown - 1)];
            last_sent_rank_ = s_->options.multipv > 1 ? shown : 0;
            sent_line_ = true;
        }
        last_line_ms_ = report.time_ms;
    }

    void report(const SearchReport& report) override {
        if (!quiet_ && s_->options.report) SearchListener::report(report);
    }
    void text(const char* text) override { std::fputs(text, stderr); }

    // The line, with that rank, would repeat the line sent last, with no other info line since.
    bool already_sent(const Iteration& line, int rank) const {
        return sent_line_ && rank == last_sent_rank_ && line.depth == last_sent_.depth &&
               line.seldepth == last_sent_.seldepth && line.score == last_sent_.score && line.pv == last_sent_.pv;
    }

private:
    void send_progress(int ms) {
        const uint64_t nps = nodes_ * 1000 / uint64_t(ms > 0 ? ms : 1);
        send("info nodes " + std::to_string(nodes_) + " nps " + std::to_string(nps) + " hashfull " +
             std::to_string(hashfull(s_)) + " time " + std::to_string(ms));
        last_line_ms_ = ms;
        sent_line_ = false;
    }

    Session* s_;
    bool quiet_;
    uint64_t nodes_ = 0;
    int last_line_ms_ = 0;
    Iteration last_sent_;
    int last_sent_rank_ = 0;
    bool sent_line_ = false;
};

bool stopping(const Session* s, const Game* game) {
    return s->stop_requested || s->quit_requested || (s->limits.use_clock && elapsed_ms(game) >= game->time_limit);
}

// A search that ended by itself in "go infinite" or while pondering: "bestmove" waits for "stop" or "quit",
// or while pondering for "ponderhit".
void wait_until_told(Session* s) {
    for (;;) {
        watch_input(s);
        if (s->stop_requested || s->quit_requested) return;
        if (s->ponderhit) {
            s->ponderhit = false;
            s->pondering = false;
        }
        if (!s->limits.infinite && !s->pondering) return;
        read_input(&s->input, true);
    }
}

// Searches the current position on the engine's Game; the move played, or 0.
Move search_position(Session* s, const SearchLimits& limits, SessionListener* listener, SearchResult* result) {
    Game* game = s->game;
    game_copy_line(game, s->line, 0);
    *result = run_search(game, limits, listener);
    if (!result->played) {
        // The driver declares a draw by rule without moving. The other program still needs a move, so the
        // position is searched on its own.
        game_keep_only_current(game);
        *result = run_search(game, limits, listener);
        if (!result->played) return NULL_MOVE;
    }
    return result->move;
}

// A score k plies below the root, for the side to move there, as a score for the side to move at the root. A
// mate is k plies further from the root.
int score_from_below(int score, int k) {
    if (is_mate_score(score)) score = score > 0 ? score - k : score + k;
    return k % 2 ? -score : score;
}

// The move just played on the engine's Game had no completed iteration behind it: its line is scored from the
// position after it (and after any forced replies) by a short search, or by the static evaluation when the
// search is to stop now. Adds the nodes it searched to *nodes.
Iteration score_played_move(Session* s, Move played, uint64_t* nodes) {
    Game* game = s->game;
    Iteration it;
    it.pv.assign(1, played);
    for (int k = 1;; ++k) {
        MoveList replies;
        const int n = game_legal_moves(game, &replies);
        int score;
        if (n == 0) {
            score = game->board->in_check ? -MATE - 1 : 0;  // mated before the next reply: one ply nearer than h = 0
        } else if (n == 1 && k < MOST_FORCED_PLIES) {
            game_play_move(game, replies.moves[0]);
            it.pv.push_back(replies.moves[0]);
            continue;
        } else if (stopping(s, game) || (s->limits.nodes && *nodes >= s->limits.nodes)) {
            score = evaluate(game, game->side, -MATE, MATE);
        } else {
            // A plain search of its own position, quiet, within what is left of the node limit.
            const uint64_t nodes_left = s->limits.nodes ? s->limits.nodes - *nodes : SCORE_NODES;
            SearchLimits limits;
            limits.depth = SCORE_DEPTH;
            limits.nodes = std::min(nodes_left, SCORE_NODES);
            limits.time_ms = game->time_limit;
            SessionListener quiet(s, true);
            const SearchResult reply = run_search(game, limits, &quiet);
            *nodes += reply.statistics.move_count;
            if (!reply.played) {
                score = 0;  // drawn by rule
            } else if (reply.depth > 0) {
                const SearchLine& line = reply.lines[0];
                score = line.score;
                it.pv.insert(it.pv.end(), line.pv.begin(), line.pv.end());
                it.depth = reply.depth;
                it.seldepth = reply.seldepth + k;
            } else {
                game_take_back(game);  // stopped before its first iteration
                score = evaluate(game, game->side, -MATE, MATE);
            }
        }
        it.score = score_from_below(score, k);
        it.depth += k;
        check_line(s, &it.pv, false);
        return it;
    }
}

// Answers a "go" that has nothing to search.
void answer_nothing(Session* s, const std::string& why) {
    send_info_string(why);
    send("bestmove 0000");
    s->pondering = false;
}

void answer(Session* s, Move best, Move ponder) {
    if (s->limits.infinite || s->pondering) wait_until_told(s);
    std::string line = "bestmove " + (best ? uci_text(best) : std::string("0000"));
    if (best && ponder) line += " ponder " + uci_text(ponder);
    send(line);
    s->stop_requested = false;
    s->pondering = false;
    s->ponderhit = false;
}

// The move's time limits for the time fields of "go", the overhead taken off; a hard limit of INT_MAX for none,
// a soft limit of 0 for the half rule. Only a clock's soft limit adapts to the search.
struct GoTime {
    MovePlan plan;
    bool adapts;
};
GoTime move_limits(const GoArguments& go, int us, int overhead_ms, int sudden_death_moves) {
    if (go.infinite) return {{0, INT_MAX}, false};
    if (go.movetime >= 0) return {plan_fixed_move(go.movetime, overhead_ms), false};
    if (go.time[us] >= 0)
        return {plan_clock_move(go.time[us], go.increment[us], go.moves_to_go, overhead_ms, sudden_death_moves), true};
    if (go.depth <= 0 && go.nodes <= 0 && go.mate <= 0) return {{0, DEFAULT_MOVE_MS}, false};
    return {{0, INT_MAX}, false};
}

}  // namespace

void cmd_go(Session* s, const std::vector<std::string>& words) {
    GoArguments go;
    read_go_arguments(words, &go);
    s->stop_requested = false;
    s->ponderhit = false;
    s->limits = Limits{};
    s->limits.infinite = go.infinite;
    s->pondering = go.ponder && !go.infinite;
    if (!s->have_position) {
        answer_nothing(s, "no position");
        return;
    }
    Game* game = s->game;
    game_copy_line(game, s->line, 0);
    MoveList legal;
    if (game_legal_moves(game, &legal) == 0) {
        send(std::string("info depth 0 score ") + (game->board->in_check ? "mate 0" : "cp 0"));
        answer(s, NULL_MOVE, NULL_MOVE);
        return;
    }

    SearchLimits limits;
    for (const std::string& text : go.searchmoves) {
        const Move m = find_uci_move(&legal, text.c_str(), chess960_text());
        if (!m) {
            send_info_string("searchmoves: \"" + text + "\" is not a legal move here; ignored");
        } else if (std::find(limits.root_moves.begin(), limits.root_moves.end(), m) == limits.root_moves.end()) {
            limits.root_moves.push_back(m);
        }
    }
    if (go.has_searchmoves && limits.root_moves.empty()) {
        answer_nothing(s, "searchmoves: no legal move to search");
        return;
    }

    if (go.depth > 0) s->limits.depth = go.depth < UCI_MAX_DEPTH ? go.depth : UCI_MAX_DEPTH;
    // A mate in N moves is 2N - 1 plies: the search goes to two plies beyond, and ends early at a mate it finds.
    if (go.mate > 0) s->limits.depth = std::min(s->limits.depth, 2 * std::min(go.mate, UCI_MAX_DEPTH) + 1);
    // The level is for the moves played: analysis and pondering search at full strength.
    const bool full_strength = go.infinite || go.ponder;
    if (s->options.limit_strength && full_strength)
        send_info_string("UCI_LimitStrength: analysis and pondering search at full strength");
    limits.strength_elo = s->options.limit_strength && !full_strength ? s->options.elo : 0;
    limits.lines = s->options.multipv;
    limits.style = SearchStyle(s->options.style);
    const bool strong = strong_style_searches(limits);
    const GoTime planned = move_limits(go, side_colour(game), s->options.move_overhead_ms,
                                       strong ? STRONG_SUDDEN_DEATH_MOVES : SUDDEN_DEATH_MOVES);
    const int limit_ms = planned.plan.hard_ms;
    if (s->pondering) {
        s->limits.move_ms = limit_ms == INT_MAX ? 0 : limit_ms;
        s->limits.soft_ms = limit_ms == INT_MAX ? 0 : planned.plan.soft_ms;
    }
    s->limits.use_clock = !s->pondering && limit_ms != INT_MAX;
    const uint64_t go_nodes = go.nodes > 0 ? uint64_t(go.nodes) : 0;
    s->limits.nodes = strength_node_limit(go_nodes, strength_level_for(limits.strength_elo));
    limits.time_ms = s->limits.use_clock ? limit_ms : 0;
    limits.soft_ms = s->limits.use_clock ? planned.plan.soft_ms : 0;
    limits.soft_adapts = planned.adapts;
    limits.depth = s->limits.depth;
    limits.nodes = s->limits.nodes;
    limits.threads = s->options.threads;
    if (strong) {
        if (!s->strong) s->strong = std::make_unique<StrongEngine>(s->options.hash_mb);
        limits.strong_engine = s->strong.get();
        s->limits.strong = true;
        // The same plan; the Strong search follows its soft limit itself, and with none uses all of time_ms.
        if (limits.time_ms > 0) limits.soft_time_ms = limits.soft_ms > 0 ? limits.soft_ms : limits.time_ms;
        // Its reductions leave a mate in N to be found deeper than 2N + 1 plies; it ends at the mate all the same.
        if (go.mate > 0) limits.depth = std::min(UCI_MAX_DEPTH, 4 * std::min(go.mate, UCI_MAX_DEPTH) + 2);
    }

    Move best = NULL_MOVE;
    if (s->options.own_book && !go.infinite && !go.ponder && !go.has_searchmoves &&
        (best = book_choice(s, game)) != NULL_MOVE) {
        send_info_string("book move " + uci_text(best));
        answer(s, best, NULL_MOVE);
        return;
    }

    const int64_t start = now_us();
    s->last.clear();
    SearchResult result;
    SessionListener listener(s, false);
    best = search_position(s, limits, &listener, &result);
    uint64_t nodes = result.statistics.move_count;
    if (strong && result.played) {
        // The move of an iteration the clock stopped has its line only in the result.
        s->last = result.lines;
        for (Iteration& it : s->last) check_line(s, &it.pv, it.from_table);
    }
    // The driver can only play a move of the root list; the test guards the reply all the same.
    const std::vector<Move> allowed =
        !limits.root_moves.empty() ? limits.root_moves : std::vector<Move>(legal.moves, legal.moves + legal.count);
    const bool listed = std::find(allowed.begin(), allowed.end(), best) != allowed.end();
    const size_t pick = size_t(result.line_played);
    Iteration final_line;
    if (listed && (pick >= s->last.size() || s->last[pick].pv.empty() || s->last[pick].pv[0] != best)) {
        final_line = score_played_move(s, best, &nodes);
    } else if (!listed) {
        best = allowed[0];
        final_line.depth = 1;
        final_line.pv.assign(1, best);
    } else {
        final_line = s->last[pick];
    }
    const int time_ms = int((now_us() - start) / 1000);
    // One last line, for the move played, unless the line just sent says it.
    const int rank = s->options.multipv > 1 ? 1 : 0;
    if (!listener.already_sent(final_line, rank)) send_iteration_info(final_line, nodes, time_ms, rank, hashfull(s));
    answer(s, best, final_line.pv.size() >= 2 ? final_line.pv[1] : NULL_MOVE);
}

void prepare_search(Session* s) {
    if (s->game) touch_search_tables(s->game);
}
