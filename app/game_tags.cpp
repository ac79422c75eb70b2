/*
 * Makes the key that identifies a game's line and writes the PGN tags for its players, start and
 * result; own_tags, set when a game is stamped, later lets record_outcome replace a result.
 */
#include "app/game_tags.h"

#include <ctime>

#include "app/app_state.h"
#include "app/game_archive.h"
#include "app/game_end.h"
#include "app/settings.h"
#include "game/game.h"

uint64_t game_line_key(const Game* g) {
    uint64_t h = g->board_stack[0].key ^ (uint64_t(g->length) << 1) ^ 0x2545F4914F6CDD1DULL;
    // Each move goes in before the multiplication, so the order of the moves counts, not just
    // which moves they are.
    for (int i = 0; i < g->length; ++i) h = (h ^ g->move_history[i]) * 0x100000001B3ULL;
    // The lowest bit is forced on, so a key is never 0.
    return h | 1;
}

std::string player_name() {
    if (!app.settings.player_name.empty()) return app.settings.player_name;
    const std::string name = default_player_name();
    return name.empty() ? "Player" : name;
}

void name_players(Game* g, const std::string& engine_name) {
    const std::string player = player_name();
    // With the engine on neither side, both tags get the player's name.
    const int side = app.play.engine_colour;
    game_set_tag(g, "White", side == WHITE ? engine_name.c_str() : player.c_str());
    game_set_tag(g, "Black", side == BLACK ? engine_name.c_str() : player.c_str());
}

void stamp_game_start(Game* g, const std::string& engine_name, const std::string& time_control) {
    app.play.own_tags = true;
    archive_note_new_game();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The question marks stay as the tags' values when localtime_r fails.
    char date[16] = "????.??.??", clock[16] = "??:??:??";
    if (localtime_r(&now, &local)) {
        std::strftime(date, sizeof date, "%Y.%m.%d", &local);
        std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    }
    game_set_tag(g, "Date", date);
    game_set_tag(g, "Time", clock);
    name_players(g, engine_name);
    if (!time_control.empty()) game_set_tag(g, "TimeControl", time_control.c_str());
}

void record_outcome(Game* g, const GameOutcome& outcome) {
    if (outcome.end == GameEnd::NONE || g->length == 0) return;
    const char* read = game_tag(g, "Result");
    // A "*" is PGN's unfinished game, so it does not block the new result.
    if (game_line_is_tagged(g) && read && std::string(read) != "*" && !app.play.own_tags) return;
    write_outcome(g, outcome);
}
