// Reading and writing position text and files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "formats/fen.h"
#include "game/game.h"
#include "support.h"

namespace {

// Takes positions through the reader and the writer and compares what comes back with what went
// in. Text enters by load_position_text, load_position or read_position_file and leaves by
// position_text or write_position_file. text_of makes one such round trip and answers "refused"
// when no Game is returned, so a table of plain strings covers both outcomes. Other tests look
// past the text at the board's key, en passant square, check flag and clock, or play moves and
// take them back to see the text follow.
std::string text_of(const char* fen) {
    Game* game = load_position_text(fen);
    if (!game) return "refused";
    // position_text gives a C string, so it is copied into a std::string before the Game is freed.
    std::string text = position_text(game);
    game_free(game);
    return text;
}

TEST(Fen, ReadBack) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 12 40", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 12 40\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - - bm Kd2;", "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"},
        // Fields apart by any white space, a line end after the last.
        {"  4k3/8/8/8/8/8/8/4K3\tb \t - -\r\n", "4k3/8/8/8/8/8/8/4K3 b - - 0 1\n"},
        {"4k3/8/8/8/8/8/8/3K4 w - - 3 9\r\n", "4k3/8/8/8/8/8/8/3K4 w - - 3 9\n"},
        // Runs of empty squares written in parts.
        {"4k12/8/8/8/8/8/8/3K13 w - - 0 1", "4k3/8/8/8/8/8/8/3K4 w - - 0 1\n"},
        // A right without its king or rook at home is not written.
        {"4k3/8/8/8/8/8/8/4K3 w KQkq - 3 9", "4k3/8/8/8/8/8/8/4K3 w - - 3 9\n"},
        // En passant kept only where a pawn has just passed.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1\n"},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1\n"},
        {"4k3/8/8/4P3/8/8/8/4K3 w - e6 0 1", "4k3/8/8/4P3/8/8/8/4K3 w - - 0 1\n"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1\n"},
        {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", "4k3/3p4/8/3pP3/8/8/8/4K3 w - - 0 1\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(c.in), c.out) << c.in;
}

// Chess960 castling fields: file letters (Shredder-FEN) and KQkq for the outermost rooks (X-FEN) read alike and
// are written as X-FEN, KQkq for an outermost rook and the file for an inner one; a letter whose king or rook is
// not at home gives no right, and a side holds one right at most.
TEST(Fen, Chess960CastlingFields) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1",
         "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1\n"},
        {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1",
         "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1\n"},
        {"rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1", "rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1\n"},
        {"rk5r/8/8/8/8/8/8/RK5R b Hq - 0 1", "rk5r/8/8/8/8/8/8/RK5R b Kq - 0 1\n"},
        // Inner rooks: the king-side rook on g1 beside one on h1, the queen-side one on f1 beside b1.
        {"1k6/8/8/8/8/8/8/5KRR w G - 0 1", "1k6/8/8/8/8/8/8/5KRR w G - 0 1\n"},
        {"r5kr/8/8/8/8/8/8/1R3RK1 w Fkq - 0 1", "r5kr/8/8/8/8/8/8/1R3RK1 w Fkq - 0 1\n"},
        {"r5kr/8/8/8/8/8/8/1R3RK1 w Bkq - 0 1", "r5kr/8/8/8/8/8/8/1R3RK1 w Qkq - 0 1\n"},
        // A king on e1 with a Chess960 rook: Q names the outermost rook when a1 holds none.
        {"4k3/8/8/8/8/8/8/1R2K2R w KQ - 0 1", "4k3/8/8/8/8/8/8/1R2K2R w KQ - 0 1\n"},
        {"4k3/8/8/8/8/8/8/1R2K1R1 w KQ - 0 1", "4k3/8/8/8/8/8/8/1R2K1R1 w KQ - 0 1\n"},
        // Letters that name no rook of that colour at home, or the king's own file: no right.
        {"4k3/8/8/8/8/8/8/1R2K2R w ACDEah - 0 1", "4k3/8/8/8/8/8/8/1R2K2R w - - 0 1\n"},
        // Two rights named on one side: the last stands.
        {"4k3/8/8/8/8/8/8/RR2K3 w AB - 0 1", "4k3/8/8/8/8/8/8/RR2K3 w B - 0 1\n"},
        {"4k3/8/8/8/8/8/8/RR2K3 w BA - 0 1", "4k3/8/8/8/8/8/8/RR2K3 w Q - 0 1\n"},
        {"4k3/8/8/8/8/8/8/4K1RR w GK - 0 1", "4k3/8/8/8/8/8/8/4K1RR w K - 0 1\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_of(c.in), c.out) << c.in;
    // The right passed from g1 to h1 leaves none behind: once the h1 rook moves, there is no king-side right.
    Game* game = game_at("4k3/8/8/8/8/8/8/4K1RR w GK - 0 1");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(play_line(game, "h1h2 e8d8"));
    EXPECT_EQ(std::string(position_text(game)), "3k4/8/8/8/8/8/7R/4K1R1 w - - 2 2\n");
    game_free(game);
    EXPECT_EQ(text_of("4k3/8/8/8/8/8/8/4K3 w KX - 0 1"), "refused");
}

