#include "app/engine_play.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_control.h"
#include "app/game_clock.h"
#include "app/game_end.h"
#include "app/output_sink.h"
#include "app/app_state.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/threads.h"
#include "search/time_manager.h"

namespace {

// L: full strength, then ratings of the UCI front end's calibrated scale, played by its number of moves per
// move (the node limit).
constexpr int LEVELS[] = {0, 2000, 1800, 1600, 1400, 1200, 1000};
constexpr int LEVEL_COUNT = int(sizeof LEVELS / sizeof LEVELS[0]);

// T: a time per move, or a clock of base + increment for each side.
struct TimeSetting {
    int move_ms;  // 0 for a clock
    int base_ms;
    int increment_ms;
    const char* text;
};
constexpr TimeSetting TIME_SETTINGS[] = {
    {5000, 0, 0, "5 s a move"},       {1000, 0, 0, "1 s a move"},          {15000, 0, 0, "15 s a move"},
    {60000, 0, 0, "60 s a move"},     {0, 180000, 2000, "3 min + 2 s"},    {0, 300000, 3000, "5 min + 3 s"},
    {0, 900000, 10000, "15 min + 10 s"}};
constexpr int TIME_SETTING_COUNT = int(sizeof TIME_SETTINGS / sizeof TIME_SETTINGS[0]);
static_assert(TIME_SETTINGS[0].move_ms == ENGINE_TIME_MS, "the first setting is the search SPACE always made");


void wake_event_loop() {
    ALLEGRO_EVENT event;
    std::memset(&event, 0, sizeof event);
    event.user.type = ENGINE_EVENT;
    al_emit_user_event(&app.play.engine_source, &event, nullptr);
}

const char* colour_name(int colour) { return colour ? "Black" : "White"; }

void print_texts() {
    std::vector<std::string> texts;
    engine_take_texts(&texts);
    hold_iterations_drawing(true);
    for (const std::string& t : texts) output_sink("%s", t.c_str());
    hold_iterations_drawing(false);
}

void stop_engine_side() {
    if (app.play.engine_colour < 0) return;
    app.play.engine_colour = -1;
    output_sink("Engine stops playing\n");
}

// The colour that lost on time when the shown position is the one in which its flag fell, else -1.
int time_loser() {
    const PlayState& play = app.play;
    return play.time_loser >= 0 && app.game->ply == play.time_loss_ply ? play.time_loser : -1;
}

bool game_over() { return time_loser() >= 0 || game_end(app.game) != GameEnd::NONE; }

int move_time_ms() {
    const TimeSetting& t = TIME_SETTINGS[app.play.time_setting];
    if (t.move_ms > 0) return t.move_ms;
    const int left = int(clock_left_us(&app.play.clock, side_colour(app.game), now_us()) / 1000);
    return move_time_from_clock(left, t.increment_ms, 0);
}

void start(EngineTask task) {
    EngineJob job{};
    job.max_depth = ENGINE_MAX_DEPTH;
    if (task == EngineTask::MOVE) {
        job.time_ms = move_time_ms();
        job.elo = LEVELS[app.play.level];
    } else if (task == EngineTask::HINT) {
        job.time_ms = HINT_TIME_MS;
    }
    job.threads = usable_search_threads(task == EngineTask::ANALYSIS ? processor_count() - 1 : app.play.threads);
    if (!engine_start(app.game, job)) {
        std::fputs("Can't start the engine\n", stderr);
        return;
    }
    app.play.task = task;
    if (task == EngineTask::ANALYSIS) app.play.analysed_serial = app.play.serial;
    app.play.mark = NULL_MOVE;
}

// The search has ended or is to end now. With keep, its move is played as SPACE always played it: after_move
// runs whether the driver found a move or not.
void finish(bool keep) {
    const EngineTask task = app.play.task;
    app.play.task = EngineTask::NONE;
    const int mover = side_colour(app.game);
    const EngineOutcome outcome = engine_collect(app.game, keep);
    print_texts();
    if (!keep) {
        if (task == EngineTask::HINT && outcome.played) {
            app.play.mark = outcome.move;
            app.play.mark_is_hint = true;
        } else if (task == EngineTask::ANALYSIS && engine_best_so_far()) {
            app.play.mark = engine_best_so_far();
            app.play.mark_is_hint = false;
        }
        return;
    }
    after_move();
    app.play.mark = NULL_MOVE;
    if (outcome.played) after_game_move(mover);
    // A side the engine cannot move for (the game at its length limit) is not asked again and again.
    else if (task == EngineTask::MOVE) stop_engine_side();
}

void cancel() {
    if (!engine_running()) return;
    engine_request_stop(true);
    finish(false);
}

bool move_now() {
    if (!engine_running()) return false;
    engine_request_stop(false);
    finish(true);
    return true;
}

void start_clocks() {
    const TimeSetting& t = TIME_SETTINGS[app.play.time_setting];
    app.play.time_loser = -1;
    if (t.move_ms > 0) {
        app.play.clock = GameClock{};
        return;
    }
    clock_start(&app.play.clock, t.base_ms, t.increment_ms, side_colour(app.game), now_us());
}

bool key_engine_side() {
    if (app.play.engine_colour >= 0) {
        if (app.play.task == EngineTask::MOVE) cancel();
        stop_engine_side();
        return true;
    }
    if (app.play.analysis_on) {
        cancel();
        app.play.analysis_on = false;
        app.play.mark = NULL_MOVE;
        output_sink("Analysis off\n");
    }
    app.play.engine_colour = side_colour(app.game);
    output_sink("Engine plays %s\n", colour_name(app.play.engine_colour));
    // The player's side at the bottom: an engine playing White turns the board.
    app.view.flipped = app.play.engine_colour == WHITE;
    return true;
}

bool key_analysis() {
    cancel();
    app.play.mark = NULL_MOVE;
    app.play.analysis_on = !app.play.analysis_on;
    if (app.play.analysis_on) {
        stop_engine_side();
        app.play.analysed_serial = -1;
        output_sink("Analysis on\n");
    } else {
        output_sink("Analysis off\n");
    }
    return true;
}

bool key_level() {
    app.play.level = (app.play.level + 1) % LEVEL_COUNT;
    if (LEVELS[app.play.level]) output_sink("Level: %d\n", LEVELS[app.play.level]);
    else output_sink("Level: full strength\n");
    return false;
}

// Takes effect at the next search; a search running now keeps its threads.
bool key_threads(int change) {
    app.play.threads = usable_search_threads(app.play.threads + change);
    output_sink("Threads: %d\n", app.play.threads);
    return false;
}

bool key_time() {
    app.play.time_setting = (app.play.time_setting + 1) % TIME_SETTING_COUNT;
    output_sink("Time: %s\n", TIME_SETTINGS[app.play.time_setting].text);
    start_clocks();
    return true;
}

bool key_hint() {
    if (engine_running() || app.play.analysis_on) return false;
    start(EngineTask::HINT);
    return false;
}

bool key_space() {
    if (move_now()) return true;
    start(EngineTask::MOVE);
    // Nothing on the windows changes until the move is played.
    return false;
}

}  // namespace

