#ifndef VELA_TESTS_SEARCH_SUPPORT_H
#define VELA_TESTS_SEARCH_SUPPORT_H

// Helpers for the search tests: printed text captured and a snapshot of what a search must give back. Moves
// played by their coordinates and the counting poll are in support.h.

#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "game/game.h"
#include "search/search_call.h"

// The report text of the searches listened to by `watching` since the last clear.
extern std::string captured;

// A listener that keeps the report text in `captured`, counts the completed iterations with the first move of
// the last, and polls as poll_count (support.h) does.
struct Watching : SearchListener {
    int completed = 0;
    Move completed_best = NULL_MOVE;
    IterationReport last{};
    int polls = 0;
    int stop_at = 0;  // 0: never
    bool stop_now(Game* game) override;
    void iteration(const IterationReport& report) override;
    void text(const char* text) override;
};
extern Watching watching;

// A search of the Game to the depth (the limits' depth), listened to by `watching`, with a node limit.
SearchResult search_to(Game* game, int depth, uint64_t nodes = 0);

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
