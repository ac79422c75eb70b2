// vela-cli: the console companion to the windows. Its commands and output formats are read by scripts.

#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "cli/common.h"
#include "search/engine.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
};

// The table drives the lookup in main, where the name must match exactly, case included. A new
// command needs a row here; the help text is separate.
constexpr Command commands[] = {
    {"perft", cmd_perft},         {"fen", cmd_fen},       {"board", cmd_board}, {"key", cmd_key},
    {"book", cmd_book},           {"pgn", cmd_pgn},       {"move", cmd_move},   {"eval", cmd_eval},
    {"evalbench", cmd_evalbench}, {"search", cmd_search}, {"bench", cmd_bench}, {"uci", cmd_uci},
    {"analyse", cmd_analyse},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        print_usage(stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("vela-cli " VELA_VERSION "\n", stdout);
        return 0;
    }
    // Reached by an unknown option, and also by --help or --version followed by more words, since
    // those are accepted only alone.
    if (argv[1][0] == '-') {
        std::fprintf(stderr, "vela-cli: unknown option \"%s\"\n", argv[1]);
        return usage();
    }
    for (const Command& c : commands)
        if (std::strcmp(argv[1], c.name) == 0) {
            // Runs before the command, and only once the name is known, so help and usage errors
            // do without it.
            engine_init();
            // The command sees only its own words: "vela-cli fen --960 518" passes a count of 2
            // with "--960" first.
            return c.run(argc - 2, argv + 2);
        }
    std::fprintf(stderr, "vela-cli: unknown command \"%s\"\n", argv[1]);
    return usage();
}
