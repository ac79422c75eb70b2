// Placeholder until these commands are built.

#include <cstdio>

#include "cli/commands.h"

int cmd_key(int, char**) {
    std::fputs("vela-cli: key is not available yet\n", stderr);
    return 2;
}

int cmd_book(int, char**) {
    std::fputs("vela-cli: book is not available yet\n", stderr);
    return 2;
}

int cmd_pgn(int, char**) {
    std::fputs("vela-cli: pgn is not available yet\n", stderr);
    return 2;
}

int cmd_move(int, char**) {
    std::fputs("vela-cli: move is not available yet\n", stderr);
    return 2;
}

