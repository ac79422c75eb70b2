// Placeholder until these commands are built.

#include <cstdio>

#include "cli/commands.h"

int cmd_eval(int, char**) {
    std::fputs("vela-cli: eval is not available yet\n", stderr);
    return 2;
}

int cmd_evalbench(int, char**) {
    std::fputs("vela-cli: evalbench is not available yet\n", stderr);
    return 2;
}

