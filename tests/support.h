#ifndef VELA_TESTS_SUPPORT_H
#define VELA_TESTS_SUPPORT_H

// Small helpers shared by the test programs.

#include <memory>
#include <string>

#include "board/board.h"

struct Game;
struct MoveList;

struct GameDeleter {
    void operator()(Game* game) const;
};
using GamePtr = std::unique_ptr<Game, GameDeleter>;

// Square from its name ("e4").
constexpr Square sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
// Set of the named squares, separated by spaces ("a1 b2").
SquareSet squares(const std::string& names);

// A fresh Game at the FEN; fails the current test when the position is refused.
Game* game_at(const char* fen);
// The same, freed when the pointer goes.
GamePtr owned_game_at(const char* fen);
// The generated moves in coordinate form, separated by spaces.
std::string move_texts(const MoveList& list);

#endif
