// vela-cli eval and evalbench: the static evaluation of one position with its terms, and the evaluation's
// speed and cache hit rates over a fixed set of positions.

#include <chrono>
#include <cstdio>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "eval/eval.h"
#include "eval/tables.h"
#include "eval/trace.h"
#include "formats/fen.h"
#include "game/game.h"

// Prints the evaluation's terms, then the total twice: once from White's view, taken from the
// trace, and once as the returned score for the side to move, alone on the last line. A position
// is required, although load_cli_position would take no words as the initial position.
int cmd_eval(int argc, char** argv) {
    if (argc == 0) return usage();
    Game* game = load_cli_position(argc, argv);
    if (!game) return 1;
    // The loaded board is made the root as well before evaluating, as the benchmark below does for
    // its positions.
    game->root_board = game->board;
    EvalTrace trace;
    const int score = evaluate_traced(game, game->side, -16000, 16000, &trace);

    std::printf("terms in centipawns, White's view:\n");
    for (int t = 0; t < EVAL_TERM_COUNT; ++t) {
        // A term the evaluation did not reach, as after an early exit, prints as "-", which keeps
        // it apart from a term that was reached and came to 0.
        if (trace.reached[t])
            std::printf("  %-22s %6d\n", eval_term_name(t), trace.term[t]);
        else
            std::printf("  %-22s %6s\n", eval_term_name(t), "-");
    }
    std::printf("phase %d, king danger White %d, Black %d\n", trace.phase, trace.danger[WHITE], trace.danger[BLACK]);
    // Says which early exit, if any, ended the evaluation and so explains the "-" entries above. A
    // full evaluation prints nothing here.
    switch (trace.exit) {
        case EXIT_LONE_KING: std::printf("the lone-king rules gave the result\n"); break;
        case EXIT_LAZY_1: std::printf("lazy exit after material\n"); break;
        case EXIT_LAZY_2: std::printf("lazy exit after pawn structure\n"); break;
        default: break;
    }
    std::printf("total, White's view %d; for the side to move (%s):\n", trace.white_score,
                game->side ? "Black" : "White");
    std::printf("%d\n", score);
    game_free(game);
    return 0;
}

namespace {

// A board held by value with its side to move, so it stays usable after the game it was copied
// from has moved on or been freed.
struct BenchPosition {
    Board board;
    Side side;
};

// Every position of a short legal-move walk, so the set mixes openings, middle games and endings and shares
// pawn structures the way a search does.
void walk(Game* game, int depth, std::vector<BenchPosition>& out) {
    // The position is stored before the depth test, so the leaves are kept too. Positions reached
    // by two move orders are stored twice.
    out.push_back({*game->board, game->side});
    if (depth == 0) return;
    MoveList list;
    generate_moves(&list, game->board, game->side);
    for (int i = 0; i < list.count; ++i) {
        // A refused move is skipped without a take-back. Only a move that was played may be taken
        // back, or the walk would lose its place.
        if (!game_play_move(game, list.moves[i])) continue;
        walk(game, depth - 1, out);
        game_take_back(game);
    }
}

const char* const BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4r1k1/1p3ppp/p1p5/3r4/P2P4/1P3P2/5KPP/2R1R3 b - - 0 30",
    "8/5pk1/6p1/3P4/2P5/6P1/5PK1/8 w - - 0 50",
    "6k1/5p2/4b1p1/3n3p/2B4P/5NP1/5PK1/8 b - - 0 40",
};

// With no probes the rate is 0 instead of a division by zero; 3 hits in 4 probes give 75.
double percent(uint64_t hits, uint64_t probes) { return probes ? 100.0 * double(hits) / double(probes) : 0.0; }

void print_rates(const char* label, const EvalCacheStats& s) {
    // The labels follow the index order of the hits and probes arrays, so the two must change
    // together. The number in brackets is the probes, not the hits.
    static const char* const names[5] = {"pawn hash", "rook", "knight", "bishop", "king"};
    std::printf("%s:", label);
    for (int i = 0; i < 5; ++i)
        std::printf(" %s %.2f%% (%llu)", names[i], percent(s.hits[i], s.probes[i]), (unsigned long long)s.probes[i]);
    std::printf("\n");
}

}  // namespace

int cmd_evalbench(int argc, char** argv) {
    if (argc > 1) return usage();
    int rounds = 200;
    if (argc == 1 && (std::sscanf(argv[0], "%d", &rounds) != 1 || rounds < 1)) return usage();

    std::vector<BenchPosition> positions;
    for (const char* fen : BENCH_POSITIONS) {
        const char* reason = "";
        Game* g = load_position_text(fen, &reason);
        if (!g) {
            std::fprintf(stderr, "vela-cli: bench position unusable: %s\n", reason);
            return 1;
        }
        std::vector<BenchPosition> here;
        // Depth 2 stores the start, its replies and their replies: the initial position gives 1 +
        // 20 + 400 = 421 entries, of which indices 0, 3, ... 420 are kept, 141 in all.
        walk(g, 2, here);
        // Keep every third position, so one start position does not crowd out the others.
        for (size_t i = 0; i < here.size(); i += 3) positions.push_back(here[i]);
        game_free(g);
    }

    Game* game = game_create();
    if (!game) {
        std::fprintf(stderr, "vela-cli: cannot allocate a game\n");
        return 1;
    }
    // One pass over the set, reusing a single game whose board is overwritten for each position.
    // The scores go into the checksum, which uses the results and gives a figure to compare
    // between runs.
    auto run_once = [&](long long& checksum) {
        for (const BenchPosition& p : positions) {
            *game->board = p.board;
            game->side = p.side;
            game->root_board = game->board;
            checksum += evaluate(game, game->side, -16000, 16000);
        }
    };

    long long checksum = 0;
    // The counters are zeroed and one pass is made outside the timer, so the first round's hit
    // rates are reported apart from those of the repeated rounds.
    eval_cache_stats = EvalCacheStats{};
    run_once(checksum);
    const EvalCacheStats cold = eval_cache_stats;

    eval_cache_stats = EvalCacheStats{};
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) run_once(checksum);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counts the timed rounds only. The checksum also holds the untimed pass, so 200 rounds add up
    // 201 passes.
    const double evals = double(positions.size()) * rounds;

    std::printf("%zu positions, %d rounds, %.0f evaluations in %.3f s: %.0f evaluations/s (checksum %lld)\n",
                positions.size(), rounds, evals, seconds, evals / seconds, checksum);
    print_rates("first round hit rates", cold);
    print_rates("timed rounds hit rates", eval_cache_stats);
    game_free(game);
    return 0;
}
