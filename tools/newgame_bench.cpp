// How long a new game takes on a Game that has just searched, as the window program's DELETE and UCI's
// ucinewgame start one (game_new_game), and how long the next search of the same depth then takes: a new game
// whose tables are fresh pages pays for them there, one page fault at a time.
//   newgame_bench [ROUNDS] [DEPTH]     defaults: 10 rounds, depth 7
// Built and run by tools/newgame_bench.sh against a build's engine library.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/fen.h"
#include "game/game.h"
#include "search/engine.h"
#include "search/random.h"
#include "search/search_call.h"

namespace {

constexpr const char* POSITION = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

uint64_t last_moves = 0;

double search(Game* game, int depth) {
    if (!load_position(game, POSITION, nullptr)) {
        std::fputs("newgame_bench: the position is refused\n", stderr);
        std::exit(1);
    }
    random_seed(4357);
    SearchLimits limits;
    limits.depth = depth;
    const auto start = std::chrono::steady_clock::now();
    last_moves = run_search(game, limits, nullptr).statistics.move_count;
    return seconds_since(start);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int depth = argc > 2 ? std::atoi(argv[2]) : 7;
    if (rounds < 1 || depth < 2) {
        std::fputs("usage: newgame_bench [ROUNDS] [DEPTH]\n", stderr);
        return 2;
    }
    engine_init();
    Game* game = game_create();
    if (!game) return 1;
    search(game, depth);
    std::vector<double> new_game, next_search;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        if (!game_new_game(game)) return 1;
        new_game.push_back(seconds_since(start));
        next_search.push_back(search(game, depth));
    }
    std::printf("new game %.3f ms (median of %d), the search after it %.1f ms (depth %d, %llu nodes)\n",
                1000 * median(new_game), rounds, 1000 * median(next_search), depth,
                static_cast<unsigned long long>(last_moves));
    game_free(game);
    return 0;
}
