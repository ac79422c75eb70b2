#include "app/engine_play.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/board_window.h"
#include "app/engine_control.h"
#include "app/game_clock.h"
#include "app/game_end.h"
#include "app/output_sink.h"
#include "app/shell.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/threads.h"
#include "search/time_manager.h"

using namespace shell;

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

enum class Task { NONE, MOVE, ANALYSIS, HINT };

struct PlayState {
    Task task = Task::NONE;
    int engine_colour = -1;  // the side E plays, or -1
    int level = 0;
    int threads = 1;  // for the engine's moves and hints, + and - set it; analysis takes all processors but one
    int time_setting = 0;
    GameClock clock;
    bool clock_restart = false;  // a new game was shown: its clocks start afresh
    char shown_clock[2][16] = {};

    bool analysis_on = false;
    int serial = 0;              // counts the changes of the game
    int analysed_serial = -1;    // the change the last analysis was started after
    Move mark = NULL_MOVE;
    bool mark_is_hint = false;

    int time_loser = -1;
    int time_loss_ply = 0;
};

PlayState play;
ALLEGRO_EVENT_SOURCE engine_source;

void wake_event_loop() {
    ALLEGRO_EVENT event;
    std::memset(&event, 0, sizeof event);
    event.user.type = ENGINE_EVENT;
    al_emit_user_event(&engine_source, &event, nullptr);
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
    if (play.engine_colour < 0) return;
    play.engine_colour = -1;
    output_sink("Engine stops playing\n");
}

bool game_over() {
    return engine_play_time_loser() >= 0 || game_end(game) != GameEnd::NONE;
}

int move_time_ms() {
    const TimeSetting& t = TIME_SETTINGS[play.time_setting];
    if (t.move_ms > 0) return t.move_ms;
    const int left = int(clock_left_us(&play.clock, side_colour(game), now_us()) / 1000);
    return move_time_from_clock(left, t.increment_ms, 0);
}

void start(Task task) {
    EngineJob job{};
    job.max_depth = ENGINE_MAX_DEPTH;
    if (task == Task::MOVE) {
        job.time_ms = move_time_ms();
        job.elo = LEVELS[play.level];
    } else if (task == Task::HINT) {
        job.time_ms = HINT_TIME_MS;
    }
    job.threads = usable_search_threads(task == Task::ANALYSIS ? processor_count() - 1 : play.threads);
    if (!engine_start(game, job)) {
        std::fputs("Can't start the engine\n", stderr);
        return;
    }
    play.task = task;
    if (task == Task::ANALYSIS) play.analysed_serial = play.serial;
    play.mark = NULL_MOVE;
}

// The search has ended or is to end now. With keep, its move is played as SPACE always played it: after_move
// runs whether the driver found a move or not.
void finish(bool keep) {
    const Task task = play.task;
    play.task = Task::NONE;
    const int mover = side_colour(game);
    const EngineOutcome outcome = engine_collect(game, keep);
    print_texts();
    if (!keep) {
        if (task == Task::HINT && outcome.played) {
            play.mark = outcome.move;
            play.mark_is_hint = true;
        } else if (task == Task::ANALYSIS && engine_best_so_far()) {
            play.mark = engine_best_so_far();
            play.mark_is_hint = false;
        }
        return;
    }
    after_move();
    play.mark = NULL_MOVE;
    if (outcome.played) after_game_move(mover);
    // A side the engine cannot move for (the game at its length limit) is not asked again and again.
    else if (task == Task::MOVE) stop_engine_side();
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
    const TimeSetting& t = TIME_SETTINGS[play.time_setting];
    play.time_loser = -1;
    if (t.move_ms > 0) {
        play.clock = GameClock{};
        return;
    }
    clock_start(&play.clock, t.base_ms, t.increment_ms, side_colour(game), now_us());
}

bool key_engine_side() {
    if (play.engine_colour >= 0) {
        if (play.task == Task::MOVE) cancel();
        stop_engine_side();
        return true;
    }
    if (play.analysis_on) {
        cancel();
        play.analysis_on = false;
        play.mark = NULL_MOVE;
        output_sink("Analysis off\n");
    }
    play.engine_colour = side_colour(game);
    output_sink("Engine plays %s\n", colour_name(play.engine_colour));
    // The player's side at the bottom: an engine playing White turns the board.
    set_board_flipped(play.engine_colour == WHITE);
    return true;
}

bool key_analysis() {
    cancel();
    play.mark = NULL_MOVE;
    play.analysis_on = !play.analysis_on;
    if (play.analysis_on) {
        stop_engine_side();
        play.analysed_serial = -1;
        output_sink("Analysis on\n");
    } else {
        output_sink("Analysis off\n");
    }
    return true;
}

bool key_level() {
    play.level = (play.level + 1) % LEVEL_COUNT;
    if (LEVELS[play.level]) output_sink("Level: %d\n", LEVELS[play.level]);
    else output_sink("Level: full strength\n");
    return false;
}

