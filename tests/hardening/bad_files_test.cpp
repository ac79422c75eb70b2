// Bad files given to each reader: a clear reason, no Game, and the caller's Game untouched.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "board/board.h"
#include "book/book.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "game/game.h"
#include "support.h"

namespace {

constexpr char JUNK_BYTES[] = "\x7f" "ELF\x02\x01\x01\x00\xff\xfe\x00\x13\x88\x0a\x9c\x00\x00\x01";
const std::string JUNK(JUNK_BYTES, sizeof JUNK_BYTES - 1);
const std::string FOLDER = "<folder>";
const std::string UNREADABLE = "<unreadable>";

class BadFiles : public testing::Test {
protected:
    std::string dir = testing::TempDir() + "vela_bad_" + std::to_string(getpid());
    void SetUp() override { ::mkdir(dir.c_str(), 0755); }
    void TearDown() override {
        for (const char* name : {"file", "locked"}) std::remove((dir + "/" + name).c_str());
        ::rmdir(dir.c_str());
    }
    // The path of a file with the content, or of the folder itself, or of a file nobody may read.
    std::string path_with(const std::string& content) {
        if (content == FOLDER) return dir;
        const std::string path = dir + (content == UNREADABLE ? "/locked" : "/file");
        std::ofstream(path, std::ios::binary) << (content == UNREADABLE ? "[White \"A\"]\n\n1. e4\n" : content);
        if (content == UNREADABLE) ::chmod(path.c_str(), 0);
        return path;
    }
};

struct Case {
    const char* name;
    std::string content;
    const char* position_reason;  // read_position_file
    const char* pgn_reason;       // import_pgn; "" when a game is imported
};

const Case CASES[] = {
    {"empty", "", "the file holds no position", "the file holds no game"},
    {"junk", JUNK, "White has no king", "the file holds no game"},
    {"no_kings", "8/8/8/8/8/8/8/8 w - - 0 1\n", "White has no king", "the file holds no game"},
    {"fen_tag_without_kings", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4\n", "White has no king",
     "White has no king"},
    {"folder", FOLDER, "the file cannot be read", "the file cannot be read"},
    {"unreadable", UNREADABLE, "the file cannot be opened", "the file cannot be opened"},
};

}  // namespace

TEST_F(BadFiles, PositionAndPgnReadersRefuseWithAReason) {
    for (const Case& c : CASES) {
        if (c.content == UNREADABLE && geteuid() == 0) continue;  // root reads every file
        const std::string path = path_with(c.content);
        const char* reason = nullptr;
        EXPECT_EQ(read_position_file(path.c_str(), 0, &reason), nullptr) << c.name;
        EXPECT_STREQ(reason, c.position_reason) << c.name;
        reason = nullptr;
        Game* game = import_pgn(path.c_str(), &reason);
        EXPECT_EQ(game, nullptr) << c.name;
        EXPECT_STREQ(reason, c.pgn_reason) << c.name;
        game_free(game);
    }
}

// An illegal move ends the import; the moves before it are the game.
TEST_F(BadFiles, PgnWithAnIllegalMoveKeepsTheMovesBefore) {
    Game* game = import_pgn(path_with("[White \"A\"]\n\n1. e4 e5 2. Ke3 Nc6\n").c_str());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->ply, 2);
    EXPECT_EQ(game->length, 2);
    game_free(game);
}

TEST_F(BadFiles, BooksThatCannotBeUsed) {
    EXPECT_EQ(book_open(path_with(FOLDER).c_str()), nullptr);
    if (geteuid() != 0) {
        EXPECT_EQ(book_open(path_with(UNREADABLE).c_str()), nullptr);
    }

    // Junk and a record cut short give no moves; whole records before the cut are still read.
    Game* game = game_at("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const unsigned char record[BOOK_RECORD_SIZE] = {0x46, 0x3b, 0x96, 0x18, 0x16, 0x91, 0xfc, 0x9c, 0x03, 0x1c, 0, 7};
    const std::string whole(reinterpret_cast<const char*>(record), sizeof record);
    const struct {
        std::string content;
        int entries;
    } books[] = {{JUNK, 0}, {whole + whole.substr(0, 9), 1}, {whole.substr(0, 15), 0}};
    for (const auto& b : books) {
        OpeningBook* book = book_open(path_with(b.content).c_str());
        ASSERT_NE(book, nullptr);
        BookMove moves[4];
        EXPECT_EQ(book_entries(book, game->board, game->side, moves, 4), b.entries) << b.content.size();
        book_close(book);
    }
    game_free(game);
}

// A refused position leaves the Game with its line as it was.
TEST_F(BadFiles, RefusedPositionKeepsTheGame) {
    Game* game = game_at("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    ASSERT_TRUE(load_position(game, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
    const std::string before = position_text(game);
    for (const char* text : {"", "8/8/8/8/8/8/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/4K2P w - - 0 1", JUNK.c_str()}) {
        const char* reason = nullptr;
        EXPECT_FALSE(load_position(game, text, &reason)) << text;
        EXPECT_NE(reason, nullptr);
        EXPECT_EQ(position_text(game), before);
    }
    game_free(game);
}