// The numbered starts: the two ends of the numbering, the standard array at 518, and every number a different
// legal start (bishops on both colours, the king between its rooks) that reads back unchanged.
TEST(Fen, Chess960StartPositions) {
    EXPECT_EQ(chess960_position(0), "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1");
    EXPECT_EQ(chess960_position(518), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(chess960_position(959), "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1");
    EXPECT_EQ(chess960_position(-1), "");
    EXPECT_EQ(chess960_position(960), "");
    std::set<std::string> seen;
    for (int n = 0; n < 960; ++n) {
        const std::string fen = chess960_position(n);
        const std::string rank = fen.substr(fen.rfind('/') + 1, 8);
        const size_t king = rank.find('K'), rook = rank.find('R'), last_rook = rank.rfind('R');
        const size_t bishop = rank.find('B'), last_bishop = rank.rfind('B');
        EXPECT_TRUE(rook < king && king < last_rook) << n << " " << rank;
        EXPECT_NE(bishop % 2, last_bishop % 2) << n << " " << rank;
        EXPECT_EQ(text_of(fen.c_str()), fen + "\n") << n;
        seen.insert(rank);
    }
    EXPECT_EQ(seen.size(), 960u);
}

TEST(Fen, RefusesPositionsTheEngineCannotPlay) {
    struct Case {
        const char* fen;
        const char* reason;
    };
    const Case cases[] = {
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "Black has no king"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "White has no king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "White has more than one king"},
        {"4k3/8/8/8/8/8/8/4K2P w - - 0 1", "a pawn stands on the first or last rank"},
        {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", "a pawn stands on the first or last rank"},
        {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "the side not to move is in check"},
        // More than a game can have: the position of a 16-bit material sum that wrapped, nine pawns, a tenth
        // queen, promoted pieces beyond the missing pawns, in either colour.
        {"k7/ppKBNR2/QQQQQQQQ/QQQQQQQQ/RRQQQQQ1/QQQQQQQQ/RRBNR3/8 w - - 0 1", "White has more than 16 pieces"},
        {"4k3/8/8/8/8/1P6/PPPPPPPP/4K3 w - - 0 1", "White has more than 8 pawns"},
        {"4k3/pppppppp/1p6/8/8/8/8/4K3 w - - 0 1", "Black has more than 8 pawns"},
        {"pppppppp/pppppppp/4k3/8/8/8/8/4K3 w - - 0 1", "Black has more than 8 pawns"},
        {"QQQQQQQQ/QQ6/4k3/8/8/8/8/4K3 w - - 0 1", "White has more promoted pieces than missing pawns"},
        {"4k3/8/8/8/8/8/PPPPPPPQ/QQRBBNNK w - - 0 1", "White has more promoted pieces than missing pawns"},
        {"4k3/8/8/8/8/8/PPPPPPPR/RRRBBNNK w - - 0 1", "White has more promoted pieces than missing pawns"},
        {"rnb1kbnr/ppppppp1/6nn/8/8/8/8/4K3 b - - 0 1", "Black has more promoted pieces than missing pawns"},
        {"r2qkbnr/pppppp2/bbbb4/8/8/8/8/4K3 b - - 0 1", "Black has more promoted pieces than missing pawns"},
        {"rnbqkbnr/pppppppp/8/8/8/8/8/4K1Nk w - - 0 1", "Black has more than one king"},
        // Text that is no position.
        {"", "the position text is empty"},
        {" \t\r\n", "the position text is empty"},
        {"4k3/8/8/8/8/8/8/4K3", "the side to move is missing"},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "the side to move is neither w nor b"},
        {"4k3/8/8/8/8/8/8/4K3 white - - 0 1", "the side to move is neither w nor b"},
        {"4k3/8/8/8/8/8/8/4K3 w", "the castling field is missing"},
        {"4k3/8/8/8/8/8/8/4K3 w KQx - 0 1",
         "the castling field is neither - nor some of K, Q, k, q and the files A to H, a to h"},
        {"4k3/8/8/8/8/8/8/4K3 w -- - 0 1",
         "the castling field is neither - nor some of K, Q, k, q and the files A to H, a to h"},
        {"4k3/8/8/8/8/8/8/4K3 w -", "the en-passant field is missing"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1", "the en-passant field is neither - nor a square"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6x 0 1", "the en-passant field is neither - nor a square"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - 0 1", "the en-passant field is neither - nor a square"},
        {"4k3/9/8/8/8/8/8/4K3 w - - 0 1", "the placement holds a character that is neither a piece nor a digit 1 to 8"},
        {"4k3/0/8/8/8/8/8/4K3 w - - 0 1", "the placement holds a character that is neither a piece nor a digit 1 to 8"},
        {"4k3/8/8/8/8/8/8/4X3 w - - 0 1", "the placement holds a character that is neither a piece nor a digit 1 to 8"},
        {"4k3/8/8/8/8/8/4K3 w - - 0 1", "the placement does not have 8 ranks"},
        {"4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", "the placement does not have 8 ranks"},
        {"4k3/8/8/8/8/8/8/4K3/ w - - 0 1", "the placement does not have 8 ranks"},
        {"4k3/8/8/8/8/8/8/4K3NNN w - - 0 1", "a rank of the placement does not hold 8 squares"},
        {"4k3/8/8/8/8/8/PPPPPPPPP/4K3 w - - 0 1", "a rank of the placement does not hold 8 squares"},
        {"4k3/8/8/8/8/8/8/4K2 w - - 0 1", "a rank of the placement does not hold 8 squares"},
        {"4k3/7/8/8/8/8/8/4K3 w - - 0 1", "a rank of the placement does not hold 8 squares"},
        {"4k3/44/8/8/8/8/8/4K31 w - - 0 1", "a rank of the placement does not hold 8 squares"},
    };
    for (const auto& c : cases) {
        const char* reason = nullptr;
        EXPECT_EQ(load_position_text(c.fen, &reason), nullptr) << c.fen;
        EXPECT_STREQ(reason, c.reason) << c.fen;
    }
    // A refused text leaves a Game with its line as it was.
    Game* game = game_at("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    ASSERT_TRUE(load_position(game, "4k3/8/8/8/8/8/4P3/4K3 w - - 5 1"));
    const std::string before = position_text(game);
    const std::string junk = junk_bytes();
    for (const char* text : {"", "8/8/8/8/8/8/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/4K2P w - - 0 1", junk.c_str()}) {
        const char* reason = nullptr;
        EXPECT_FALSE(load_position(game, text, &reason)) << text;
        EXPECT_NE(reason, nullptr) << text;
        EXPECT_EQ(position_text(game), before);
    }
    EXPECT_FALSE(load_position(game, nullptr));
    EXPECT_EQ(position_text(game), before);
    game_free(game);
}

// The most a game can reach is read: all sixteen men, every pawn promoted, the 218-move position.
TEST(Fen, TakesEveryCountAGameCanReach) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "QQQQQQQQ/QRRBBNNK/8/8/8/8/8/7k w - - 0 1",
        "qqqqqqqq/qrrbbnnk/8/8/8/8/PPPPPPPP/RNBQKBNR b KQ - 0 1",   "4k3/8/8/8/8/8/PPPPPPP1/QQRRBBNK w - - 0 1",
        "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
    };
    for (const char* fen : fens) EXPECT_EQ(text_of(fen), std::string(fen) + "\n");
    Game* game = game_at("QQQQQQQQ/QRRBBNNK/8/8/8/8/8/7k w - - 0 1");
    EXPECT_EQ(game->board->material[WHITE], 9 * 975 + 2 * 550 + 4 * 325);
    game_free(game);
}

// Reaches one position in two ways, by playing c7c5 and by loading its text with c6 as the en
// passant square. The keys must be equal, so the loader has to count the same things into the key
// as make_move does.
TEST(Fen, EnPassantKeyMatchesPlay) {
    Game* played = game_at("4k3/2p5/8/3P4/8/8/8/4K3 b - - 0 1");
    make_move(played, listed_move(played, "c7c5"));
    Game* loaded = game_at("4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 2");
    // Squares count from a1 = 0 along the ranks: c6 is 5 * 8 + 2 = 42, and d6 below is 43.
    EXPECT_EQ(loaded->board->ep_square, 42);
    EXPECT_EQ(loaded->board->key, played->board->key);
    EXPECT_EQ(loaded->board->in_check, 0);
    game_free(played);
    game_free(loaded);

    Game* d6 = game_at("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    EXPECT_EQ(d6->board->ep_square, 43);
    game_free(d6);
}

// All six fields come back as they went in; the clock and the move number take their defaults or limits.
TEST(Fen, ClockAndMoveNumberRoundTrip) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 59", nullptr},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R b KQkq - 3 59", nullptr},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", nullptr},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", nullptr},
        {"4k3/8/8/8/8/8/8/4K3 b - - 99 123456", nullptr},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 999999999", nullptr},
        {"4k3/8/8/8/8/8/8/4K3 w - - 255 7", nullptr},
        // Beyond the limits: the largest number kept, the clock's byte full.
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1000000000", "4k3/8/8/8/8/8/8/4K3 b - - 0 999999999\n"},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 99999999999999999999", "4k3/8/8/8/8/8/8/4K3 b - - 0 999999999\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 300 60", "4k3/8/8/8/8/8/8/4K3 w - - 255 60\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 99999999999 60", "4k3/8/8/8/8/8/8/4K3 w - - 255 60\n"},
        // Missing, zero or not a number: move 1.
        {"4k3/8/8/8/8/8/8/4K3 b - - 7", "4k3/8/8/8/8/8/8/4K3 b - - 7 1\n"},
        {"4k3/8/8/8/8/8/8/4K3 b - -", "4k3/8/8/8/8/8/8/4K3 b - - 0 1\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 4 0", "4k3/8/8/8/8/8/8/4K3 w - - 4 1\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 4 -12", "4k3/8/8/8/8/8/8/4K3 w - - 4 1\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 4 x", "4k3/8/8/8/8/8/8/4K3 w - - 4 1\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 4  \t 31", "4k3/8/8/8/8/8/8/4K3 w - - 4 31\n"},
        // EPD operations are never read as clock or move number.
        {"4k3/8/8/8/8/8/8/4K3 b - - bm Kd7; id \"12 40\";", "4k3/8/8/8/8/8/8/4K3 b - - 0 1\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - - hmvc 5; fmvn 20;", "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"},
    };
    for (const auto& c : cases) {
        const std::string want = c.out ? c.out : std::string(c.in) + "\n";
        EXPECT_EQ(text_of(c.in), want) << c.in;
    }
}

