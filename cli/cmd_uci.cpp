// Placeholder until these commands are built.

#include <cstdio>

#include "cli/commands.h"

int cmd_uci(int, char**) {
    std::fputs("vela-cli: uci is not available yet\n", stderr);
    return 2;
}

