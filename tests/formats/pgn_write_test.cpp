// The PGN writer: tags, standard algebraic moves, the result, line lengths, and reading its files back.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "board/movegen.h"
#include "board/uci_text.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "formats/pgn_write.h"
#include "game/game.h"
#include "support.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The move text of a PGN file: everything after the blank line, lines joined by spaces.
std::string movetext(const std::string& pgn) {
    const size_t start = pgn.find("\n\n");
    std::string moves = pgn.substr(start + 2);
    for (char& c : moves)
        if (c == '\n') c = ' ';
    while (!moves.empty() && moves.back() == ' ') moves.pop_back();
    return moves;
}

TEST(PgnWrite, MovesInStandardNotation) {
    struct Case {
        const char* fen;
        const char* moves;
        const char* text;
    };
    const Case cases[] = {
        {START, "", "*"},
        {START, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5c6 d7c6 e1g1", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. O-O *"},
        {START, "f2f3 e7e5 g2g4 d8h4", "1. f3 e5 2. g4 Qh4# 0-1"},
        // Knights on b1 and f3 reach d2: by file; rooks on a1 and a5 reach a3: by rank.
        {"4k3/8/8/R7/8/5N2/8/RN2K3 w - - 0 1", "b1d2", "1. Nbd2 *"},
        {"4k3/8/8/R7/8/5N2/8/RN2K3 w - - 0 1", "a5a3", "1. R5a3 *"},
        // Three queens on a1, c1 and a3 reach b2: the one on a1 needs both.
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "1. Qa1b2 *"},
        // Knights on f5 and e2 reach d4, but the one on e2 is pinned: no letter.
        {"4r1k1/8/8/5N2/8/8/4N3/4K3 w - - 0 1", "f5d4", "1. Nd4 *"},
        // Promotions with and without capture, with check; en passant; long castling.
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", "1. axb8=Q+ *"},
        {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1n", "1... a1=N *"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "1. exd6 *"},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", "1... O-O-O *"},
        // Stalemate and a mate given by White.
        {"7k/5Q2/8/8/8/8/8/6K1 w - - 0 1", "f7f6 h8h7 f6g6 h7h8 g1g2", "1. Qf6+ Kh7 2. Qg6+ Kh8 3. Kg2 1/2-1/2"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "1. Ra8# 1-0"},
    };
    for (const Case& c : cases) {
        Game* game = game_at(c.fen);
        ASSERT_TRUE(play_line(game, c.moves)) << c.fen << " / " << c.moves;
        const int ply = game->ply;
        const std::string pgn = pgn_text(game);
        EXPECT_EQ(movetext(pgn), c.text) << c.fen << " / " << c.moves;
        EXPECT_EQ(game->ply, ply);  // the Game is left where it was
        game_free(game);
    }
}

std::string new_game_tags(const std::string& date) {
    return "[Event \"?\"]\n[Site \"?\"]\n[Date \"" + date +
           "\"]\n[Round \"?\"]\n[White \"?\"]\n[Black \"?\"]\n"
           "[Result \"*\"]\n";
}

TEST(PgnWrite, TagsAndLineLengths) {
    Game* game = game_at(START);
    ASSERT_TRUE(play_line(game,
                          "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 b1c3 b8c6 c3b1 c6b8 b1c3 b8c6 c3b1 c6b8 "
                          "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 b1c3 b8c6 c3b1 c6b8 b1c3 b8c6 c3b1 c6b8"));
    const std::string today = pgn_today();
    const std::string pgn = pgn_text(game);
    // A new game is dated today (the date is read on both sides of the export, in case midnight falls between).
    const std::string tags = pgn.substr(0, pgn.find("\n\n") + 1);
    EXPECT_TRUE(tags == new_game_tags(today) || tags == new_game_tags(pgn_today())) << tags;
    EXPECT_EQ(today.size(), 10u);
    EXPECT_EQ(today.find_first_not_of("0123456789."), std::string::npos);
    std::istringstream lines(pgn);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LT(line.size(), 80u) << line;
        ++count;
    }
    EXPECT_GT(count, 9);  // the move text took more than one line
    game_free(game);

    // A line from another position: SetUp and FEN of its first Board, the whole line also after moves were
    // taken back, and the moves numbered on from the FEN's full-move number.
    game = game_at("4k3/8/8/8/8/8/4P3/4K3 b - - 3 40");
    ASSERT_TRUE(play_line(game, "e8d7 e2e4 d7e6"));
    game_take_back(game);
    game_take_back(game);
    const std::string setup = pgn_text(game);
    EXPECT_NE(setup.find("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 3 40\"]\n"), std::string::npos) << setup;
    EXPECT_EQ(movetext(setup), "40... Kd7 41. e4 Ke6 *");
    EXPECT_EQ(game->ply, 1);
    EXPECT_EQ(game->length, 3);
    game_free(game);

    // The initial placement at a later move number needs the FEN tag to keep its number.
    game = game_at("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 59");
    ASSERT_TRUE(play_line(game, "b1c3 g8f6"));
    const std::string later = pgn_text(game);
    EXPECT_NE(later.find("[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 59\"]"), std::string::npos)
        << later;
    EXPECT_EQ(movetext(later), "59. Nc3 Nf6 *");
    game_free(game);
}

