// Move texts that standard PGN writes and the importer once refused: found by fuzzing arbitrary positions
// through the export and import pair.

#include <gtest/gtest.h>

#include <string>

#include "board/movegen.h"
#include "board/notation.h"
#include "board/uci_text.h"
#include "formats/pgn_write.h"
#include "game/game.h"
#include "support.h"

namespace {

struct Case {
    const char* fen;
    const char* text;
    const char* expected;  // coordinates, "" for none
};

const Case CASES[] = {
    // Rank disambiguation shaped like coordinates: R7a6 is the a7 rook, not squares "R7" to "a6".
    {"7k/RR6/8/R3K3/8/8/8/8 w - - 0 1", "R7a6", "a7a6"},
    {"7k/RR6/8/R3K3/8/8/8/8 w - - 0 1", "R5a6", "a5a6"},
    // File and rank both, needed for three queens.
    {"4Q1Q1/k7/8/6Q1/8/8/8/4K3 w - - 0 1", "Qg8g7", "g8g7"},
    {"4Q1Q1/k7/8/6Q1/8/8/8/4K3 w - - 0 1", "Qg5g7", "g5g7"},
    // The bishop on f5 is pinned to the king by the rook, so the other one is meant without disambiguation.
    {"4k3/8/8/4KBr1/4p3/8/2B5/8 w - - 0 1", "Bxe4", "c2e4"},
    {"4k3/8/8/b7/7N/8/3N4/4K3 w - - 0 1", "Nf3", "h4f3"},
    // Lower-case coordinates still come first.
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", "e2e4"},
};

}  // namespace

TEST(HardenedMoveText, StandardFormsRead) {
    for (const Case& c : CASES) {
        Game* game = game_at(c.fen);
        ASSERT_NE(game, nullptr);
        const Move move = parse_move(game, c.text);
        EXPECT_EQ(move == NULL_MOVE ? "" : std::string(move_to_uci(move)), c.expected) << c.fen << " " << c.text;
        game_free(game);
    }
}

// Every legal move, written as the PGN export writes it, reads back as that move.
TEST(HardenedMoveText, ExportedMovesReadBack) {
    for (const Case& c : CASES) {
        Game* game = game_at(c.fen);
        ASSERT_NE(game, nullptr);
        MoveList list;
        generate_moves(&list, game->board, game->side);
        for (int i = 0; i < list.count; ++i) {
            if (!game_play_move(game, list.moves[i])) continue;
            game_take_back(game);
            const std::string text = pgn_move_text(game, list.moves[i]);
            EXPECT_EQ(parse_move(game, text.c_str()), list.moves[i]) << c.fen << " " << text;
        }
        game_free(game);
    }
}