void engine_play_init() {
    al_init_user_event_source(&app.play.engine_source);
    al_register_event_source(app.event_queue, &app.play.engine_source);
    engine_set_wake(wake_event_loop);
}

bool engine_key_space() { return key_space(); }
bool engine_key_move_now() { return move_now(); }
bool engine_key_side() { return key_engine_side(); }
bool engine_key_level() { return key_level(); }
bool engine_key_time() { return key_time(); }
bool engine_key_analysis() { return key_analysis(); }
bool engine_key_hint() { return key_hint(); }
bool engine_key_threads(int change) { return key_threads(change); }

bool engine_play_event(const ALLEGRO_EVENT& event) {
    if (event.any.source != &app.play.engine_source) return false;
    print_texts();
    if (!engine_running()) return false;
    if (engine_finished()) {
        finish(app.play.task == EngineTask::MOVE);
        return true;
    }
    if (app.play.task == EngineTask::ANALYSIS) {
        const Move best = engine_best_so_far();
        if (best && best != app.play.mark) {
            app.play.mark = best;
            app.play.mark_is_hint = false;
            return true;
        }
    }
    return false;
}

bool engine_play_tick() {
    if (!app.play.clock.on) return false;
    const int64_t now = now_us();
    if (app.play.clock.running && app.play.time_loser < 0) {
        const int fallen = clock_fallen(&app.play.clock, now);
        if (fallen >= 0) {
            cancel();
            clock_stop(&app.play.clock, now);
            app.play.time_loser = fallen;
            app.play.time_loss_ply = app.game->ply;
            stop_engine_side();
            return true;
        }
    }
    bool changed = false;
    for (int c = 0; c < 2; ++c) {
        char text[16];
        clock_text(clock_left_us(&app.play.clock, c, now), text);
        if (std::strcmp(text, app.play.shown_clock[c]) != 0) changed = true;
    }
    return changed;
}

bool engine_play_react() {
    if (app.play.clock_restart) {
        app.play.clock_restart = false;
        start_clocks();
    }
    if (engine_running()) return false;
    if (app.play.analysis_on) {
        if (app.play.analysed_serial != app.play.serial) start(EngineTask::ANALYSIS);
        return false;
    }
    if (app.play.engine_colour != side_colour(app.game)) return false;
    if (game_over()) {
        stop_engine_side();
        return false;
    }
    start(EngineTask::MOVE);
    return false;
}

void before_game_change(GameChange change) {
    if (change == GameChange::MOVE) {
        cancel();
    } else {
        cancel();
        app.play.serial += 1;
        app.play.mark = NULL_MOVE;
    }
    if (change == GameChange::TAKE_BACK || change == GameChange::REPLAY) clock_stop(&app.play.clock, now_us());
    if (change == GameChange::NEW_GAME && app.play.clock.on) {
        clock_stop(&app.play.clock, now_us());
        app.play.clock_restart = true;
    }
    if (change == GameChange::NEW_GAME) app.play.time_loser = -1;
}

void after_game_move(int mover) {
    app.play.serial += 1;
    app.play.mark = NULL_MOVE;
    if (app.play.time_loser < 0) clock_moved(&app.play.clock, mover, now_us());
    if (game_end(app.game) != GameEnd::NONE) {
        clock_stop(&app.play.clock, now_us());
        stop_engine_side();
    }
}

void engine_play_quit() {
    if (!engine_running()) return;
    engine_request_stop(true);
    engine_collect(app.game, false);
}

void engine_play_update_view(EngineView* view) {
    view->mark = app.play.mark;
    view->mark_is_hint = app.play.mark && app.play.mark_is_hint;
    view->clocks = app.play.clock.on;
    view->clock_running = -1;
    if (app.play.clock.on) {
        const int64_t now = now_us();
        for (int c = 0; c < 2; ++c) {
            clock_text(clock_left_us(&app.play.clock, c, now), view->clock_text[c]);
            std::memcpy(app.play.shown_clock[c], view->clock_text[c], 16);
        }
        view->clock_running = app.play.clock.running ? app.play.clock.side : -1;
    }
    view->time_loser = time_loser();
}
