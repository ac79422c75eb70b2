/*
 * Makes Games from FEN text and plays coordinate moves on them through the engine's own reader,
 * move generator and play function. Text goes through listed_move to play_moves, which play_line
 * wraps. The poll counter is one object for the whole program, so count_polls resets it before
 * handing it out.
 */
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

Move listed_move(const Game* game, const char* text) {
    MoveList list;
    generate_moves(&list, game->board, game->side);
    return find_uci_move(&list, text);
}

bool play_moves(Game* game, const std::string& moves) {
    std::istringstream in(moves);
    std::string word;
    while (in >> word) {
        const Move m = listed_move(game, word.c_str());
        if (!m || !game_play_move(game, m)) return false;
    }
    return true;
}

bool play_line(Game* game, const std::string& moves) {
    const bool played = play_moves(game, moves);
    game->length = game->ply;
    return played;
}

std::string junk_bytes() {
    // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
    // and E is one.
    static const char bytes[] =
        "\x7f"
        "ELF\x02\x01\x01\x00\xff\xfe\x00\x13\x88\x0a\x9c\x00\x00\x01";
    // The explicit length keeps the zero bytes inside; the -1 drops only the literal's own
    // terminator.
    return std::string(bytes, sizeof bytes - 1);
}

std::string move_texts(const MoveList& list) {
    std::string text;
    for (int i = 0; i < list.count; ++i) {
        if (i) text += ' ';
        text += move_to_uci(list.moves[i]);
    }
    return text;
}

PollCount poll_count;

bool PollCount::stop_now(Game*) {
    ++calls;
    // With stop_at 3, calls 1 and 2 return false, and call 3 and later ones true.
    return stop_at && calls >= stop_at;
}

PollCount* count_polls(int stop_at) {
    poll_count.calls = 0;
    poll_count.stop_at = stop_at;
    return &poll_count;
}
