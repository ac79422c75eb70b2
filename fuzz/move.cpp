// parse_move on any text in a few positions chosen for their move kinds: whatever it returns must be one of
// the position's generated moves, and the Game must not change.

#include <cstring>
#include <string>

#include "board/movegen.h"
#include "board/notation.h"
#include "formats/fen.h"
#include "fuzz_support.h"
#include "game/game.h"

namespace {

constexpr const char* POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",  // both castlings, pins
    "r3k2r/1P4P1/8/2N1N3/3pP3/8/6p1/R3K2R b KQkq e3 0 1",                    // en passant, promotions
    "4k3/8/8/8/1Q1Q1Q2/8/1Q1Q1Q2/4K3 w - - 0 1",                             // queens needing file and rank
};
constexpr int POSITION_COUNT = sizeof POSITIONS / sizeof POSITIONS[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Game* game = fuzz_game();
    if (!load_position(game, POSITIONS[data[0] % POSITION_COUNT])) fuzz_fail("seed position refused", "");
    const std::string text = fuzz_text(data + 1, size - 1);
    const Board before = *game->board;

    const Move move = parse_move(game, text.c_str());
    if (std::memcmp(&before, game->board, sizeof before) != 0) fuzz_fail("parse_move changed the Board", text);
    if (move == NULL_MOVE) return 0;

    MoveList list;
    generate_moves(&list, game->board, game->side);
    bool listed = false;
    for (int i = 0; i < list.count; ++i) listed |= list.moves[i] == move;
    if (!listed) fuzz_fail("parse_move returned a move that was not generated", text);

    // Both texts written for the move read back as that very move.
    char written[MOVE_TEXT_SIZE];
    if (parse_move(game, move_to_coord(move, written)) != move) fuzz_fail("long form not read back", written);
    if (parse_move(game, move_to_san(move, &list, written)) != move) fuzz_fail("short form not read back", written);
    return 0;
}