// Takes effect at the next search; a search running now keeps its threads.
bool key_threads(int change) {
    play.threads = usable_search_threads(play.threads + change);
    output_sink("Threads: %d\n", play.threads);
    return false;
}

bool key_time() {
    play.time_setting = (play.time_setting + 1) % TIME_SETTING_COUNT;
    output_sink("Time: %s\n", TIME_SETTINGS[play.time_setting].text);
    start_clocks();
    return true;
}

bool key_hint() {
    if (engine_running() || play.analysis_on) return false;
    start(Task::HINT);
    return false;
}

bool key_space() {
    if (move_now()) return true;
    start(Task::MOVE);
    // Nothing on the windows changes until the move is played.
    return false;
}

}  // namespace

void engine_play_init() {
    al_init_user_event_source(&engine_source);
    al_register_event_source(event_queue, &engine_source);
    engine_set_wake(wake_event_loop);
}

bool engine_play_key(int keycode, int unichar, bool* handled) {
    *handled = true;
    if (unichar == '?') return key_hint();
    if (unichar == '+' || keycode == ALLEGRO_KEY_PAD_PLUS) return key_threads(+1);
    if (unichar == '-' || keycode == ALLEGRO_KEY_PAD_MINUS) return key_threads(-1);
    switch (keycode) {
        case ALLEGRO_KEY_SPACE: return key_space();
        case ALLEGRO_KEY_M: return move_now();
        case ALLEGRO_KEY_E: return key_engine_side();
        case ALLEGRO_KEY_L: return key_level();
        case ALLEGRO_KEY_T: return key_time();
        case ALLEGRO_KEY_A: return key_analysis();
        default: *handled = false; return false;
    }
}

bool engine_play_event(const ALLEGRO_EVENT& event) {
    if (event.any.source != &engine_source) return false;
    print_texts();
    if (!engine_running()) return false;
    if (engine_finished()) {
        finish(play.task == Task::MOVE);
        return true;
    }
    if (play.task == Task::ANALYSIS) {
        const Move best = engine_best_so_far();
        if (best && best != play.mark) {
            play.mark = best;
            play.mark_is_hint = false;
            return true;
        }
    }
    return false;
}

bool engine_play_tick() {
    if (!play.clock.on) return false;
    const int64_t now = now_us();
    if (play.clock.running && play.time_loser < 0) {
        const int fallen = clock_fallen(&play.clock, now);
        if (fallen >= 0) {
            cancel();
            clock_stop(&play.clock, now);
            play.time_loser = fallen;
            play.time_loss_ply = game->ply;
            stop_engine_side();
            return true;
        }
    }
    bool changed = false;
    for (int c = 0; c < 2; ++c) {
        char text[16];
        clock_text(clock_left_us(&play.clock, c, now), text);
        if (std::strcmp(text, play.shown_clock[c]) != 0) changed = true;
    }
    return changed;
}

bool engine_play_react() {
    if (play.clock_restart) {
        play.clock_restart = false;
        start_clocks();
    }
    if (engine_running()) return false;
    if (play.analysis_on) {
        if (play.analysed_serial != play.serial) start(Task::ANALYSIS);
        return false;
    }
    if (play.engine_colour != side_colour(game)) return false;
    if (game_over()) {
        stop_engine_side();
        return false;
    }
    start(Task::MOVE);
    return false;
}

void before_game_change(GameChange change) {
    if (change == GameChange::MOVE) {
        cancel();
    } else {
        cancel();
        play.serial += 1;
        play.mark = NULL_MOVE;
    }
    if (change == GameChange::TAKE_BACK || change == GameChange::REPLAY) clock_stop(&play.clock, now_us());
    if (change == GameChange::NEW_GAME && play.clock.on) {
        clock_stop(&play.clock, now_us());
        play.clock_restart = true;
    }
    if (change == GameChange::NEW_GAME) play.time_loser = -1;
}

void after_game_move(int mover) {
    play.serial += 1;
    play.mark = NULL_MOVE;
    if (play.time_loser < 0) clock_moved(&play.clock, mover, now_us());
    if (game_end(game) != GameEnd::NONE) {
        clock_stop(&play.clock, now_us());
        stop_engine_side();
    }
}

void engine_play_quit() {
    if (!engine_running()) return;
    engine_request_stop(true);
    engine_collect(game, false);
}

Move engine_play_mark() { return play.mark; }

bool engine_play_hint_shown() { return play.mark && play.mark_is_hint; }

bool engine_play_clocks(char white[16], char black[16], int* running) {
    if (!play.clock.on) return false;
    const int64_t now = now_us();
    clock_text(clock_left_us(&play.clock, 0, now), white);
    clock_text(clock_left_us(&play.clock, 1, now), black);
    std::memcpy(play.shown_clock[0], white, 16);
    std::memcpy(play.shown_clock[1], black, 16);
    *running = play.clock.running ? play.clock.side : -1;
    return true;
}

int engine_play_time_loser() {
    return play.time_loser >= 0 && game->ply == play.time_loss_ply ? play.time_loser : -1;
}
