#ifndef VELA_UCI_INPUT_H
#define VELA_UCI_INPUT_H

// Standard input as complete lines, read with read(2) into our own buffer only, so that the search's poll can
// look for new lines without blocking and nothing is held back in a stdio buffer.
//
// Each byte is looked at once: the buffer remembers how far it holds no line end, and what was taken is dropped
// from its front only when that is at least half of it. A line is at most UCI_LINE_LIMIT bytes: a longer one is
// taken at that length (marked as cut) and the rest of it, to its line end, is read and thrown away, so no
// input can make the buffer grow beyond the limit and one read.

#include <cstddef>
#include <string>

constexpr size_t UCI_LINE_LIMIT = size_t(1) << 20;

struct Input {
    int fd = 0;
    std::string pending;  // bytes read; those before `start` are already taken
    size_t start = 0;
    size_t scanned = 0;       // pending[start, scanned) holds no line end
    bool discarding = false;  // the bytes up to the next line end belong to a line that was cut
    bool at_end = false;
};

// Reads what is there (or, when `wait`, blocks for it). False when nothing was read.
bool read_input(Input* in, bool wait);
// Adds bytes as if they had been read.
void add_input(Input* in, const char* bytes, size_t count);
// The next complete line already read, without its line end; at the end of input the unfinished rest counts.
// *cut tells whether the line was longer than UCI_LINE_LIMIT and is only its first UCI_LINE_LIMIT bytes.
bool take_line(Input* in, std::string* line, bool* cut);

#endif
