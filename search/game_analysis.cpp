#include "search/game_analysis.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "board/movegen.h"
#include "board/notation.h"
#include "game/game.h"
#include "game/move_tree.h"
#include "search/draw.h"
#include "search/search_call.h"

namespace {

// The game comment an analysis writes begins so; an earlier one is found by it.
constexpr const char* SUMMARY_PREFIX = "Vela analysis";
// The engine's line as a variation: long enough to show the point, short enough to read.
constexpr size_t VARIATION_PLIES = 10;

class StopListener : public SearchListener {
public:
    explicit StopListener(const std::atomic<bool>* stop) : stop_(stop) {}
    bool stop_now(Game*) override { return stopped(); }
    void text(const char*) override {}
    bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>* stop_;
};

// Moves the line's Game to ply `ply` of its line without changing the line.
void go_to_ply(Game* line, int ply) {
    while (line->ply > ply) game_take_back(line);
    while (line->ply < ply) game_replay_move(line);
}

// The score of the side to move at `search`'s current position; false when stopped before it was had. The
// Game is left anywhere on the line (the caller copies the line afresh for each position).
bool score_position(Game* search, const SearchLimits& limits, StopListener* listener, PositionScore* out) {
    out->line.clear();
    out->depth = 0;
    const Colour mover = side_colour(search);  // the search plays its move on the Game
    MoveList legal;
    game_legal_moves(search, &legal);
    int score = 0;
    if (legal.count == 0) {
        score = search->board->in_check ? -MATE - 1 : 0;  // mated before any reply: one ply nearer than height 0
    } else if (is_threefold(search) || search->fifty_counter[search->ply] >= 100) {
        score = 0;  // drawn: the search refuses it
    } else if (legal.count == 1) {
        // The search plays a forced move at once without scoring it: the position is worth what the one after
        // it is, a mate one ply further away.
        const Move only = legal.moves[0];
        if (!game_play_move(search, only)) return false;  // no room above it: left unknown
        PositionScore next;
        if (!score_position(search, limits, listener, &next)) return false;
        const int reply = mover == WHITE ? -next.white : next.white;  // for the side to move after the move
        score = -reply;
        if (is_mate_score(reply)) score += reply > 0 ? 1 : -1;
        out->line.push_back(only);
        out->line.insert(out->line.end(), next.line.begin(), next.line.end());
        out->depth = next.depth;
    } else {
        const SearchResult result = run_search(search, limits, listener);
        if (listener->stopped()) return false;
        if (result.played && !result.lines.empty()) {
            score = result.lines[0].score;
            out->line = result.lines[0].pv;
            out->depth = result.depth;
        } else if (result.played) {
            score = result.score;
            out->line.push_back(result.move);
            out->depth = result.depth;
        } else {
            return false;  // refused (no room above it to search): left unknown
        }
    }
    out->white = mover == WHITE ? score : -score;
    out->known = true;
    return true;
}

double move_accuracy(double loss) { return std::clamp(103.1668 * std::exp(-4.354 * loss) - 3.1669, 0.0, 100.0); }

void judge(GameAnalysis* a) {
    const size_t n = a->moves.size();
    a->judgements.assign(n, MoveJudgement{});
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (size_t i = 0; i < n; ++i) {
        const PositionScore& before = a->positions[i];
        const PositionScore& after = a->positions[i + 1];
        if (!before.known || !after.known || before.line.empty()) continue;
        const Colour mover = move_colour(a->moves[i]);
        const int sign = mover == WHITE ? 1 : -1;
        MoveJudgement& j = a->judgements[i];
        j.judged = true;
        if (before.line[0] != a->moves[i])
            j.loss = std::max(0.0, expected_score(sign * before.white) - expected_score(sign * after.white));
        j.mark = j.loss >= BLUNDER_LOSS      ? MARK_BLUNDER
                 : j.loss >= MISTAKE_LOSS    ? MARK_MISTAKE
                 : j.loss >= INACCURACY_LOSS ? MARK_INACCURACY
                                             : MARK_NONE;
        a->inaccuracies[mover] += j.mark == MARK_INACCURACY;
        a->mistakes[mover] += j.mark == MARK_MISTAKE;
        a->blunders[mover] += j.mark == MARK_BLUNDER;
        sum[mover] += move_accuracy(j.loss);
        count[mover] += 1;
    }
    for (int c = 0; c < 2; ++c) a->accuracy[c] = count[c] ? sum[c] / count[c] : -1;
}

// "1 blunder", "2 mistakes".
std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string side_summary(const GameAnalysis& a, Colour c) {
    std::string s = c == WHITE ? "White: " : "Black: ";
    if (a.accuracy[c] >= 0) {
        char text[32];
        std::snprintf(text, sizeof text, "accuracy %.0f%%, ", a.accuracy[c]);
        s += text;
    }
    return s + counted(a.inaccuracies[c], "inaccuracy", "inaccuracies") + ", " +
           counted(a.mistakes[c], "mistake", "mistakes") + ", " + counted(a.blunders[c], "blunder", "blunders") + ".";
}

std::string summary(const GameAnalysis& a) {
    std::string s = SUMMARY_PREFIX;
    s += a.depth ? ", depth " + std::to_string(a.depth) : ", " + std::to_string(a.time_ms) + " ms a position";
    if (!a.complete) s += ", stopped before the end";
    return s + ". " + side_summary(a, WHITE) + " " + side_summary(a, BLACK);
}

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A comment without what an earlier analysis put into it: every [%eval] (the new one replaces them, whoever
// wrote them) and the verdict written after the analysis's own. `verdict_found` tells of such a verdict: the
// move's glyph was the analysis's too.
std::string without_analysis(std::string text, bool* verdict_found) {
    for (size_t at; (at = text.find("[%eval ")) != std::string::npos;) {
        const size_t close = text.find(']', at);
        size_t end = close == std::string::npos ? text.size() : close + 1;
        while (end < text.size() && text[end] == ' ') ++end;
        text.erase(at, end - at);
        if (at != 0) continue;
        for (const char* verdict : {"Inaccuracy. ", "Mistake. ", "Blunder. "}) {
            const size_t best = text.find(" was best.");
            if (!starts_with(text, verdict) || best == std::string::npos) continue;
            text.erase(0, std::min(text.size(), best + 11));
            *verdict_found = true;
        }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The engine's line from the Game's current position as a variation, as far as its moves are legal (the tree
// holds only legal moves) and no longer than VARIATION_PLIES. The moves are tried and taken back: playing them
// would make them the Game's line, and the later moves' verdicts are made on that line.
MoveLine legal_part(Game* game, const std::vector<Move>& line) {
    MoveLine variation;
    std::vector<TriedMove> tried;
    for (size_t k = 0; k < line.size() && k < VARIATION_PLIES && game->ply < GAME_PLY_LIMIT; ++k) {
        MoveList legal;
        game_legal_moves(game, &legal);
        if (std::find(legal.moves, legal.moves + legal.count, line[k]) == legal.moves + legal.count) break;
        tried.push_back(game_try_move(game, line[k]));
        MoveNode step;
        step.move = line[k];
        variation.moves.push_back(std::move(step));
    }
    while (!tried.empty()) {
        game_untry_move(game, tried.back());
        tried.pop_back();
    }
    return variation;
}

const char* verdict(MoveMark mark) {
    return mark == MARK_BLUNDER ? "Blunder." : mark == MARK_MISTAKE ? "Mistake." : "Inaccuracy.";
}

}  // namespace

double expected_score(int score) {
    if (is_mate_score(score)) return score > 0 ? 1.0 : 0.0;
    return 1.0 / (1.0 + std::exp(-score / 271.6));
}

Game* analysis_copy_line(const Game* game) {
    Game* line = game_alloc_line();
    if (!line) return nullptr;
    game_copy_line(line, game, 0);
    line->first_move_number = game->first_move_number;
    for (int i = game->ply; i < game->length; ++i)
        if (!game_play_move(line, game->move_history[i])) {
            game_free(line);
            return nullptr;
        }
    return line;
}

GameAnalysis analyse_line(const Game* source, const AnalysisSettings& settings, AnalysisListener* listener) {
    GameAnalysis a;
    a.depth = settings.time_ms ? 0 : settings.depth;
    a.time_ms = settings.time_ms;
    a.start_key = source->board_stack[0].key;
    a.moves.assign(source->move_history, source->move_history + source->length);
    const int total = source->length + 1;
    a.positions.assign(size_t(total), PositionScore{});

    SearchLimits limits;
    limits.time_ms = settings.time_ms;
    limits.depth = std::clamp(settings.depth, 1, MAX_SEARCH_DEPTH);
    limits.threads = std::max(1, settings.threads);

    // Positions are handed out from the end of the game to its start, in runs of neighbours that a worker
    // searches from the last to the first, so that each search finds the table filled by the one after it.
    // Runs are small enough that the workers end at about the same time.
    const int workers = std::clamp(settings.workers, 1, total);
    const int run = std::max(1, total / (2 * workers));
    std::mutex mutex;
    std::condition_variable changed;
    int next = total - 1, done = 0, running = 0;
    int64_t busy_us = 0;  // the summed time of the positions done
    bool failed = false;

    auto work = [&]() {
        Game* line = analysis_copy_line(source);
        Game* search = line ? game_create() : nullptr;
        StopListener stopper(settings.stop);
        for (int i = -1, first = 0;; --i) {
            if (i < first) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!search || next < 0 || stopper.stopped()) {
                    failed |= !search;
                    break;
                }
                i = next;
                first = std::max(0, next - run + 1);
                next = first - 1;
            } else if (stopper.stopped()) {
                break;
            }
            const auto start = std::chrono::steady_clock::now();
            go_to_ply(line, i);
            game_copy_line(search, line, 0);
            PositionScore score;
            const bool had = score_position(search, limits, &stopper, &score);
            const int64_t us =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
            if (!had && stopper.stopped()) break;  // stopped during its search: not done
            std::lock_guard<std::mutex> lock(mutex);
            if (had) a.positions[size_t(i)] = std::move(score);
            busy_us += us;
            ++done;
            changed.notify_all();
        }
        game_free(search);
        game_free(line);
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        changed.notify_all();
    };

    std::vector<std::thread> threads;
    running = workers;
    for (int w = 0; w < workers; ++w) threads.emplace_back(work);
    {
        std::unique_lock<std::mutex> lock(mutex);
        int told = 0;
        for (;;) {
            // Each count is told, also when several positions ended before the listener was called again.
            if (listener && done != told) {
                ++told;
                const int64_t left = busy_us / done * (total - done) / workers / 1000;
                lock.unlock();
                listener->progress(told, total, left);
                lock.lock();
                continue;
            }
            if (running == 0) break;
            changed.wait(lock);
        }
    }
    for (std::thread& t : threads) t.join();
    a.complete = !failed;
    for (const PositionScore& p : a.positions) a.complete &= p.known;
    judge(&a);
    return a;
}

bool annotate_game(Game* game, const GameAnalysis& a) {
    const size_t n = a.moves.size();
    if (game->board_stack[0].key != a.start_key || size_t(game->length) < n ||
        !std::equal(a.moves.begin(), a.moves.end(), game->move_history))
        return false;
    Game* scratch = nullptr;
    try {
        if (!game_notes_for_writing(game)) return false;
        scratch = analysis_copy_line(game);
        if (!scratch) return false;
        for (size_t i = 0; i < n; ++i) {
            const PositionScore& after = a.positions[i + 1];
            const MoveJudgement& j = a.judgements[i];
            if (!after.known) continue;
            MoveNode* node = game_main_node(game, int(i));
            if (!node) return false;
            bool verdict_found = false;
            for (size_t k = node->before; k < node->notes.size();) {
                MoveNote& note = node->notes[k];
                if (note.nag == 0) note.text = without_analysis(note.text, &verdict_found);
                if (note.nag == 0 && note.text.empty())
                    node->notes.erase(node->notes.begin() + long(k));
                else
                    ++k;
            }
            // An earlier analysis's glyph goes with its verdict (it had replaced any other); a glyph of the
            // player's stays unless this analysis marks the move.
            if (verdict_found && j.mark == MARK_NONE) tree_set_glyph(game, TreePath{int(i)}, 0);
            std::string comment = "[%eval " + pgn_eval_text(after.white) + "]";
            const std::vector<Move>& best = a.positions[i].line;
            if (j.mark != MARK_NONE) {
                tree_set_glyph(game, TreePath{int(i)}, j.mark);
                go_to_ply(scratch, int(i));
                comment += std::string(" ") + verdict(j.mark) + " " + move_san(scratch, best[0]) + " was best.";
                const bool shown =
                    std::any_of(node->variations.begin(), node->variations.end(),
                                [&](const MoveLine& v) { return !v.moves.empty() && v.moves[0].move == best[0]; });
                if (!shown) {
                    MoveLine variation = legal_part(scratch, best);
                    if (!variation.moves.empty()) node->variations.push_back(std::move(variation));
                }
            }
            node->notes.push_back(MoveNote{comment, 0});
        }
        std::vector<MoveNote>& start = game->notes->start;
        start.erase(std::remove_if(start.begin(), start.end(),
                                   [](const MoveNote& note) { return starts_with(note.text, SUMMARY_PREFIX); }),
                    start.end());
        start.push_back(MoveNote{summary(a), 0});
    } catch (const std::bad_alloc&) {
        game_free(scratch);
        return false;
    }
    game_free(scratch);
    return true;
}

std::string pgn_eval_text(int white) {
    char text[32];
    if (!is_mate_score(white)) {
        std::snprintf(text, sizeof text, "%.2f", white / 100.0);
    } else {
        const int plies = MATE - std::abs(white) + 1;
        const int moves = (plies + 1) / 2;
        std::snprintf(text, sizeof text, "#%d", white > 0 ? moves : -moves);
    }
    return text;
}

std::string move_san(Game* game, Move move) {
    MoveList list;
    game_legal_moves(game, &list);
    char text[MOVE_TEXT_SIZE];
    move_to_san(move, &list, text);
    size_t length = std::strlen(text);
    if (move_is_en_passant(move)) length -= 2;  // the short form's "ep"
    std::string s(text, length);
    if (move_promotion(move)) {
        s.back() = '=';
        s += text[length - 1];
    }
    const TriedMove tried = game_try_move(game, move);
    const bool check = game->board->in_check, mate = check && game_no_legal_moves(game);
    game_untry_move(game, tried);
    if (check) s += mate ? '#' : '+';
    return s;
}
