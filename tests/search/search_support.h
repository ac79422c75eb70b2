#ifndef VELA_TESTS_SEARCH_SUPPORT_H
#define VELA_TESTS_SEARCH_SUPPORT_H

// Helpers for the search tests: printed text captured, moves played by their coordinates, and a snapshot of
// what a search must give back.

#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "game/game.h"

// Everything printed through capture_output since the last clear.
extern std::string captured;
int capture_output(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Plays "e2e4 e7e5 ..." with game_play_move; false at the first move that is not legal.
bool play_moves(Game* game, const char* moves);
// The listed move with that coordinate text, or 0.
Move listed_move(Game* game, const char* text);

// What a node must leave as it found it.
struct GameSnapshot {
    const Board* board;
    Side side;
    int ply;
    Board position;
    std::vector<uint8_t> repetition_count;
};
GameSnapshot snapshot(const Game* game);
bool same_as(const Game* game, const GameSnapshot& s);

// The captured text split into lines (without their line ends).
std::vector<std::string> captured_lines();

#endif