// The side to move may be in check: the same king and rook are refused above only because Black
// was to move there. The clock lands in the first entry of fifty_counter, cut from 300 to 255.
TEST(Fen, InCheckAndClock) {
    Game* game = game_at("4k3/8/8/8/8/8/8/4K2r w - - 300 1");
    EXPECT_EQ(game->board->in_check, 1);
    EXPECT_EQ(game->fifty_counter[0], 255);
    game_free(game);
}

// The number of a written position counts on from the loaded one as moves are played and taken back.
TEST(Fen, MoveNumberFollowsPlay) {
    struct Case {
        const char* fen;
        const char* moves;
        const char* number_after_each;
    };
    const Case cases[] = {
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 59", "b1c3 g8f6 f1b5", "59 60 60"},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R b KQkq - 3 59", "g8f6 f1b5 a7a6", "60 60 61"},
    };
    for (const auto& c : cases) {
        Game* game = game_at(c.fen);
        std::istringstream moves(c.moves), numbers(c.number_after_each);
        std::string move, number;
        std::vector<std::string> texts{position_text(game)};
        while (moves >> move && numbers >> number) {
            ASSERT_TRUE(play_moves(game, move)) << move;
            const std::string text = position_text(game);
            EXPECT_EQ(text.substr(text.rfind(' ') + 1), number + "\n") << c.fen << " / " << move;
            texts.push_back(text);
        }
        // Taking back gives each earlier text again, the first one exactly as loaded.
        for (int i = int(texts.size()) - 1; i > 0; --i) {
            EXPECT_EQ(position_text(game), texts[size_t(i)]);
            game_take_back(game);
        }
        EXPECT_EQ(position_text(game), std::string(c.fen) + "\n");
        game_free(game);
    }
}

