// Bad files given to the position and PGN readers: a clear reason and no Game.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>

#include "formats/fen.h"
#include "formats/pgn.h"
#include "game/game.h"
#include "support.h"

namespace {

const std::string JUNK = junk_bytes();
const std::string MISSING = "<missing>";
const std::string FOLDER = "<folder>";
const std::string UNREADABLE = "<unreadable>";
const std::string DEVICE = "<device>";

class BadFiles : public testing::Test {
protected:
    std::string dir = testing::TempDir() + "vela_bad_" + std::to_string(getpid());
    void SetUp() override { ::mkdir(dir.c_str(), 0755); }
    void TearDown() override {
        for (const char* name : {"file", "locked", "fifo"}) std::remove((dir + "/" + name).c_str());
        ::rmdir(dir.c_str());
    }
    // The path of a file with the content, or of the folder itself, or of a file nobody may read.
    std::string path_with(const std::string& content) {
        if (content == FOLDER) return dir;
        if (content == DEVICE) return "/dev/zero";  // endless: read, it would never end
        if (content == MISSING) return dir + "/missing";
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
    {"junk", JUNK, "the placement holds a character that is neither a piece nor a digit 1 to 8",
     "the file holds no game"},
    {"no_kings", "8/8/8/8/8/8/8/8 w - - 0 1\n", "White has no king", "the file holds no game"},
    {"fen_tag_without_kings", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4\n",
     "the placement holds a character that is neither a piece nor a digit 1 to 8", "White has no king"},
    {"missing", MISSING, "the file cannot be opened", "the file cannot be opened"},
    {"folder", FOLDER, "the file cannot be read", "the file cannot be read"},
    {"unreadable", UNREADABLE, "the file cannot be opened", "the file cannot be opened"},
    {"device", DEVICE, "the file is not a regular file", "the file is not a regular file"},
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

// A named pipe is opened without waiting for a writer, and one that nobody writes to reads as empty. Should the
// opening wait all the same, the test lets it go on by opening the pipe for writing once, and fails.
TEST_F(BadFiles, APipeThatNobodyWritesToIsReadAtOnce) {
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto reasons = std::async(std::launch::async, [&fifo] {
        const char* position = nullptr;
        const char* pgn = nullptr;
        Game* game = read_position_file(fifo.c_str(), 0, &position);
        EXPECT_EQ(game, nullptr);
        game_free(game);
        game = import_pgn(fifo.c_str(), &pgn);
        EXPECT_EQ(game, nullptr);
        game_free(game);
        return std::string(position ? position : "(none)") + " / " + (pgn ? pgn : "(none)");
    });
    bool waited = false;
    while (reasons.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        waited = true;
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    EXPECT_FALSE(waited) << "the opening of a pipe waited for a writer";
    EXPECT_EQ(reasons.get(), "the pipe holds no position / the pipe holds no game");
}

// An illegal move ends the import; the moves before it are the game.
TEST_F(BadFiles, PgnWithAnIllegalMoveKeepsTheMovesBefore) {
    Game* game = import_pgn(path_with("[White \"A\"]\n\n1. e4 e5 2. Ke3 Nc6\n").c_str());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->ply, 2);
    EXPECT_EQ(game->length, 2);
    game_free(game);
}
