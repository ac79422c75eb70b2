// search --style strong and bench --style strong: the Strong search style's move for a position, and its own
// fixed benchmark, whose node total is that style's signature. The lines are those of the classic commands.

#include <strings.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/uci_text.h"
#include "cli/bench_positions.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "formats/fen.h"
#include "game/game.h"
#include "search/strong/strong_search.h"

namespace {

// Each line is flushed at once, so a program reading through a pipe sees the search's progress as
// it happens.
void print_line(void*, const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Takes the same option pairs as the classic search, except that there is no --seed, which is a
// usage error here, and that the depth may go up to 64 instead of 60.
int strong_search_command(int argc, char** argv) {
    long ms = 5000, depth = 64;
    int i = 0;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (i + 1 >= argc) return usage();
        long* target = std::strcmp(argv[i], "--time") == 0    ? &ms
                       : std::strcmp(argv[i], "--depth") == 0 ? &depth
                                                              : nullptr;
        if (!target || !read_number(argv[i + 1], 1, target == &ms ? 86400000L : 64L, target)) return usage();
    }
    Game* game = load_cli_position(argc - i, argv + i);
    if (!game) return 1;
    // The engine lives only for this call, so nothing it holds carries over to another search.
    StrongEngine engine;
    StrongGo go;
    go.move_time_ms = ms;
    go.overhead_ms = 0;
    go.depth = int(depth);
    const StrongResult result = strong_uci_go(engine, game, go, print_line, nullptr, nullptr);
    // A zero best move means there is none to play, and prints as "none".
    std::printf("bestmove %s\n", result.best ? move_to_uci(result.best) : "none");
    game_free(game);
    return 0;
}

// Same output layout as the classic bench, but with a default depth of 13 and a limit of 64, so
// the node totals of the two styles are not comparable.
int strong_bench_command(int argc, char** argv) {
    long depth = 13;
    if (argc > 1 || (argc == 1 && !read_number(argv[0], 2, 64, &depth))) return usage();
    uint64_t total = 0;
    int number = 0;
    double seconds = 0;
    for (const char* fen : BENCH_POSITIONS) {
        ++number;
        Game* game = load_bench_position(number, fen);
        if (!game) return 1;
        // Output and polling are cleared before the search, which leaves the result lines below as
        // the bench's own output.
        game->output = nullptr;
        game->poll = nullptr;
        StrongLimits limits;
        limits.max_depth = int(depth);
        // A fresh engine for each position: the count depends on nothing but the code.
        const auto start = std::chrono::steady_clock::now();
        // Only the search call is timed; loading and freeing the game stay outside.
        const StrongResult result = strong_search(game, limits);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%2d %-6s %10llu\n", number, result.best ? move_to_uci(result.best) : "none",
                    static_cast<unsigned long long>(result.nodes));
        total += result.nodes;
        game_free(game);
    }
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    std::printf("%llu nodes %.0f nps\n", static_cast<unsigned long long>(total),
                seconds > 0 ? double(total) / seconds : 0.0);
    std::fprintf(stderr, "Time: %.3f s\n", seconds);
    return 0;
}

}  // namespace

// Changes the caller's own count and pointer: "--style classic --depth 5" leaves "--depth 5" and
// returns -1. That value cannot be mistaken for an exit status, since those run from 0 to 2.
int style_option(int* argc, char*** argv, bool bench) {
    // Only a leading "--style" counts. Placed after another option it reaches the classic
    // command's parser, which does not know it and answers with the usage error.
    if (*argc < 1 || std::strcmp((*argv)[0], "--style") != 0) return -1;
    if (*argc < 2) return usage();
    const char* style = (*argv)[1];
    *argc -= 2;
    *argv += 2;
    // The names as the UCI option spells them are taken too.
    if (strcasecmp(style, "strong") == 0)
        return bench ? strong_bench_command(*argc, *argv) : strong_search_command(*argc, *argv);
    // The words are already taken off at this point, so the caller goes on as if the option had
    // not been typed.
    if (strcasecmp(style, "classic") == 0) return -1;
    std::fprintf(stderr, "vela-cli: no search style \"%s\": classic or strong\n", style);
    return usage();
}
