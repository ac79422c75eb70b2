#ifndef VELA_UCI_INPUT_H
#define VELA_UCI_INPUT_H

// Standard input as complete lines, read with read(2) into our own buffer only, so that the search's poll can
// look for new lines without blocking and nothing is held back in a stdio buffer.

#include <string>

struct Input {
    std::string pending;  // bytes read after the last complete line
    bool at_end = false;
};

// Reads what is there (or, when `wait`, blocks for it). False when nothing was read.
bool read_input(Input* in, bool wait);
// The next complete line already read, without its line end; at the end of input the unfinished rest counts.
bool take_line(Input* in, std::string* line);

#endif
