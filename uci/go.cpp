#include "uci/go.h"

#include <climits>
#include <cstdint>

#include "game/game.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/search.h"
#include "search/time_manager.h"
#include "uci/book_choice.h"
#include "uci/legal.h"
#include "uci/output.h"
#include "uci/session.h"
#include "uci/words.h"

namespace {

// What the windows give the engine per move; a "go" without any limit gets the same.
constexpr int DEFAULT_MOVE_MS = 5000;

Session* searching;  // the session whose search runs: the poll and the report hook reach it here

struct GoArguments {
    int time[2] = {-1, -1};
    int increment[2] = {0, 0};
    int moves_to_go = 0;
    int movetime = -1;
    int depth = 0;
    int nodes = 0;
    bool infinite = false;
};

bool read_go_arguments(const std::vector<std::string>& words, GoArguments* go) {
    struct Field {
        const char* name;
        int* value;
    };
    const Field fields[] = {{"wtime", &go->time[WHITE]},       {"btime", &go->time[BLACK]},
                            {"winc", &go->increment[WHITE]},   {"binc", &go->increment[BLACK]},
                            {"movestogo", &go->moves_to_go},   {"movetime", &go->movetime},
                            {"depth", &go->depth},             {"nodes", &go->nodes}};
    bool fine = true;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "infinite") {
            go->infinite = true;
            continue;
        }
        if (words[i] == "searchmoves") {
            send_info_string("go: searchmoves is not supported; every move is searched");
            fine = false;
            while (i + 1 < words.size() && words[i + 1].size() >= 4 && words[i + 1][0] >= 'a' && words[i + 1][0] <= 'h')
                ++i;
            continue;
        }
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (words[i] == f.name) field = &f;
        if (!field) {
            send_info_string("go: \"" + words[i] + "\" is not understood and is ignored");
            fine = false;
            continue;
        }
        int v;
        if (i + 1 >= words.size() || !parse_int(words[i + 1], &v)) {
            send_info_string(std::string("go: ") + field->name + " needs a whole number; ignored");
            fine = false;
            continue;
        }
        *field->value = v;
        ++i;
    }
    return fine;
}

// The driver's figures after each completed iteration. Its PV lives in the Game and changes as the search goes
// on, so it is copied here.
void on_iteration(Game*, const IterationReport* report) {
    Iteration& it = searching->last;
    it.depth = report->depth + 1;  // the root move counts, as in the driver's own report lines
    it.seldepth = report->seldepth;
    it.score = report->score;
    it.pv.assign(report->pv, report->pv + (report->pv_length > 0 ? report->pv_length : 0));
    send_iteration_info(it, report->nodes, report->time_ms);
}

bool uci_poll(Game* game) {
    Session* s = searching;
    watch_input(s);
    if (s->stop_requested || s->quit_requested) return true;
    if (s->limits.use_clock && time_up(game)) return true;
    return s->limits.nodes && move_count >= s->limits.nodes;
}

// After a search that ended by itself in "go infinite": "bestmove" waits for "stop" or "quit".
void wait_for_stop(Session* s) {
    while (!s->stop_requested && !s->quit_requested) {
        watch_input(s);
        if (s->stop_requested || s->quit_requested) break;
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
        // The driver declares a draw by rule (or a line at its length limit) without moving. The other program
        // still needs a move, so the position is searched on its own.
        game_keep_only_current(game);
        if (!start_search(game, max_depth)) return NULL_MOVE;
        return game->move_history[0];
    }
    return game->move_history[ply];
}

}  // namespace

void cmd_go(Session* s, const std::vector<std::string>& words) {
    GoArguments go;
    read_go_arguments(words, &go);
    Game* game = s->game;
    game_copy_line(game, s->line, 0);
    const int us = side_colour(game);

    s->stop_requested = false;
    s->limits = Limits{};
    s->limits.infinite = go.infinite;
    s->limits.nodes = go.nodes > 0 ? uint32_t(go.nodes) : 0;
    if (go.depth > 0) s->limits.depth = go.depth < UCI_MAX_DEPTH ? go.depth : UCI_MAX_DEPTH;
    int limit_ms = INT_MAX;
    if (!go.infinite) {
        if (go.movetime >= 0) limit_ms = go.movetime;
        else if (go.time[us] >= 0) limit_ms = move_time_from_clock(go.time[us], go.increment[us], go.moves_to_go);
        else if (go.depth <= 0 && go.nodes <= 0) limit_ms = DEFAULT_MOVE_MS;
    }
    s->limits.use_clock = limit_ms != INT_MAX;
    set_time_limit(game, limit_ms);

    MoveList legal;
    Move best = NULL_MOVE;
    const int64_t start = now_us();
    if (legal_moves(game, &legal) == 0) {
        send(std::string("info depth 0 score ") + (game->board->in_check ? "mate 0" : "cp 0"));
    } else if (s->options.own_book && !go.infinite && (best = book_choice(s, game)) != NULL_MOVE) {
        send_info_string("book move " + uci_text(best));
    } else {
        s->last = Iteration{};
        searching = s;
        iteration_hook = on_iteration;
        best = run_search(s, s->limits.depth);
        iteration_hook = nullptr;
        // The driver can only play a move of the root list; the test guards the reply all the same.
        bool listed = false;
        for (int i = 0; i < legal.count; ++i) listed = listed || legal.moves[i] == best;
        if (!listed) best = legal.moves[0];
        Iteration final_line = s->last;
        if (final_line.depth == 0 || final_line.pv.empty() || final_line.pv[0] != best) {
            // No completed iteration stands behind the move: show the move alone.
            final_line.pv.assign(1, best);
        }
        const int time_ms = int((now_us() - start) / 1000);
        if (final_line.depth == 0) {
            send("info depth 1 nodes " + std::to_string(move_count) + " time " + std::to_string(time_ms) + " pv " +
                 uci_text(best));
        } else {
            send_iteration_info(final_line, move_count, time_ms);
        }
    }
    if (go.infinite) wait_for_stop(s);
    send("bestmove " + (best ? uci_text(best) : std::string("0000")));
    s->stop_requested = false;
}
