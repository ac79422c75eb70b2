#include "uci/go.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "board/uci_text.h"
#include "eval/eval.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/search.h"
#include "search/time_manager.h"
#include "uci/book_choice.h"
#include "uci/output.h"
#include "uci/session.h"
#include "uci/strength.h"
#include "uci/table_pv.h"
#include "uci/words.h"

namespace {

// What the windows give the engine per move; a "go" without any limit gets the same.
constexpr int DEFAULT_MOVE_MS = 5000;
// A move played without a completed iteration behind it (the only legal move) is scored by a short search of
// the position after it, so that the last info line has a score: at most this deep and this many moves, and
// through at most this many forced replies.
constexpr int SCORE_DEPTH = 6;
constexpr uint32_t SCORE_NODES = 20000;
constexpr int MOST_FORCED_PLIES = 8;

Session* searching;  // the session whose search runs: the poll and the report hook reach it here

struct GoArguments {
    int time[2] = {-1, -1};
    int increment[2] = {0, 0};
    int moves_to_go = 0;
    int movetime = -1;
    int depth = 0;
    int nodes = 0;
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
constexpr const char* NUMBER_FIELDS[] = {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth", "nodes"};

bool is_go_keyword(const std::string& word) {
    if (word == "infinite" || word == "ponder" || word == "searchmoves" || word == "mate") return true;
    for (const char* name : NUMBER_FIELDS)
        if (word == name) return true;
    return false;
}

void read_go_arguments(const std::vector<std::string>& words, GoArguments* go) {
    const Field fields[] = {{"wtime", &go->time[WHITE]},       {"btime", &go->time[BLACK]},
                            {"winc", &go->increment[WHITE]},   {"binc", &go->increment[BLACK]},
                            {"movestogo", &go->moves_to_go},   {"movetime", &go->movetime},
                            {"depth", &go->depth},             {"nodes", &go->nodes}};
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

// The driver's lines after each completed iteration, as info lines: as many as MultiPV asks, each tagged with
// its rank when it asks for more than one. Its lines live in the Game and change as the search goes on, so they
// are copied here.
void on_iteration(Game*, const IterationReport* report) {
    Session* s = searching;
    s->last.clear();
    for (int k = 0; k < report->line_count; ++k) {
        const RootLine& line = report->lines[k];
        Iteration it;
        it.depth = report->depth + 1;  // the root move counts, as in the driver's own report lines
        it.seldepth = report->seldepth;
        it.score = line.score;
        it.pv.assign(line.pv, line.pv + (line.pv_length > 0 ? line.pv_length : 0));
        check_line(s, &it.pv, line.from_table != 0);
        s->last.push_back(it);
    }
    const int shown = std::min<int>(s->options.multipv, int(s->last.size()));
    for (int k = 0; k < shown; ++k)
        send_iteration_info(s->last[size_t(k)], report->nodes, report->time_ms, s->options.multipv > 1 ? k + 1 : 0);
}

bool uci_poll(Game* game);

// "ponderhit": the search goes on as the timed search "go" asked for, its time counted from now.
void end_pondering(Session* s, Game* game) {
    s->pondering = false;
    if (s->limits.move_ms <= 0) return;
    set_time_limit(game, elapsed_ms(game) + s->limits.move_ms);
    game->poll = uci_poll;  // set_time_limit installed the plain clock
    s->limits.use_clock = true;
}

bool uci_poll(Game* game) {
    Session* s = searching;
    watch_input(s);
    if (s->ponderhit) {
        s->ponderhit = false;
        if (s->pondering) end_pondering(s, game);
    }
    if (s->stop_requested || s->quit_requested) return true;
    return s->limits.use_clock && time_up(game);
}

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

// Runs the driver on the engine's Game at the current position; the move it played, or 0.
Move run_search(Session* s, int max_depth) {
    Game* game = s->game;
    game_copy_line(game, s->line, 0);
    const int ply = game->ply;
    game->poll = uci_poll;
    if (!start_search(game, max_depth)) {
        // The driver declares a draw by rule without moving. The other program still needs a move, so the
        // position is searched on its own.
        game_keep_only_current(game);
        if (!start_search(game, max_depth)) return NULL_MOVE;
        return game->move_history[0];
    }
    return game->move_history[ply];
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
Iteration score_played_move(Session* s, Move played, uint32_t* nodes) {
    Game* game = s->game;
    // The searches below are plain ones of their own positions.
    root_choice.only_count = 0;
    root_choice.lines = 1;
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
            const uint32_t nodes_left = s->limits.nodes ? s->limits.nodes - *nodes : SCORE_NODES;
            node_limit = std::min(nodes_left, SCORE_NODES);
            OutputFn saved_output = game->output;
            game->output = nullptr;
            game->poll = uci_poll;
            const bool played_reply = start_search(game, SCORE_DEPTH) != 0;
            game->output = saved_output;
            node_limit = 0;
            *nodes += move_count;
            if (!played_reply) {
                score = 0;  // drawn by rule
            } else if (last_iteration.depth > 0) {
                score = last_iteration.score;
                it.pv.insert(it.pv.end(), last_iteration.pv, last_iteration.pv + last_iteration.pv_length);
                it.depth = last_iteration.depth + 1;
                it.seldepth = last_iteration.seldepth + k;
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

// The move limit for the clock fields of "go"; INT_MAX for none.
int move_limit_ms(const GoArguments& go, int us) {
    if (go.infinite) return INT_MAX;
    if (go.movetime >= 0) return go.movetime;
    if (go.time[us] >= 0) return move_time_from_clock(go.time[us], go.increment[us], go.moves_to_go);
    if (go.depth <= 0 && go.nodes <= 0) return DEFAULT_MOVE_MS;
    return INT_MAX;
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

    root_choice.only_count = 0;
    for (const std::string& text : go.searchmoves) {
        const Move m = find_uci_move(&legal, text.c_str(), chess960_text());
        if (!m) {
            send_info_string("searchmoves: \"" + text + "\" is not a legal move here; ignored");
        } else if (std::find(root_choice.only, root_choice.only + root_choice.only_count, m) ==
                   root_choice.only + root_choice.only_count) {
            root_choice.only[root_choice.only_count++] = m;
        }
    }
    if (go.has_searchmoves && root_choice.only_count == 0) {
        answer_nothing(s, "searchmoves: no legal move to search");
        return;
    }

    s->limits.nodes = go.nodes > 0 ? uint32_t(go.nodes) : 0;
    if (go.depth > 0) s->limits.depth = go.depth < UCI_MAX_DEPTH ? go.depth : UCI_MAX_DEPTH;
    const int limit_ms = move_limit_ms(go, side_colour(game));
    if (s->pondering) s->limits.move_ms = limit_ms == INT_MAX ? 0 : limit_ms;
    s->limits.use_clock = !s->pondering && limit_ms != INT_MAX;
    set_time_limit(game, s->limits.use_clock ? limit_ms : INT_MAX);

    StrengthLevel level{0, 1, 0};
    if (s->options.limit_strength) {
        level = strength_level(s->options.elo);
        if (!s->limits.nodes || level.nodes < s->limits.nodes) s->limits.nodes = level.nodes;
    }
    root_choice.lines = std::max(s->options.multipv, level.lines);

    Move best = NULL_MOVE;
    if (s->options.own_book && !go.infinite && !go.ponder && !go.has_searchmoves &&
        (best = book_choice(s, game)) != NULL_MOVE) {
        send_info_string("book move " + uci_text(best));
        answer(s, best, NULL_MOVE);
        return;
    }

    const int64_t start = now_us();
    s->last.clear();
    searching = s;
    iteration_hook = on_iteration;
    node_limit = s->limits.nodes;
    best = run_search(s, s->limits.depth);
    node_limit = 0;
    iteration_hook = nullptr;
    uint32_t nodes = move_count;
    // The driver can only play a move of the root list; the test guards the reply all the same.
    const std::vector<Move> allowed =
        root_choice.only_count ? std::vector<Move>(root_choice.only, root_choice.only + root_choice.only_count)
                               : std::vector<Move>(legal.moves, legal.moves + legal.count);
    const bool listed = std::find(allowed.begin(), allowed.end(), best) != allowed.end();
    Iteration final_line;
    if (listed && (s->last.empty() || s->last[0].pv.empty() || s->last[0].pv[0] != best)) {
        final_line = score_played_move(s, best, &nodes);
    } else if (!listed) {
        best = allowed[0];
        final_line.depth = 1;
        final_line.pv.assign(1, best);
    } else {
        size_t pick = 0;
        if (level.bonus_cp > 0)
            pick = size_t(strength_choice(s->last, s->line->board->key, s->options.elo, level.bonus_cp));
        final_line = s->last[pick];
        best = final_line.pv[0];
    }
    root_choice.only_count = 0;
    const int time_ms = int((now_us() - start) / 1000);
    send_iteration_info(final_line, nodes, time_ms, s->options.multipv > 1 ? 1 : 0);
    answer(s, best, final_line.pv.size() >= 2 ? final_line.pv[1] : NULL_MOVE);
}
