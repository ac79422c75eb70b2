// The generator's order and filters on small positions.

#include <gtest/gtest.h>

#include "board/movegen.h"
#include "board/uci_text.h"
#include "formats/fen.h"
#include "game/game.h"
#include "support.h"

namespace {

// Returns the moves as one text in the order generated, so a comparison checks the order as well
// as the set. A position that cannot be set up gives "refused", which equals no expected list.
std::string generated(const char* fen, bool captures = false) {
    Game* game = game_at(fen);
    if (!game) return "refused";
    MoveList list;
    if (captures)
        generate_captures(&list, game->board, game->side);
    else
        generate_moves(&list, game->board, game->side);
    // The list outlives the Game, so its moves must carry all that move_texts needs.
    game_free(game);
    return move_texts(list);
}

// Origins and destinations both run from the highest square down: g1 before b1, and h3 before f3.
// Pawns follow the knights, with all single pushes from the h-file to the a-file before the double
// ones.
TEST(MoveGen, InitialPositionOrder) {
    EXPECT_EQ(generated("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
              "g1h3 g1f3 b1c3 b1a3 h2h3 g2g3 f2f3 e2e3 d2d3 c2c3 b2b3 a2a3 h2h4 g2g4 f2f4 e2e4 d2d4 c2c4 b2b4 a2a4");
}

TEST(MoveGen, Orders) {
    struct Case {
        const char* name;
        const char* fen;
        // True asks for captures, but in check the quiet king steps such as e1f2 are listed as
        // well, while a7b8, which leaves the check standing, is not.
        bool captures;
        const char* moves;
    };
    const Case cases[] = {
        {"promotions: pushes, then captures towards the lower file, then the higher",
         "1n1n3k/2P5/8/8/8/8/8/K7 w - - 0 1", false,
         "c7c8q c7c8r c7c8b c7c8n c7b8q c7b8r c7b8b c7b8n c7d8q c7d8r c7d8b c7d8n a1b2 a1a2 a1b1"},
        {"castling both ways after the king's steps", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", false,
         "h1h8 h1h7 h1h6 h1h5 h1h4 h1h3 h1h2 h1g1 h1f1 a1a8 a1a7 a1a6 a1a5 a1a4 a1a3 a1a2 a1d1 a1c1 a1b1 "
         "e1f2 e1e2 e1d2 e1f1 e1d1 e1g1 e1c1"},
        {"a pawn attacking f1 stops king-side castling and the king's step to f1", "4k3/8/8/8/8/8/6p1/R3K2R w KQ - 0 1",
         false,
         "h1h8 h1h7 h1h6 h1h5 h1h4 h1h3 h1h2 h1g1 h1f1 a1a8 a1a7 a1a6 a1a5 a1a4 a1a3 a1a2 a1d1 a1c1 a1b1 "
         "e1f2 e1e2 e1d2 e1d1 e1c1"},
        {"a rook attacking b8 does not stop queen-side castling, a piece on b1 does",
         "1r2k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", false,
         "a1a8 a1a7 a1a6 a1a5 a1a4 a1a3 a1a2 b1c3 b1a3 b1d2 e1f2 e1e2 e1d2 e1f1 e1d1"},
        {"en passant: the pawn from the higher file first", "4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", false,
         "e5e6 c5c6 e5d6 c5d6 e1f2 e1e2 e1d2 e1f1 e1d1"},
        {"captures in check are the evasions", "1n2k3/P1P5/8/8/8/8/3p4/4K3 w - - 0 1", true,
         "e1f2 e1e2 e1d2 e1f1 e1d1"},
        {"captures not in check", "1n2k3/P1P5/8/8/8/8/8/4K3 w - - 0 1", true, "c7b8q a7b8q c7c8q a7a8q"},
        {"double check: king moves only", "4k3/8/8/8/8/3n4/8/r3K1R1 w - - 0 1", false, "e1e2 e1d2"},
        {"check along the first rank: no king step on that rank, no castling", "4k3/8/8/8/8/8/8/r3K2R w K - 0 1", false,
         "e1f2 e1e2 e1d2"},
        {"the pawn that just gave check can be taken en passant", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", false,
         "c5d6 c5c6 c5b6 c5d5 c5b5 c5d4 c5c4 c5b4 e4d3"},
        {"a pinned knight keeps its moves; the king avoids only pawn attacks", "4k3/4r3/8/8/8/2p5/4N3/4K3 w - - 0 1",
         false, "e2f4 e2d4 e2g3 e2c3 e2g1 e2c1 e1f2 e1f1 e1d1"},
    };
    for (const auto& c : cases) EXPECT_EQ(generated(c.fen, c.captures), c.moves) << c.name;
}

TEST(MoveGen, DoublePushCarriesTheEnPassantSquareOnlyBesideAnEnemyPawn) {
    struct Case {
        const char* fen;
        // Zero means that no enemy pawn can take en passant; an own pawn or an enemy knight on d4
        // gives zero too.
        int capture_square;
    };
    const Case cases[] = {
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", sq("e3")},
        {"4k3/8/8/8/3P4/8/4P3/4K3 w - - 0 1", 0},
        {"4k3/8/8/8/3n4/8/4P3/4K3 w - - 0 1", 0},
    };
    for (const auto& c : cases) {
        Game* game = game_at(c.fen);
        ASSERT_NE(game, nullptr);
        MoveList list;
        generate_moves(&list, game->board, game->side);
        const Move push = find_uci_move(&list, "e2e4");
        ASSERT_NE(push, 0u) << c.fen;
        // The flag is expected in all three cases, so it marks the two-square step itself and does
        // not tell whether an en-passant capture is possible.
        EXPECT_TRUE(push & MOVE_DOUBLE_PUSH);
        EXPECT_EQ(move_capture_square(push), c.capture_square) << c.fen;
        game_free(game);
    }
}

TEST(MoveGen, FullListTakesNoMoreMoves) {
    // The known 218-move position with one queen more, a tenth, which no position text may give.
    Game* game = game_at("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    ASSERT_NE(game, nullptr);
    // The piece goes straight onto the Board, past the FEN reader's limit. On the seventh rank
    // only d7 is taken, so f7 is free.
    add_piece(game->board, sq("f7"), piece_code(WHITE, QUEEN));
    MoveList list;
    list.count = 0;
    // Both masks have all 64 bits set, so neither leaves out a square, and the list must stop at
    // its capacity by itself.
    generate_masked(&list, game->board, ~0ULL, ~0ULL, game->side, PROMOTE_ALL);
    EXPECT_EQ(list.count, MAX_MOVES);
    // This call gets the list while it is still full, and the count must again end exactly at
    // MAX_MOVES.
    generate_moves(&list, game->board, game->side);
    EXPECT_EQ(list.count, MAX_MOVES);
    game_free(game);
}

}  // namespace