TEST(PgnWrite, FilesReadBackToTheSameGame) {
    const char* const cases[][2] = {
        {START, "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4 d1c2 e8g8 a2a3 b4c3 c2c3 b7b6 c1g5 c8b7 f2f3 h7h6 g5h4 d7d5"},
        {"r3k2r/1P6/8/8/8/8/6p1/R3K2R w KQkq - 0 30", "b7b8q e8f7 e1c1 g2h1r"},
    };
    const std::string path = testing::TempDir() + "pgn_write_" + std::to_string(getpid()) + ".pgn";
    for (const auto& c : cases) {
        Game* game = game_at(c[0]);
        ASSERT_TRUE(play_line(game, c[1])) << c[1];
        ASSERT_TRUE(write_pgn_file(game, path.c_str()));
        const char* reason = nullptr;
        Game* back = import_pgn(path.c_str(), &reason);
        ASSERT_NE(back, nullptr) << (reason ? reason : "");
        EXPECT_EQ(back->ply, game->ply);
        char want[128], got[128];
        EXPECT_STREQ(position_text(back, got), position_text(game, want));
        for (int i = 0; i < game->ply && i < back->ply; ++i) EXPECT_EQ(back->move_history[i], game->move_history[i]);
        game_free(back);
        game_free(game);
    }
    std::remove(path.c_str());

    Game* game = game_at(START);
    EXPECT_FALSE(write_pgn_file(game, "/proc/no-such-place/game.pgn"));
    game_free(game);
}

// Every kind of move and tag the reader takes, written out and read back: the same line, the same tags, and the
// same text again.
TEST(PgnWrite, ReadWrittenAndReadAgain) {
    const char* const texts[] = {
        "[Event \"Club \\\"Open\\\"\"]\n[White \"A\\\\B\"]\n[Black \"C\"]\n[ECO \"C60\"]\n[Result "
        "\"1/2-1/2\"]\n[Annotator \"D\"]\n\n"
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. O-O Bg4 6. h3 Qd6 7. d3 O-O-O 8. hxg4 Nf6 1/2-1/2\n",
        "[SetUp \"1\"]\n[FEN \"1n2k3/PPP5/8/8/8/8/6p1/4K2N w - - 0 1\"]\n\n1. a8=Q gxh1=Q+ 2. Kd2 Kd7 3. cxb8=N+ Ke6 "
        "4. Nc6 Kd5 "
        "5. b8=R *\n",
        "[FEN \"4k3/8/8/8/3pP3/8/8/4K2R b K e3 0 1\"]\n\n1... dxe3 2. O-O e2 3. Re1 Kd7 4. Rxe2 *\n",
        "[FEN \"4k3/8/8/R7/8/5N2/8/RN2K3 w - - 0 1\"]\n\n1. Nbd2 Kd7 2. R5a3 Ke6 3. Nd4+ Kd5 4. N2f3 *\n",
        "1. f3 e5 2. g4 Qh4# 0-1\n",
    };
    for (const char* text : texts) {
        const PgnImport first = import_pgn_text(text, std::strlen(text));
        ASSERT_TRUE(first.game && first.reason.empty()) << text << first.reason;
        const std::string written = pgn_text(first.game);
        const PgnImport again = import_pgn_text(written.data(), written.size());
        ASSERT_TRUE(again.game && again.reason.empty()) << written << again.reason;
        ASSERT_EQ(again.game->length, first.game->length) << written;
        for (int i = 0; i < first.game->length; ++i)
            EXPECT_EQ(again.game->move_history[i], first.game->move_history[i]);
        char want[128], got[128];
        EXPECT_STREQ(position_text(again.game, got), position_text(first.game, want));
        for (int i = 0; i < first.game->tag_count; ++i) {
            const GameTag& tag = first.game->tags[i];
            if (std::strcmp(tag.name, "SetUp") != 0 && std::strcmp(tag.name, "FEN") != 0) {
                EXPECT_STREQ(game_tag(again.game, tag.name), tag.value) << tag.name;
            }
        }
        EXPECT_EQ(pgn_text(again.game), written);
        game_free(first.game);
        game_free(again.game);
    }
}

