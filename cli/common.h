#ifndef VELA_CLI_COMMON_H
#define VELA_CLI_COMMON_H

#include <cstdio>
#include <string>

struct Game;

// The words joined by single spaces, so that a FEN may be given as one argument or as several.
std::string join_words(int argc, char** argv);
// The position of the words (the initial position when there are none), or none after printing the reason
// on standard error.
Game* load_cli_position(int argc, char** argv);
// Bench position `number` (from 1), or none after printing why it was refused on standard error.
Game* load_bench_position(int number, const char* fen);
// A whole decimal number within [low, high] into value, or false (value unchanged).
bool read_number(const char* text, long low, long high, long* value);
bool read_number(const char* text, long low, long high, int* value);
// Prints the usage text on the stream.
void print_usage(std::FILE* to);
// Prints the usage text on standard error and returns 2.
int usage();

#endif
