#include "app/game_commands.h"

#include <cstdlib>

#include "app/app_state.h"
#include "app/engine_play.h"
#include "app/game_archive.h"
#include "app/record_window.h"
#include "game/game.h"

bool replace_game(Game* next) {
    if (!next) return false;
    before_game_change(GameChange::NEW_GAME);
    archive_game(app.game);
    game_free(app.game);
    app.game = next;
    regenerate_legal_moves();
    reset_record_title();
    return true;
}

void play_board_move(Move move) {
    before_game_change(GameChange::MOVE);
    const int mover = side_colour(app.game);
    const bool played = game_play_move(app.game, move);
    after_move();
    if (played) after_game_move(mover);
}

void leave_program() {
    engine_play_quit();
    archive_at_exit(app.game);
    game_free(app.game);
    std::exit(0);
}