class PositionFile : public testing::Test {
protected:
    // One file per process: ctest runs the cases of this fixture side by side.
    std::string path = testing::TempDir() + "vela_positions_" + std::to_string(getpid()) + ".epd";
    // The stream is a temporary that closes at the end of the statement, so the content is in the
    // file before a reader opens it.
    void write(const std::string& text) { std::ofstream(path) << text; }
    // GoogleTest calls this after a failed ASSERT too, so the file does not stay behind.
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(PositionFile, RecordsByIndex) {
    write(
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"
        "4k3/8/8/8/8/8/8/3QK3 w - - 0 1 id \"two\";\n"
        "4k3/8/8/8/8/8/8/3RK3 b - - 0 1\n");
    struct Case {
        int index;
        const char* expected;
    };
    const Case cases[] = {{0, "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"},
                          {1, "4k3/8/8/8/8/8/8/3QK3 w - - 0 1\n"},
                          {2, "4k3/8/8/8/8/8/8/3RK3 b - - 0 1\n"},
                          {5, "4k3/8/8/8/8/8/8/3RK3 b - - 0 1\n"}};
    for (const auto& c : cases) {
        Game* game = read_position_file(path.c_str(), c.index);
        ASSERT_NE(game, nullptr) << c.index;
        EXPECT_EQ(std::string(position_text(game)), c.expected) << c.index;
        game_free(game);
    }
}

// The file holds the position text, which has its own line end, and then an empty line. All rounds
// use one path, so the exact comparison also shows that a write replaces the old content.
TEST_F(PositionFile, WriteAndReadBack) {
    const char* fens[] = {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 12 1", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"};
    for (const char* fen : fens) {
        Game* game = game_at(fen);
        ASSERT_TRUE(write_position_file(game, path.c_str()));
        std::ifstream in(path);
        // The extra parentheses keep this from being parsed as the declaration of a function.
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, std::string(fen) + "\n\n");
        Game* back = read_position_file(path.c_str(), 0);
        ASSERT_NE(back, nullptr);
        // Copied to std::string so that the characters are compared and not two pointers.
        EXPECT_EQ(std::string(position_text(back)), std::string(position_text(game)));
        EXPECT_EQ(back->board->key, game->board->key);
        game_free(back);
        game_free(game);
    }
    Game* game = game_at(fens[0]);
    // The folder does not exist, so the file cannot be created and the writer must return false.
    EXPECT_FALSE(write_position_file(game, "/nonexistent/folder/vela.epd"));
    game_free(game);
}

// A named pipe at the path is replaced by the written file: the writing waits for no reader. Should it wait
// all the same, the test lets it go on by reading the pipe, and fails.
TEST_F(PositionFile, WritingOverAPipeWaitsForNoReader) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    GamePtr game = owned_game_at("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    auto written = std::async(std::launch::async, [&] { return write_position_file(game.get(), path.c_str()); });
    int reader = -1;
    while (written.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        if (reader < 0) reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_EQ(reader, -1) << "the writing waited for a reader";
    if (reader >= 0) ::close(reader);
    EXPECT_TRUE(written.get());
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    ASSERT_TRUE(S_ISREG(status.st_mode));
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "4k3/8/8/8/8/8/8/3QK3 w - - 0 1\n\n");
}

}  // namespace
