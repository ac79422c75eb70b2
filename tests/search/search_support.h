#ifndef VELA_TESTS_SEARCH_SUPPORT_H
#define VELA_TESTS_SEARCH_SUPPORT_H

// Helpers for the search tests: printed text captured and a snapshot of what a search must give back. Moves
// played by their coordinates and the counting poll are in support.h.

#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "game/game.h"

// Everything printed through capture_output since the last clear.
extern std::string captured;
int capture_output(const char* format, ...) __attribute__((format(printf, 1, 2)));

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
