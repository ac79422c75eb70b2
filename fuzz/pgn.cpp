// A PGN file of any bytes through the importer, then a walk back and forth along the imported line with the
// from-scratch Board check at every ply.

#include <string>

#include "board/board_check.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "game/perft.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const char* reason = nullptr;
    Game* game = import_pgn(fuzz_file(data, size), &reason);
    if (!game) {
        if (!reason) fuzz_fail("import refused without a reason", fuzz_text(data, size));
        return 0;
    }
    if (game->length != game->ply || game->ply > GAME_PLY_LIMIT)
        fuzz_fail("imported line out of shape", fuzz_text(data, size));

    const std::string end = position_text(game);
    const Board* origin = game->board_stack;
    while (game->ply > 0) {
        game_take_back(game);
        if (const char* problem = board_check(game->board, game->side, origin)) fuzz_fail(problem, end);
    }
    while (game->ply < game->length) {
        game_replay_move(game);
        if (const char* problem = board_check(game->board, game->side, origin)) fuzz_fail(problem, end);
    }
    if (position_text(game) != end) fuzz_fail("replaying the line reached another position", end);
    perft(game, 1);
    game_free(game);
    return 0;
}
