#include "app/engine_play.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/engine_control.h"
#include "app/engine_levels.h"
#include "app/eval_score.h"
#include "app/game_clock.h"
#include "app/game_end.h"
#include "app/game_tags.h"
#include "app/output_sink.h"
#include "app/status_line.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/strong/strong_search.h"
#include "search/threads.h"
#include "search/time_manager.h"

namespace {

// T: a time per move, or a clock of base + increment for each side.
struct TimeSetting {
    int move_ms;  // 0 for a clock
    int base_ms;
    int increment_ms;
    const char* text;
    const char* tag;  // the PGN TimeControl of a clock, else ""
};
constexpr TimeSetting TIME_SETTINGS[] = {{5000, 0, 0, "5 s a move", ""},
                                         {1000, 0, 0, "1 s a move", ""},
                                         {15000, 0, 0, "15 s a move", ""},
                                         {60000, 0, 0, "60 s a move", ""},
                                         {0, 180000, 2000, "3 min + 2 s", "180+2"},
                                         {0, 300000, 3000, "5 min + 3 s", "300+3"},
                                         {0, 900000, 10000, "15 min + 10 s", "900+10"}};
constexpr int MAX_ANALYSIS_LINES = 3;
constexpr int TIME_SETTING_COUNT = int(sizeof TIME_SETTINGS / sizeof TIME_SETTINGS[0]);
static_assert(TIME_SETTINGS[0].move_ms == ENGINE_TIME_MS, "the first setting is the search SPACE always made");
static_assert(TIME_SETTING_COUNT - 1 <= SETTINGS_MAX_TIME_CONTROL, "the settings can keep every time");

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
    // Passed through "%s" so that a percent sign in the text is not taken as a format.
    for (const std::string& t : texts) output_sink("%s", t.c_str());
    hold_iterations_drawing(false);
}

void stop_engine_side() {
    if (app.play.engine_colour < 0) return;
    app.play.engine_colour = -1;
    output_sink("Engine stops playing\n");
}

bool game_over() { return app.play.outcome.end != GameEnd::NONE; }

// A line read from a file with a result of its own is over as far as the clocks go.
bool read_as_finished(const Game* g) {
    const char* result = game_tag(g, "Result");
    return result && std::strcmp(result, "*") != 0 && game_line_is_tagged(g) && !app.play.own_tags;
}

// The line's end: declared, else by the rules at the line's last position (walked to when another is shown,
// which waits while a search holds the shown Game). A new end is written into the game and stops the clocks.
// True when the line is another one than last time.
bool refresh_outcome() {
    Game* g = app.game;
    const uint64_t line = game_line_key(g);
    if (line == app.play.outcome_line) return false;
    GameOutcome o;
    if (app.play.declared.end != GameEnd::NONE && app.play.declared_line == line) {
        o = app.play.declared;
    } else if (g->ply == g->length) {
        o = game_rule_outcome(g);
    } else if (!engine_running()) {
        const int ply = g->ply;
        while (g->ply < g->length) game_replay_move(g);
        o = game_rule_outcome(g);
        while (g->ply > ply) game_take_back(g);
    } else {
        return false;
    }
    app.play.outcome_line = line;
    app.play.outcome = o;
    if (o.end == GameEnd::NONE) return true;
    clock_stop(&app.play.clock, now_us());
    record_outcome(g, o);
    return true;
}

// What the engine's lines were when the windows last showed them.
struct LinesShown {
    size_t count = 0;
    int depth = 0, score = 0;
    Move first = NULL_MOVE;
    uint64_t key = 0;
};
LinesShown lines_shown;

bool new_engine_lines() {
    std::vector<EngineLine> lines;
    engine_lines(&lines);
    LinesShown now;
    now.count = lines.size();
    if (!lines.empty()) {
        now.depth = lines[0].depth;
        now.score = lines[0].score;
        now.first = lines[0].pv.empty() ? NULL_MOVE : lines[0].pv[0];
        now.key = lines[0].key;
    }
    const bool changed = now.count != lines_shown.count || now.depth != lines_shown.depth ||
                         now.score != lines_shown.score || now.first != lines_shown.first || now.key != lines_shown.key;
    lines_shown = now;
    return changed;
}

// A clock runs only at the end of a game going on: never while an earlier position is shown.
void sync_clocks() {
    GameClock& clock = app.play.clock;
    if (!clock.on) return;
    const Game* g = app.game;
    const bool run = g->ply == g->length && !game_over() && !read_as_finished(g);
    if (run && !clock.running)
        clock_resume(&clock, side_colour(g), now_us());
    else if (!run && clock.running)
        clock_stop(&clock, now_us());
}

// A time per move keeps one limit and the half rule (the search SPACE always made); a clock is planned as the
// UCI clock is: a soft limit that adapts to the search and a hard one.
MovePlan move_time_plan() {
    const TimeSetting& t = TIME_SETTINGS[app.play.time_setting];
    if (t.move_ms > 0) return {0, t.move_ms};
    const int left = int(clock_left_us(&app.play.clock, side_colour(app.game), now_us()) / 1000);
    return plan_clock_move(left, t.increment_ms, 0, 0);
}

