#include "app/chess960_game.h"

#include <cstdio>
#include <random>
#include <string>

#include "app/game_commands.h"
#include "app/output_sink.h"
#include "formats/fen.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {

int typed_number = -1;  // the digits typed since the last new game, or -1 for none

}  // namespace

bool chess960_digit(int digit) {
    typed_number = ((typed_number < 0 ? 0 : typed_number) * 10 + digit) % 1000;
    say("Chess960 start position " + std::to_string(typed_number) + ": CTRL+DELETE starts it");
    return true;
}

bool new_chess960_game() {
    int number = typed_number;
    typed_number = -1;
    if (number < 0) {
        std::random_device seed;
        number = std::uniform_int_distribution<int>(0, 959)(seed);
    }
    const std::string fen = chess960_position(number);
    if (fen.empty()) {
        say("There is no Chess960 start position " + std::to_string(number) + ": they are numbered 0 to 959");
        return true;
    }
    Game* game = load_position_text(fen.c_str());
    // A game with tags is taken for a loaded one, whose missing date is unknown: this one is played today.
    // Refused only for want of memory; the game on the board then stays as it is.
    if (!game || !game_set_tag(game, "Variant", "Chess960") || !game_set_tag(game, "Date", pgn_today().c_str())) {
        if (game) game_free(game);
        std::fputs("Can't allocate a new game\n", stderr);
        return true;
    }
    replace_game(game);
    say("A new Chess960 game from start position " + std::to_string(number) + ": " + fen);
    return true;
}
