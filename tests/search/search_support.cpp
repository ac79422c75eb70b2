/*
 * Feeds a search's reports into two globals that tests read afterwards, and checks that a Game
 * came back unchanged; neither global is reset here between searches.
 */
#include "search_support.h"

#include <sstream>

std::string captured;
Watching watching;

bool Watching::stop_now(Game*) {
    ++polls;
    // With stop_at 2, the second poll and those after it ask for a stop.
    return stop_at && polls >= stop_at;
}

void Watching::iteration(const IterationReport& report) {
    ++completed;
    completed_best = report.pv[0];
    last = report;
}

void Watching::text(const char* text) { captured += text; }

SearchResult search_to(Game* game, int depth, uint64_t nodes) {
    SearchLimits limits;
    limits.depth = depth;
    limits.nodes = nodes;
    return run_search(game, limits, &watching);
}

GameSnapshot snapshot(const Game* game) {
    // Both the board pointer and a copy of its contents are kept, so same_as notices either one
    // changing.
    return {game->board, game->side, game->ply, *game->board,
            std::vector<uint8_t>(game->repetition_count, game->repetition_count + 65536)};
}

bool same_as(const Game* game, const GameSnapshot& s) {
    return game->board == s.board && game->side == s.side && game->ply == s.ply &&
           std::memcmp(game->board, &s.position, sizeof(Board)) == 0 &&
           std::memcmp(game->repetition_count, s.repetition_count.data(), 65536) == 0;
}

std::vector<std::string> captured_lines() {
    std::vector<std::string> lines;
    std::istringstream in(captured);
    // A final newline adds no empty line: "a\nb\n" gives two.
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}
