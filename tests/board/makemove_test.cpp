// What one move changes on the Board, beyond what the from-scratch walk checks.

#include <gtest/gtest.h>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/uci_text.h"
#include "formats/fen.h"
#include "game/game.h"
#include "support.h"

namespace {

// The index expects twelve blocks of 64 squares, six kinds for one colour and then six for the
// other, since 384 is 6 * 64. XOR with the keys of the old and the new square moves a piece within
// a hash.
uint64_t piece_key(int colour, int kind, const char* square) {
    return zobrist_piece[sq(square) + 64 * kind + 384 * colour];
}

// Makes the coordinate move on the Game, legal or not; fails the test when it is not generated.
int play(Game* game, const char* text) {
    const Move m = listed_move(game, text);
    EXPECT_NE(m, 0u) << text;
    // The result of make_move is 1 for a move that gives check and 0 for one that does not, so -1
    // for an unlisted move matches neither.
    return m ? make_move(game, m) : -1;
}

TEST(MakeMove, DoublePushKeys) {
    Game* game = game_at("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const Board before = *game->board;
    play(game, "e2e4");
    const uint64_t pawn_change = piece_key(WHITE, PAWN, "e2") ^ piece_key(WHITE, PAWN, "e4");
    // No Black pawn stands beside e4, so the push leaves no en-passant square and the key gets no
    // zobrist_ep term. Square 0 can mean none because a1 is never such a square.
    EXPECT_EQ(game->board->ep_square, 0);
    EXPECT_EQ(game->board->key, before.key ^ pawn_change ^ zobrist_side);
    EXPECT_EQ(game->board->pawn_key, before.pawn_key ^ pawn_change);
    game_free(game);

    game = game_at("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    const uint64_t start = game->board->key;
    play(game, "e2e4");
    // The Black pawn on d4 could take on e3, so now the square is set and its key joins the hash.
    EXPECT_EQ(game->board->ep_square, sq("e3"));
    EXPECT_EQ(game->board->key, start ^ piece_key(WHITE, PAWN, "e2") ^ piece_key(WHITE, PAWN, "e4") ^ zobrist_side ^
                                    zobrist_ep[sq("e3")]);
    play(game, "e8e7");
    EXPECT_EQ(game->board->ep_square, 0);
    game_free(game);
}

TEST(MakeMove, EnPassantRemovesThePawnBehind) {
    Game* game = game_at("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const Board before = *game->board;
    play(game, "e5d6");
    const uint64_t victim = piece_key(BLACK, PAWN, "d5");
    // The captured pawn stood on d5, not on the destination d6, so clearing only the destination
    // would leave it on the board.
    EXPECT_FALSE(occupied(game->board) & bit(sq("d5")));
    EXPECT_TRUE(pieces_of(game->board, WHITE, PAWN) & bit(sq("d6")));
    EXPECT_EQ(game->board->pawn_key,
              before.pawn_key ^ victim ^ piece_key(WHITE, PAWN, "e5") ^ piece_key(WHITE, PAWN, "d6"));
    // The pawn was Black's only piece besides the king, which counts nothing in material.
    EXPECT_EQ(game->board->material[BLACK], 0);
    game_free(game);
}

TEST(MakeMove, PromotionWithCapture) {
    Game* game = game_at("1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    const int white = game->board->material[WHITE];
    play(game, "a7b8q");
    EXPECT_EQ(game->board->material[WHITE], white + piece_value[QUEEN] - piece_value[PAWN]);
    EXPECT_EQ(game->board->material[BLACK], 0);
    EXPECT_TRUE(pieces_of(game->board, WHITE, QUEEN) & bit(sq("b8")));
    EXPECT_FALSE(game->board->by_kind[PAWN]);
    EXPECT_EQ(game->board->in_check, 1);  // the new queen attacks e8 along the rank
    game_free(game);
}

TEST(MakeMove, Castling) {
    Game* game = game_at("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    const Board before = *game->board;
    play(game, "e1g1");
    const Board* b = game->board;
    EXPECT_TRUE(pieces_of(b, WHITE, KING) & bit(sq("g1")));
    EXPECT_TRUE(pieces_of(b, WHITE, ROOK) & bit(sq("f1")));
    EXPECT_EQ(b->castled[WHITE], 1);
    // The arrival squares matter too: the rook now on f1 must not pass for one that has never
    // moved.
    EXPECT_FALSE(b->unmoved & squares("e1 f1 g1 h1"));
    // The rook's h1 and f1 have no terms of their own here; zobrist_castle[0] is the one term
    // beyond the king's squares and the side.
    EXPECT_EQ(b->key, before.key ^ piece_key(WHITE, KING, "e1") ^ piece_key(WHITE, KING, "g1") ^ zobrist_castle[0] ^
                          zobrist_side);
    game_free(game);

    // The rook lands on the enemy king's file.
    game = game_at("5k2/8/8/8/8/8/8/4K2R w K - 0 1");
    // The checking piece stands on f1, a square that the move's text does not name.
    EXPECT_EQ(play(game, "e1g1"), 1);
    game_free(game);
}

TEST(MakeMove, ChecksAndCounters) {
    struct Case {
        const char* fen;
        const char* move;
        int check;
        int fifty;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4N3/4R1K1 w - - 7 1", "e2c3", 1, 8},  // discovered check by the rook
        {"4k3/8/8/8/8/8/4N3/4R1K1 w - - 7 1", "g1g2", 0, 8},  // a quiet king move
        {"4k3/8/8/8/8/8/3N4/6K1 w - - 7 1", "d2f3", 0, 8},
        {"4k3/8/8/8/8/8/3N4/6K1 w - - 7 1", "d2c4", 0, 8},
        {"4k3/8/8/8/8/5n2/3N4/6K1 w - - 7 1", "d2f3", 0, 0},  // a capture resets the count
        {"4k3/8/8/8/8/8/3P4/6K1 w - - 7 1", "d2d3", 0, 0},    // so does a pawn move
        {"4k3/8/8/8/8/8/3N4/6K1 w - - 7 1", "d2f1", 0, 8},
        {"4k3/8/8/8/8/8/8/3NK3 w - - 0 1", "d1c3", 0, 1},
        {"4k3/8/8/8/8/8/3N4/4K3 w - - 0 1", "d2f3", 0, 1},
        {"4k3/8/8/8/8/8/8/3NK3 w - - 0 1", "d1e3", 0, 1},
        {"4k3/8/8/8/8/8/3N4/4K3 w - - 0 1", "d2c4", 0, 1},
        {"8/8/8/8/8/4k3/3N4/4K3 w - - 0 1", "d2c4", 1, 1},  // a knight check
    };
    for (const auto& c : cases) {
        Game* game = game_at(c.fen);
        ASSERT_NE(game, nullptr) << c.fen;
        EXPECT_EQ(play(game, c.move), c.check) << c.fen << " " << c.move;
        // Entry 1 is the count after the single move played: from 7 in the FEN, g1g2 gives 8 and
        // d2d3 gives 0.
        EXPECT_EQ(game->fifty_counter[1], c.fifty) << c.fen << " " << c.move;
        game_free(game);
    }
}

}  // namespace
