#ifndef VELA_UCI_WORDS_H
#define VELA_UCI_WORDS_H

// The pieces of a command line: words split at spaces and tabs, option names compared without regard to case,
// and whole numbers.

#include <string>
#include <vector>

std::vector<std::string> split_words(const std::string& line);
std::string first_word(const std::string& line);
bool same_text_ignoring_case(const std::string& a, const char* b);
// A whole decimal integer, clamped to the int range; false for anything else.
bool parse_int(const std::string& text, int* value);

#endif
