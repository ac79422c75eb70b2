/*
 * Analyses the shown game on a background thread and writes the scores into it when the work ends.
 * A key press copies the line and starts the worker, which posts progress and a final message to
 * the event queue; the event loop then joins it and annotates the game. The shown game is touched
 * only on the event loop's side, and only if it still begins with the analysed line. Stopping
 * merely raises a flag, and what was done by then is still written.
 */
#include "app/game_review.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/app_state.h"
#include "app/output_sink.h"
#include "game/game.h"
#include "search/threads.h"

namespace {

// "1 blunder", "2 mistakes".
std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

enum ReviewMessage : intptr_t { PROGRESS = 1, FINISHED = 2 };

// The message kind goes in data1 and its values in data2 to data4, where review_event reads them.
// They are plain integers, so no destructor is passed.
void emit(intptr_t kind, intptr_t a, intptr_t b, intptr_t c) {
    ALLEGRO_EVENT event{};
    event.user.type = REVIEW_EVENT;
    event.user.data1 = kind;
    event.user.data2 = a;
    event.user.data3 = b;
    event.user.data4 = c;
    al_emit_user_event(&app.review.source, &event, nullptr);
}

// On the worker's thread: each position done wakes the event loop.
class Reporter : public AnalysisListener {
public:
    void progress(int done, int total, int64_t ms_left) override { emit(PROGRESS, done, total, intptr_t(ms_left)); }
};

// Every processor but one, as analysis in the board window takes them: positions in parallel, a search
// thread each, finish a game soonest.
int review_workers() {
    // hardware_concurrency may return 0 when the count is unknown; that becomes 1, and the clamp
    // still leaves one worker. With 8 processors it gives 7, if the limit allows.
    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(int(all) - 1, 1, MAX_SEARCH_THREADS);
}

// The shown game's line still begins with the one under review.
bool reviewed_line_shown() {
    const Game* g = app.game;
    // Moves added at the end do no harm: a review of 30 plies still fits a line of 34, but not one
    // of 29. The length test must come first, since the comparison reads as many moves as were
    // reviewed.
    if (g->board_stack[0].key != app.review.start_key || g->length < int(app.review.moves.size())) return false;
    return std::equal(app.review.moves.begin(), app.review.moves.end(), g->move_history);
}

// Joins the finished worker and writes what it did into the shown game.
void finish() {
    // The join comes before the result is taken, because the worker writes into app.review.pending
    // until it ends.
    if (app.review.worker.joinable()) app.review.worker.join();
    app.review.running = false;
    std::unique_ptr<GameAnalysis> result = std::move(app.review.pending);
    if (!result) return;
    int known = 0;
    for (const PositionScore& p : result->positions) known += p.known;
    const int total = int(result->positions.size());
    if (!reviewed_line_shown()) {
        say("Game analysis dropped: another game is shown");
        return;
    }
    if (known == 0) {
        say("Game analysis stopped before its first position");
        return;
    }
    if (!annotate_game(app.game, *result)) {
        say("Game analysis: out of memory");
        return;
    }
    app.review.written = std::move(*result);
    app.review.has_written = true;
    // The result has been moved from, so the counts below are read from its new home.
    const GameAnalysis& a = app.review.written;
    if (known < total) {
        say("Game analysis stopped: " + std::to_string(known) + " of " + std::to_string(total) + " positions written");
        return;
    }
    say("Game analysis done: White " + counted(a.mistakes[WHITE], "mistake", "mistakes") + ", " +
        counted(a.blunders[WHITE], "blunder", "blunders") + "; Black " +
        counted(a.mistakes[BLACK], "mistake", "mistakes") + ", " + counted(a.blunders[BLACK], "blunder", "blunders"));
}

bool start() {
    Game* line = analysis_copy_line(app.game);
    if (!line) {
        say("Game analysis: out of memory");
        return false;
    }
    // No worker will take over this copy, so it is freed here.
    if (line->length == 0) {
        game_free(line);
        say("Game analysis: the game has no moves");
        return false;
    }
    AnalysisSettings settings;
    settings.workers = review_workers();
    settings.stop = &app.review.stop;
    // A stop left over from the last review would end this one at once, so it is cleared before
    // the thread starts.
    app.review.stop = false;
    app.review.running = true;
    app.review.done = 0;
    // One position more than there are moves: 40 plies give 41 positions, counting the first.
    app.review.total = line->length + 1;
    app.review.ms_left = -1;
    app.review.start_key = line->board_stack[0].key;
    app.review.moves.assign(line->move_history, line->move_history + line->length);
    app.review.pending = std::make_unique<GameAnalysis>();
    GameAnalysis* out = app.review.pending.get();
    // The worker owns the copied line and frees it; `out` stays valid because app.review.pending
    // is released only after the join. Assigning over a thread not yet joined would end the
    // program, which is why a new review starts only once finish has cleared `running`.
    app.review.worker = std::thread([line, settings, out] {
        Reporter reporter;
        *out = analyse_line(line, settings, &reporter);
        game_free(line);
        emit(FINISHED, 0, 0, 0);
    });
    say("Game analysis of " + std::to_string(app.review.total) + " positions, from the end (G again stops it)");
    return true;
}

}  // namespace

void review_init() {
    al_init_user_event_source(&app.review.source);
    al_register_event_source(app.event_queue, &app.review.source);
}

bool review_key() {
    if (!app.review.running) return start();
    // The worker ends its searches at once and reports FINISHED, which writes what was done.
    app.review.stop = true;
    return true;
}

bool review_event(const ALLEGRO_EVENT& event) {
    if (event.any.source != &app.review.source) return false;
    if (event.user.data1 == PROGRESS) {
        if (!app.review.running) return false;
        app.review.done = int(event.user.data2);
        app.review.total = int(event.user.data3);
        app.review.ms_left = int64_t(event.user.data4);
        // Another game was shown meanwhile: the rest of the work would be thrown away.
        if (!reviewed_line_shown()) app.review.stop = true;
        return true;
    }
    finish();
    return true;
}

std::string review_status() {
    if (!app.review.running) return "";
    char line[96];
    if (app.review.stop) {
        std::snprintf(line, sizeof line, "Game analysis: stopping");
    } else if (app.review.ms_left < 0) {
        std::snprintf(line, sizeof line, "Game analysis: 0 of %d positions", app.review.total);
    } else {
        // Rounded up to whole seconds, so 0:00 appears only when nothing is left: 61,200 ms
        // becomes 62 s and shows as 1:02.
        const int64_t s = (app.review.ms_left + 999) / 1000;
        std::snprintf(line, sizeof line, "Game analysis: %d of %d positions, %lld:%02lld left", app.review.done,
                      app.review.total, static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    }
    return line;
}

// Does not wait for the worker: its last message leads to finish, which drops the result if
// another line is shown by then.
void review_game_replaced() {
    if (app.review.running) app.review.stop = true;
}

// Waits for the worker here instead of for its message, since leave_program does not return to the
// event loop. It runs before the game is archived, so scores already found can go into the
// archive.
void review_quit() {
    if (!app.review.running) return;
    app.review.stop = true;
    finish();
}