// The strongest level's move for the engine's side, planned as the Strong style plans a UCI "go": a time per
// move is spent whole, a clock gives a soft limit (no new iteration) and a hard one.
void plan_strongest_move(EngineJob* job) {
    const TimeSetting& t = TIME_SETTINGS[app.play.time_setting];
    StrongGo go;
    go.overhead_ms = 0;  // no pipe between the windows and their engine
    if (t.move_ms > 0) {
        go.move_time_ms = t.move_ms;
    } else {
        go.time_left_ms = clock_left_us(&app.play.clock, side_colour(app.game), now_us()) / 1000;
        go.increment_ms = t.increment_ms;
    }
    const StrongLimits planned = strong_limits_for(go);
    job->strongest = true;
    job->time_ms = int(std::clamp<int64_t>(planned.hard_ms, 1, INT_MAX));
    job->soft_ms = int(std::clamp<int64_t>(planned.soft_ms, 1, job->time_ms));
}

// A move (SPACE, or with side_move the engine's own for the side it plays), a hint or analysis.
void start(EngineTask task, bool side_move = false) {
    EngineJob job{};
    job.max_depth = ENGINE_MAX_DEPTH;
    const EngineLevel& level = ENGINE_LEVELS[app.play.level];
    if (task == EngineTask::MOVE && side_move && level.strongest) {
        plan_strongest_move(&job);
    } else if (task == EngineTask::MOVE) {
        const MovePlan plan = move_time_plan();
        job.time_ms = plan.hard_ms;
        job.soft_ms = plan.soft_ms;
        job.soft_adapts = plan.soft_ms > 0;
        job.elo = level.elo;
    } else if (task == EngineTask::HINT) {
        job.time_ms = HINT_TIME_MS;
    } else if (task == EngineTask::ANALYSIS) {
        job.lines = app.play.analysis_lines;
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
    else if (task == EngineTask::MOVE)
        stop_engine_side();
}

// Waits for the thread to reach its next poll and return. Texts queued before the request are
// still printed; later ones are dropped.
void cancel() {
    if (!engine_running()) return;
    engine_request_stop(true);
    finish(false);
}

// Works on whichever search is running, so a hint or analysis search has its move played too. Its
// output is kept, unlike in cancel().
bool move_now() {
    if (!engine_running()) return false;
    engine_request_stop(false);
    finish(true);
    return true;
}

void start_clocks() {
    const TimeSetting& t = TIME_SETTINGS[app.play.time_setting];
    if (t.move_ms > 0) {
        app.play.clock = GameClock{};
        return;
    }
    clock_start(&app.play.clock, t.base_ms, t.increment_ms, side_colour(app.game), now_us());
    sync_clocks();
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
    app.play.engine_waits = false;
    output_sink("Engine plays %s\n", colour_name(app.play.engine_colour));
    if (app.play.own_tags && !engine_running()) name_players(app.game, engine_player_name());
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

bool key_lines() {
    app.play.analysis_lines = app.play.analysis_lines % MAX_ANALYSIS_LINES + 1;
    output_sink("Analysis lines: %d\n", app.play.analysis_lines);
    if (app.play.task == EngineTask::ANALYSIS) {
        cancel();
        app.play.analysed_serial = -1;
    }
    return true;
}

bool key_level() {
    app.play.level = (app.play.level + 1) % ENGINE_LEVEL_COUNT;
    output_sink("Level: %s\n", ENGINE_LEVELS[app.play.level].said);
    return true;  // the status line shows it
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
    if (app.play.own_tags && !engine_running()) {
        const std::string control = engine_time_control_tag();
        game_set_tag(app.game, "TimeControl", control.empty() ? "-" : control.c_str());
    }
    return true;
}

bool key_hint() {
    if (engine_running() || app.play.analysis_on) return false;
    start(EngineTask::HINT);
    return false;
}

bool key_space() {
    if (move_now()) return true;
    app.play.engine_waits = false;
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
int engine_time_setting_count() { return TIME_SETTING_COUNT; }
bool engine_key_level() { return key_level(); }
bool engine_key_time() { return key_time(); }
bool engine_key_analysis() { return key_analysis(); }
bool engine_key_hint() { return key_hint(); }
bool engine_key_threads(int change) { return key_threads(change); }
bool engine_key_lines() { return key_lines(); }

bool engine_play_event(const ALLEGRO_EVENT& event) {
    if (event.any.source != &app.play.engine_source) return false;
    print_texts();
    if (!engine_running()) return false;
    if (engine_finished()) {
        finish(app.play.task == EngineTask::MOVE);
        return true;
    }
    // New lines and a new best move come with the same iteration, often in one event: both are taken.
    bool changed = new_engine_lines();
    if (app.play.task == EngineTask::ANALYSIS) {
        const Move best = engine_best_so_far();
        if (best && best != app.play.mark) {
            app.play.mark = best;
            app.play.mark_is_hint = false;
            changed = true;
        }
    }
    return changed;
}

bool engine_play_tick() {
    if (!app.play.clock.on) return false;
    const int64_t now = now_us();
    if (app.play.clock.running) {
        const int fallen = clock_fallen(&app.play.clock, now);
        if (fallen >= 0 && app.play.outcome.end == GameEnd::NONE) {
            engine_play_declare_end(declared_outcome(GameEnd::TIME_FORFEIT, fallen));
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
    const bool another_line = refresh_outcome();
    if (app.play.clock_restart) {
        app.play.clock_restart = false;
        start_clocks();
    }
    sync_clocks();
    if (engine_running()) return another_line;
    // Nothing starts behind the editor or a dialog.
    if (app.view.editor.open || app.active_dialog) return another_line;
    if (app.play.analysis_on) {
        if (app.play.analysed_serial != app.play.serial) start(EngineTask::ANALYSIS);
        return another_line;
    }
    if (app.play.engine_colour != side_colour(app.game)) return another_line;
    // An earlier position shown is looked at, not played from; after a take-back the player moves first.
    if (app.game->ply < app.game->length || app.play.engine_waits) return another_line;
    if (game_over()) {
        stop_engine_side();
        return true;
    }
    start(EngineTask::MOVE, true);
    return true;  // the status line says the engine thinks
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
    if (change == GameChange::NEW_GAME) {
        app.play.declared = GameOutcome{};
        app.play.declared_line = 0;
    }
}

void after_game_move(int mover) {
    // A game begun here, by either side: its names, date and time from its first move.
    if (app.game->length == 1 && app.game->tag_count == 0)
        stamp_game_start(app.game, engine_player_name(), engine_time_control_tag());
    app.play.serial += 1;
    app.play.mark = NULL_MOVE;
    clock_moved(&app.play.clock, mover, now_us());
    refresh_outcome();
    if (game_over()) stop_engine_side();
}

void engine_play_declare_end(const GameOutcome& outcome) {
    cancel();
    app.play.declared = outcome;
    app.play.declared_line = game_line_key(app.game);
    app.play.outcome_line = 0;
    clock_stop(&app.play.clock, now_us());
    refresh_outcome();
    stop_engine_side();
    output_sink("%s\n", outcome_text(outcome).c_str());
}

void engine_play_stop_search() { cancel(); }

bool engine_owns_side_to_move() {
    return app.play.engine_colour == side_colour(app.game) || app.play.task == EngineTask::MOVE;
}

std::string engine_player_name() {
    const EngineLevel& level = ENGINE_LEVELS[app.play.level];
    if (level.strongest) return "Vela (strongest)";
    if (!level.elo) return "Vela";
    return "Vela (level " + std::to_string(level.elo) + ")";
}

std::string engine_time_control_tag() { return TIME_SETTINGS[app.play.time_setting].tag; }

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
            char left[16];
            clock_text(clock_left_us(&app.play.clock, c, now), left);
            std::memcpy(app.play.shown_clock[c], left, 16);
            std::snprintf(view->clock_text[c], sizeof view->clock_text[c], "%s %s", colour_name(c), left);
        }
        view->clock_running = app.play.clock.running ? app.play.clock.side : -1;
    }
    const Game* g = app.game;
    view->outcome = app.play.outcome;
    view->at_line_end = g->ply == g->length;
    StatusFacts facts;
    if (g->white_name) facts.white = g->white_name;
    if (g->black_name) facts.black = g->black_name;
    facts.level = ENGINE_LEVELS[app.play.level].elo;
    facts.strongest = ENGINE_LEVELS[app.play.level].strongest;
    facts.time = TIME_SETTINGS[app.play.time_setting].text;
    facts.engine_colour = app.play.engine_colour;
    facts.analysis = app.play.analysis_on;
    facts.analysis_lines = app.play.analysis_lines;
    facts.thinking = app.play.task == EngineTask::MOVE;
    facts.outcome = app.play.outcome;
    facts.ply = g->ply;
    facts.length = g->length;
    facts.first_move_number = game_move_number(*g, 0);
    if (!app.tree.shown.path.empty()) facts.variation = app.tree.shown.label;
    facts.first_black =
        g->length > 0 ? move_colour(g->move_history[0]) == BLACK : (g->ply == 0 && g->side == SIDE_BLACK);
    view->status = status_text(facts);
    // What the bar shows, in words, so that it is not taken for the title's evaluation.
    int bar_score = 0;
    view->has_bar_score = eval_scores_lookup(g, &bar_score);
    if (app.view.bar_hidden)
        view->status += "\nBar: hidden (CTRL+E shows it)";
    else
        view->status += view->has_bar_score ? "\nBar: engine " + eval_text(bar_score) + " (White)"
                                            : std::string("\nBar: empty until a search");
    std::vector<EngineLine> lines;
    engine_lines(&lines);
    view->engine_lines.clear();
    for (const EngineLine& line : lines)
        if (line.key == g->board->key && line.side == g->side)
            view->engine_lines.push_back(engine_line_text(g->board, Side(line.side), game_move_number(*g, g->ply),
                                                          line.depth, line.score, line.pv));
}
