#include "support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "board/movegen.h"
#include "board/uci_text.h"
#include "formats/fen.h"
#include "game/game.h"

SquareSet squares(const std::string& names) {
    std::istringstream in(names);
    std::string name;
    SquareSet set = 0;
    while (in >> name) set |= bit(sq(name.c_str()));
    return set;
}

Game* game_at(const char* fen) {
    const char* reason = "";
    Game* game = load_position_text(fen, &reason);
    EXPECT_NE(game, nullptr) << fen << ": " << reason;
    return game;
}

void GameDeleter::operator()(Game* game) const { game_free(game); }

GamePtr owned_game_at(const char* fen) { return GamePtr(game_at(fen)); }

std::string move_texts(const MoveList& list) {
    std::string text;
    for (int i = 0; i < list.count; ++i) {
        if (i) text += ' ';
        text += move_to_uci(list.moves[i]);
    }
    return text;
}
