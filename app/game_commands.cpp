#include "app/game_commands.h"

#include <allegro5/allegro_native_dialog.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/app_state.h"
#include "app/engine_control.h"
#include "app/engine_play.h"
#include "app/eval_score.h"
#include "app/game_archive.h"
#include "app/game_review.h"
#include "app/game_tags.h"
#include "app/output_sink.h"
#include "app/record_window.h"
#include "app/settings.h"
#include "app/tree_commands.h"
#include "game/game.h"

namespace {

bool engine_opponent() { return app.play.engine_colour >= 0; }

// A new line from an earlier position against the engine: the player says so first.
bool new_line_agreed() {
    const int answer = al_show_native_message_box(
        app.board_display, "Start a new game?", "Start a new game from here?",
        "The game as it stands is kept in the archive of games; the new one goes on from the shown position.", nullptr,
        ALLEGRO_MESSAGEBOX_YES_NO | ALLEGRO_MESSAGEBOX_QUESTION);
    return answer == 1;
}

void step_to(int target) {
    Game* g = app.game;
    if (target < 0 || target > g->length || target == g->ply) return;
    before_game_change(target < g->ply ? GameChange::TAKE_BACK : GameChange::REPLAY);
    while (g->ply > target) game_take_back(g);
    while (g->ply < target) game_replay_move(g);
    regenerate_legal_moves();
}

// A game that begins here, or a new line of one: nothing the program did not give.
void forget_result_tags(Game* g) {
    if (!app.play.own_tags) return;
    game_set_tag(g, "Result", "*");
}

// The game on the board is left for another: the engine stops, a game analysis of it ends, the archive takes it.
void leave_game() {
    before_game_change(GameChange::NEW_GAME);
    review_game_replaced();
    archive_game(app.game);
}

// The game now on the board starts with nothing of the one before: tags, the engine's waiting and scores.
bool begin_game() {
    app.play.own_tags = false;
    app.play.engine_waits = false;
    eval_scores_clear();
    engine_new_game();
    regenerate_legal_moves();
    reset_record_title();
    return true;
}

}  // namespace

std::string plies_text(int plies) { return std::to_string(plies) + (plies == 1 ? " ply" : " plies"); }

bool replace_game(Game* next) {
    if (!next) return false;
    leave_game();
    game_free(app.game);
    app.game = next;
    return begin_game();
}

void play_board_move(Move move) {
    // A variation shown, or one begun by the move: the tree takes it and the main line stays.
    if (tree_take_move(move)) return;
    Game* g = app.game;
    if (g->ply == g->length && app.play.outcome.end != GameEnd::NONE) {
        say("The game is over (" + outcome_text(app.play.outcome) + "): take a move back to play on");
        after_move();
        return;
    }
    // The line's own next move is the line shown further, not a new one.
    if (g->ply < g->length && g->move_history[g->ply] == move) {
        step_to(g->ply + 1);
        app.view.selected_square = -1;
        return;
    }
    if (g->ply < g->length && engine_opponent()) {
        if (!new_line_agreed()) {
            app.view.selected_square = -1;
            return;
        }
        archive_game(g);
        forget_result_tags(g);
        if (app.play.own_tags) stamp_game_start(g, engine_player_name(), engine_time_control_tag());
    }
    before_game_change(GameChange::MOVE);
    const int mover = side_colour(g);
    const bool played = game_play_move(g, move);
    after_move();
    if (!played) return;
    app.play.engine_waits = false;
    after_game_move(mover);
}

void leave_program() {
    engine_play_quit();
    review_quit();
    archive_at_exit(app.game);
    game_free(app.game);
    std::exit(0);
}

bool command_take_back() {
    Game* g = app.game;
    if (g->ply == 0) return true;
    // Against the engine, at the end of the line: the engine's reply and the player's move go together (the
    // player's move alone while the engine thinks about its reply), and the line ends there.
    if (engine_opponent() && g->ply == g->length) {
        before_game_change(GameChange::TAKE_BACK);
        const int plies = side_colour(g) == app.play.engine_colour ? 1 : 2;
        for (int i = 0; i < plies && g->ply > 0; ++i) game_take_back(g);
        g->length = g->ply;
        app.play.engine_waits = true;
        regenerate_legal_moves();
        return true;
    }
    step_to(g->ply - 1);
    return true;
}

bool command_to_start() {
    step_to(0);
    return true;
}

bool command_replay() {
    step_to(app.game->ply + 1);
    return true;
}

bool command_to_end() {
    step_to(app.game->length);
    return true;
}

bool command_go_to(int ply) {
    if (ply < 0 || ply == app.game->ply) return false;
    step_to(ply);
    app.view.selected_square = -1;
    return true;
}

bool command_new_game() {
    leave_game();
    // Refused only for want of memory; the game on the board then stays as it is.
    if (!game_new_game(app.game)) std::fputs("Can't allocate a new game\n", stderr);
    return begin_game();
}

bool command_resign() {
    Game* g = app.game;
    if (g->ply != g->length || app.play.outcome.end != GameEnd::NONE) {
        say("Resigning is for a game going on, at its last position");
        return false;
    }
    if (g->length == 0) {
        say("There is no game to resign yet");
        return false;
    }
    const int loser = engine_opponent() ? app.play.engine_colour ^ 1 : int(side_colour(g));
    engine_play_declare_end(declared_outcome(GameEnd::RESIGNATION, loser));
    return true;
}
