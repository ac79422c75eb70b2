#ifndef VELA_UCI_OUTPUT_H
#define VELA_UCI_OUTPUT_H

// What the engine writes to the other program: one protocol line at a time on standard output, flushed as it
// is written. The search's own report text goes elsewhere (engine_text_to_stderr).

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "search/search_call.h"

void send(const std::string& line);
void send_info_string(const std::string& text);

std::string uci_text(Move move);
// Centipawns ("cp 25"), or mate in moves ("mate 3"; negative when the side to move is being mated).
std::string score_text(int score);

// The figures of one completed iteration as an info line; `multipv` is the line's rank (1 for the best), or 0
// to leave the field out as a single-line search does; `hashfull` in thousandths, left out when negative.
using Iteration = SearchLine;
void send_iteration_info(const Iteration& it, uint64_t nodes, int time_ms, int multipv = 0, int hashfull = -1);

// The search's report text, kept off standard output.
__attribute__((format(printf, 1, 2))) int engine_text_to_stderr(const char* format, ...);

#endif
