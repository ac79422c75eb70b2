// FEN/EPD text into a reused Game, then what the engine does first with any position it accepts: the
// from-scratch Board check, move generation, a two-ply perft, writing the position back out, and the move
// text of every legal move read back as that move.

#include <cstring>
#include <string>

#include "board/board_check.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "formats/fen.h"
#include "formats/pgn_write.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "game/perft.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game* game = fuzz_game();
    load_position(game, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const std::string before = position_text(game);
    const std::string text = fuzz_text(data, size);

    const char* reason = nullptr;
    if (!load_position(game, text.c_str(), &reason)) {
        if (!reason) fuzz_fail("refused without a reason", text);
        if (position_text(game) != before) fuzz_fail("a refused position changed the Game", text);
        return 0;
    }
    if (const char* problem = board_check(game->board, game->side, game->board)) fuzz_fail(problem, text);

    const uint64_t key = game->board->key;
    perft(game, 2);
    if (game->ply != 0 || game->board->key != key) fuzz_fail("perft did not restore the position", text);

    // A move exported to PGN must import as the same move, and the long form must name its squares.
    MoveList list;
    generate_moves(&list, game->board, game->side);
    for (int i = 0; i < list.count; ++i) {
        const Move move = list.moves[i];
        if (!game_play_move(game, move)) continue;
        game_take_back(game);
        const std::string san = pgn_move_text(game, move);
        if (parse_move(game, san.c_str()) != move || parse_move(game, san.c_str(), MoveTextRule::STANDARD) != move)
            fuzz_fail("exported move read back differently", text + "\n" + san);
        char coord[MOVE_TEXT_SIZE];
        const Move back = parse_move(game, move_to_coord(move, coord));
        if (move_from(back) != move_from(move) || move_to(back) != move_to(move))
            fuzz_fail("long form read back differently", text + "\n" + coord);
    }

    // What we write we must read back as the same position.
    const std::string written = position_text(game);
    if (!load_position(game, written.c_str(), &reason)) fuzz_fail("own FEN refused", text + "\n" + written);
    if (position_text(game) != written) fuzz_fail("own FEN read back differently", text + "\n" + written);
    return 0;
}