// A Chess960 game: the Variant tag after Result, its start always as SetUp and FEN (the standard array too),
// castling as O-O and O-O-O from any king and rook start. Read, written and read again, the same text.
TEST(PgnWrite, Chess960GamesKeepTheirVariantAndStart) {
    struct Case {
        const char* text;
        const char* written;  // the text written from Result on
    };
    const Case cases[] = {
        {"[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"?\"]\n[Black \"?\"]\n"
         "[Result \"*\"]\n[Variant \"Chess960\"]\n[SetUp \"1\"]\n"
         "[FEN \"1rk1r3/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/1RK1R3 b BEbe - 0 1\"]\n\n1... O-O 2. O-O-O Kh8 3. Kb1 *\n",
         "[Result \"*\"]\n[Variant \"Chess960\"]\n[SetUp \"1\"]\n"
         "[FEN \"1rk1r3/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/1RK1R3 b KQkq - 0 1\"]\n\n1... O-O 2. O-O-O Kh8 3. Kb1 *\n"},
        // The standard array as a Chess960 start, the tags in another order.
        {"[Variant \"Chess960\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 Nf6 3. Bc4 Bc5 4. O-O O-O *\n",
         "[Result \"*\"]\n[Variant \"Chess960\"]\n[SetUp \"1\"]\n"
         "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n\n1. e4 e5 2. Nf3 Nf6 3. Bc4 Bc5 4. O-O "
         "O-O *\n"},
        // Without the tag, rights only Chess960 has bring it: king and rook trade squares, a king on its target.
        {"[FEN \"r5kr/8/8/8/8/8/8/1R3RK1 w Fkq - 0 1\"]\n\n1. O-O-O O-O 2. Kc2 Kh8 *\n",
         "[Result \"*\"]\n[Variant \"Chess960\"]\n[SetUp \"1\"]\n[FEN \"r5kr/8/8/8/8/8/8/1R3RK1 w Fkq - 0 1\"]\n\n"
         "1. O-O-O O-O 2. Kc2 Kh8 *\n"},
    };
    for (const Case& c : cases) {
        const PgnImport first = import_pgn_text(c.text, std::strlen(c.text));
        ASSERT_TRUE(first.game && first.reason.empty()) << c.text << first.reason;
        const std::string written = pgn_text(first.game);
        EXPECT_EQ(written.substr(written.find("[Result ")), c.written);
        const PgnImport again = import_pgn_text(written.data(), written.size());
        ASSERT_TRUE(again.game && again.reason.empty()) << written << again.reason;
        EXPECT_EQ(pgn_text(again.game), written);
        game_free(first.game);
        game_free(again.game);
    }
}

