// perft, fen and board: the commands about positions and move generation.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/print.h"
#include "board/uci_text.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "formats/fen.h"
#include "game/game.h"
#include "game/perft.h"

// Prints the count below each root move, then the sum. From the initial position depth 2 gives 20
// lines of 20 and a total of 400.
int cmd_perft(int argc, char** argv) {
    if (argc < 1) return usage();
    char* end = nullptr;
    const long depth = std::strtol(argv[0], &end, 10);
    // An empty word reads as 0 and is refused by the lower bound, so it needs no test of its own.
    if (*end || depth < 1 || depth > 20) return usage();
    Game* game = load_cli_position(argc - 1, argv + 1);
    if (!game) return 1;

    const auto start = std::chrono::steady_clock::now();
    MoveList list;
    game_legal_moves(game, &list);
    uint64_t total = 0;
    for (int i = 0; i < list.count; ++i) {
        // Each root move is made, counted one level less deep and unmade before the next, since
        // the listed moves belong to the root position.
        make_move(game, list.moves[i]);
        const uint64_t n = perft(game, int(depth) - 1);
        total += n;
        std::printf("%s: %llu\n", move_to_uci(list.moves[i]), static_cast<unsigned long long>(n));
        unmake_move(game);
    }
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The time goes to standard error, so standard output is the same from run to run and can be
    // compared.
    std::fprintf(stderr, "Time: %.3f s, %.0f nodes per second\n", seconds, seconds > 0 ? double(total) / seconds : 0.0);
    game_free(game);
    return 0;
}

int cmd_fen(int argc, char** argv) {
    if (argc < 1) return usage();
    if (std::strcmp(argv[0], "--960") == 0) {
        char* end = nullptr;
        const long n = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
        // With a word count other than 2, end is still null, so that test must come before *end is
        // read. An empty word needs its own test here because it reads as 0, which is a valid
        // number.
        if (argc != 2 || *end || end == argv[1] || n < 0 || n > 959) return usage();
        std::printf("%s\n", chess960_position(int(n)).c_str());
        return 0;
    }
    Game* game = load_cli_position(argc, argv);
    if (!game) return 1;
    std::fputs(position_text(game), stdout);
    game_free(game);
    return 0;
}

// Needs at least one word. Both keys are printed as 16 hexadecimal digits with leading zeros.
int cmd_board(int argc, char** argv) {
    if (argc < 1) return usage();
    Game* game = load_cli_position(argc, argv);
    if (!game) return 1;
    print_board(game->board);
    std::printf("\n");
    dump_board(game->board);
    std::printf("\n%s to move; key %016llx, pawn key %016llx; material %d %d; en passant %d; in check %d\n",
                game->side ? "Black" : "White", static_cast<unsigned long long>(game->board->key),
                static_cast<unsigned long long>(game->board->pawn_key), game->board->material[WHITE],
                game->board->material[BLACK], game->board->ep_square, game->board->in_check);
    game_free(game);
    return 0;
}
