#ifndef VELA_TESTS_SUPPORT_H
#define VELA_TESTS_SUPPORT_H

// What the test programs share: Games made from position text and freed by their owner, moves named by their
// coordinates, and a poll that counts the search's looks at the clock.

#include <memory>
#include <string>

#include "board/board.h"
#include "search/search_call.h"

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

// The generated move with that coordinate text ("e2e4", "d7d8q"), or 0. It may leave the king attacked.
Move listed_move(const Game* game, const char* text);
// Plays "e2e4 e7e5 ..." with game_play_move; false at the first move that is not legal, the moves before it
// played. The line's length is left as game_play_move leaves it.
bool play_moves(Game* game, const std::string& moves);
// The same as the windows play: the line then ends with the last move played (game->length), so that what
// follows it in the Game is not part of the game.
bool play_line(Game* game, const std::string& moves);

// Bytes of no format the readers know, with zero bytes among them: what a file picked by mistake holds.
std::string junk_bytes();

// The generated moves in coordinate form, separated by spaces.
std::string move_texts(const MoveList& list);

// A search's listener whose poll counts its calls and asks the search to stop at call `stop_at` (0: never).
struct PollCount : SearchListener {
    int calls = 0;
    int stop_at = 0;
    bool stop_now(Game* game) override;
};
extern PollCount poll_count;
// poll_count with the count at zero, for a search's listener.
PollCount* count_polls(int stop_at = 0);

#endif
