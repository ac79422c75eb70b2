/*
 * Cuts a command line into words and compares or converts single words, with no state kept between
 * calls.
 */
#include "uci/words.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        // Blanks at the end of the line leave j equal to i, so " go  " gives just "go".
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

std::string first_word(const std::string& line) {
    const std::vector<std::string> words = split_words(line);
    return words.empty() ? std::string() : words[0];
}

bool same_text_ignoring_case(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool parse_int(const std::string& text, int* value) {
    if (text.empty()) return false;
    // strtoll sets errno only on failure, so an old ERANGE would pass for an overflow.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // "12x" stops at the x and is refused, with *value untouched.
    if (*end != '\0') return false;
    // On ERANGE the sign of v tells which end overflowed; "3000000000" gives INT_MAX.
    if (errno == ERANGE || v > INT_MAX)
        *value = v < 0 ? INT_MIN : INT_MAX;
    else
        *value = v < INT_MIN ? INT_MIN : int(v);
    return true;
}