TEST(PgnWrite, TagOrderAndResult) {
    const std::string text =
        "[Annotator \"D\"]\n[Black \"B\"]\n[White \"A\"]\n[Result \"0-1\"]\n[SetUp \"1\"]\n"
        "[FEN \"6k1/1p3ppp/8/8/8/8/5PPP/R5K1 b - - 0 1\"]\n[PlyCount \"3\"]\n\n1... b6 2. h3 b5 0-1\n";
    PgnImport r = import_pgn_text(text.data(), text.size());
    ASSERT_TRUE(r.game);
    Game* game = r.game;
    EXPECT_EQ(pgn_text(game),
              "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"A\"]\n[Black \"B\"]\n"
              "[Result \"0-1\"]\n[SetUp \"1\"]\n[FEN \"6k1/1p3ppp/8/8/8/8/5PPP/R5K1 b - - 0 1\"]\n[Annotator \"D\"]\n"
              "[PlyCount \"3\"]\n\n1... b6 2. h3 b5 0-1\n");
    // Stepped back, the line is the same, and so is its result.
    game_take_back(game);
    game_take_back(game);
    EXPECT_EQ(movetext(pgn_text(game)), "1... b6 2. h3 b5 0-1");
    // Another move there: the line is a new one, unfinished, or ended by mate.
    ASSERT_TRUE(play_line(game, "g2g3"));
    EXPECT_EQ(movetext(pgn_text(game)), "1... b6 2. g3 *");
    ASSERT_TRUE(play_line(game, "b6b5 a1a8"));
    EXPECT_EQ(movetext(pgn_text(game)), "1... b6 2. g3 b5 3. Ra8# 1-0");
    game_free(game);

    // A Result tag that is no result is not written as one; the 2-0 that ends its move text is no result
    // either, so the game was read in part.
    const std::string odd = "[Result \"2-0\"]\n\n1. e4 2-0\n";
    r = import_pgn_text(odd.data(), odd.size());
    ASSERT_TRUE(r.game);
    const std::string written = pgn_text(r.game);
    EXPECT_NE(written.find("[Result \"*\"]"), std::string::npos) << written;
    EXPECT_EQ(movetext(written), "1. e4 {The rest of the game was not read: line 3: 1... 2-0 is not a legal move} *");
    game_free(r.game);
}

// A game read in part is never written as if it were whole: its export says where the reading stopped and
// gives no result, in the tag as in the move text, and reads back as that unfinished game. Once the line is
// played on, it is a new one, and the note goes.
TEST(PgnWrite, AGameReadInPartSaysWhereItStopped) {
    const struct {
        const char* text;
        const char* movetext;
    } cases[] = {
        {"[Result \"1-0\"]\n\n1. e4 e5 2. Ke3 Nc6 1-0\n",
         "1. e4 e5 {The rest of the game was not read: line 3: 2. Ke3 is not a legal move} *"},
        {"[Result \"0-1\"]\n\n1. d4 d5 2. -- Nf6 0-1\n",
         "1. d4 d5 {The rest of the game was not read: line 3: 2. -- is a null move: the main line ends there} *"},
        {"[FEN \"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1\"]\n[Result \"1-0\"]\n\n1. Kd2 Kd7 2. d5 1-0\n",
         "1. Kd2 Kd7 {The rest of the game was not read: line 4: 2. d5 is not a legal move} *"},
        {"1. e4 e5 {no end\n", "1. e4 e5 {The rest of the game was not read: line 1: the comment has no closing} *"},
    };
    for (const auto& c : cases) {
        const PgnImport r = import_pgn_text(c.text, std::strlen(c.text));
        ASSERT_TRUE(r.game) << c.text;
        EXPECT_NE(r.reason, "") << c.text;
        const std::string written = pgn_text(r.game);
        EXPECT_EQ(movetext(written), c.movetext) << written;
        EXPECT_NE(written.find("[Result \"*\"]\n"), std::string::npos) << written;
        EXPECT_EQ(written.find(PGN_STOP_TAG), std::string::npos) << written;
        const PgnImport again = import_pgn_text(written.data(), written.size());
        ASSERT_TRUE(again.game) << written;
        EXPECT_EQ(again.reason, "") << written;
        EXPECT_EQ(again.game->length, r.game->length) << written;
        // Read back, the note is a comment like any other: written again, the same text.
        EXPECT_EQ(movetext(pgn_text(again.game)), c.movetext);
        game_free(again.game);
        game_free(r.game);
    }
    const std::string text = cases[0].text;
    const PgnImport r = import_pgn_text(text.data(), text.size());
    ASSERT_TRUE(r.game);
    ASSERT_TRUE(play_line(r.game, "g1f3"));
    EXPECT_EQ(movetext(pgn_text(r.game)), "1. e4 e5 2. Nf3 *");
    game_free(r.game);
}

}  // namespace
