/*
 * Collects printed text in one process-wide string and compares a Game with an earlier copy of its
 * state, so tests can check both output and restoration.
 */
#include "search_support.h"

#include <cstdarg>
#include <cstdio>
#include <sstream>


std::string captured;

int capture_output(const char* format, ...) {
    // Longer text is cut to 4095 characters, though the return value still counts its full length.
    char text[4096];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    captured += text;
    return n;
}

GameSnapshot snapshot(const Game* game) {
    // The Board is kept both as a pointer and as a copy, so same_as notices a switched Board as
    // well as changed contents.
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
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}
