// Placeholder until these commands are built.

#include <cstdio>

#include "cli/commands.h"

int cmd_search(int, char**) {
    std::fputs("vela-cli: search is not available yet\n", stderr);
    return 2;
}

int cmd_bench(int, char**) {
    std::fputs("vela-cli: bench is not available yet\n", stderr);
    return 2;
}

