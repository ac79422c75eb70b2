// search and bench: the engine's move for a position, and the fixed benchmark whose node total is the search's
// signature.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/uci_text.h"
#include "cli/bench_positions.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "formats/fen.h"
#include "game/game.h"
#include "search/random.h"
#include "search/search_call.h"

namespace {

// The search's report text, as it comes, on standard output.
class PrintedReports : public SearchListener {
public:
    void text(const char* text) override { std::fputs(text, stdout); }
};

}  // namespace

int cmd_search(int argc, char** argv) {
    // A status of 0 or more means the option was dealt with in full, by the Strong command or a
    // usage error. With -1 the words have already been moved past a "--style classic".
    if (const int status = style_option(&argc, &argv, false); status >= 0) return status;
    // A seed of -1 means none was given; 0 is a valid seed.
    long ms = 5000, depth = 60, seed = -1;
    int i = 0;
    // Options come in pairs before the position, and the first word without "--" starts the
    // position. An option with no value after it is a usage error.
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (i + 1 >= argc) return usage();
        long* target = std::strcmp(argv[i], "--time") == 0    ? &ms
                       : std::strcmp(argv[i], "--depth") == 0 ? &depth
                       : std::strcmp(argv[i], "--seed") == 0  ? &seed
                                                              : nullptr;
        // An unknown option also gets the seed's limit here, but the null target is refused before
        // the limit is used. The time limit is 24 hours: 24 * 3600 * 1000 = 86400000 ms.
        const long high = target == &ms ? 86400000L : target == &depth ? 60L : 4294967295L;
        if (!target || !read_number(argv[i + 1], target == &seed ? 0 : 1, high, target)) return usage();
    }
    Game* game = load_cli_position(argc - i, argv + i);
    if (!game) return 1;

    // Without --seed the clock supplies one, so repeated runs may choose differently; a given seed
    // fixes the random numbers.
    random_seed(seed >= 0 ? uint32_t(seed) : uint32_t(std::time(nullptr)));
    SearchLimits limits;
    limits.time_ms = int(ms);
    limits.depth = int(depth);
    PrintedReports reports;
    const SearchResult result = run_search(game, limits, &reports);
    std::fflush(stdout);
    if (result.played)
        std::printf("bestmove %s\n", move_to_uci(result.move));
    else
        std::printf("bestmove none\n");
    game_free(game);
    return 0;
}

// Searches each position to the same depth and prints one line for each, then the node total. A
// position that cannot be loaded ends the run with status 1 and no total.
int cmd_bench(int argc, char** argv) {
    if (const int status = style_option(&argc, &argv, true); status >= 0) return status;
    long depth = 8;
    if (argc > 1 || (argc == 1 && !read_number(argv[0], 2, 60, &depth))) return usage();

    uint64_t total = 0;
    int number = 0;
    double seconds = 0;  // searching only: creating a Game's tables is not the search's time
    // A new game for each position keeps what one search stored in its game from reaching the
    // next, which would make the counts depend on the order.
    for (const char* fen : BENCH_POSITIONS) {
        ++number;
        Game* game = load_bench_position(number, fen);
        if (!game) return 1;
        // Silent, untimed and with a fixed seed: the node count depends on nothing but the code.
        random_seed(4357);
        SearchLimits limits;
        // Only the depth is set, and the time keeps its default.
        limits.depth = int(depth);
        const auto start = std::chrono::steady_clock::now();
        const SearchResult result = run_search(game, limits, nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t moves = result.statistics.move_count;
        std::printf("%2d %-6s %10llu\n", number, result.played ? move_to_uci(result.move) : "none",
                    static_cast<unsigned long long>(moves));
        total += moves;
        game_free(game);
    }
    // The total on standard output is the figure to compare between builds. The speed printed
    // after it changes from run to run.
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    std::printf("%llu nodes %.0f nps\n", static_cast<unsigned long long>(total),
                seconds > 0 ? double(total) / seconds : 0.0);
    std::fprintf(stderr, "Time: %.3f s\n", seconds);
    return 0;
}
