// vela-cli pgn: game N of a file, the list of its games, the export, and the exit status of each; a book, a
// PGN file or a pipe that is no regular file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/cli_run.h"

namespace {

class PgnCommand : public testing::Test {
protected:
    std::string path = testing::TempDir() + "vela_cli_" + std::to_string(getpid()) + ".pgn";
    void SetUp() override {
        std::ofstream(path) << "[Event \"Club\"]\n[White \"Alice\"]\n[Black \"Bob\"]\n[Result \"1-0\"]\n"
                               "[Date \"2024.05.01\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"
                               "[White \"Carol\"]\n[Black \"Dan\"]\n\n1. d4 d5 2. Nxe9 *\n";
    }
    void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(PgnCommand, GamesByNumber) {
    const CliRun first = run_cli("pgn " + path);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out,
              "White: Alice\nBlack: Bob\ne4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7\n"
              "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4\n");
    EXPECT_EQ(first.err, "");

    // Read in part: the reason on standard error, and still a success.
    const CliRun second = run_cli("pgn --game 2 " + path);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out,
              "White: Carol\nBlack: Dan\nd4 d5\nrnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq - 0 2\n");
    EXPECT_EQ(second.err, "vela-cli: \"" + path + "\", game 2 stops early: line 12: 2. Nxe9 is not a legal move\n");

    const CliRun past = run_cli("pgn --game 3 " + path);
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.out, "");
    EXPECT_EQ(past.err, "vela-cli: cannot import \"" + path + "\": there is no game 3: the file holds 2 games\n");

    EXPECT_EQ(run_cli("pgn /nonexistent.pgn").status, 1);
    for (const char* bad : {"pgn", "pgn --game 0 x.pgn", "pgn --game", "pgn --list --game 2 x.pgn", "pgn a b",
                            "pgn --tree --export x.pgn", "pgn --list --tree x.pgn"})
        EXPECT_EQ(run_cli(bad).status, 2) << bad;
}

TEST_F(PgnCommand, ListAndExport) {
    const CliRun list = run_cli("pgn --list " + path);
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "1\tAlice\tBob\t1-0\t2024.05.01\t7\n2\tCarol\tDan\t?\t?\t2\n");
    EXPECT_EQ(list.err, "vela-cli: game 2 stops early: line 12: 2. Nxe9 is not a legal move\n");

    const CliRun exported = run_cli("pgn --export " + path);
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(
        exported.out,
        "[Event \"Club\"]\n[Site \"?\"]\n[Date \"2024.05.01\"]\n[Round \"?\"]\n[White \"Alice\"]\n[Black \"Bob\"]\n"
        "[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n");

    // Game 2 was read in part: its export says where the reading stopped, and gives no result.
    const CliRun part = run_cli("pgn --export --game 2 " + path);
    EXPECT_EQ(part.status, 0);
    EXPECT_EQ(part.out.substr(part.out.find("\n\n")),
              "\n\n1. d4 d5 {The rest of the game was not read: line 12: 2. Nxe9 is not a legal\nmove} *\n");

    // The tree: every move with its path, then what stands beside it.
    const std::string annotated = path + ".tree.pgn";
    std::ofstream(annotated) << "{Hi} 1. e4 $1 (1. d4 {Or this}) 1... e5 *\n";
    const CliRun tree = run_cli("pgn --tree " + annotated);
    EXPECT_EQ(tree.status, 0);
    EXPECT_EQ(tree.out,
              "comment\t0\tbefore\tHi\nmove\t1\t1.\te4\nnag\t1\tafter\t$1\nmove\t1.1.1\t1.\td4\n"
              "comment\t1.1.1\tafter\tOr this\nmove\t2\t1...\te5\n");
    EXPECT_EQ(run_cli("pgn " + annotated).out, "e4 e5\nrnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2\n");
    std::remove(annotated.c_str());

    // The export is read back to the same game.
    const std::string again = path + ".again.pgn";
    std::ofstream(again) << exported.out;
    EXPECT_EQ(run_cli("pgn " + again).out, run_cli("pgn " + path).out);
    std::remove(again.c_str());
}

// A named pipe is never waited for: a book must be a regular file, and a pipe that nobody writes to holds no
// game. A pipe with a writer is read.
TEST(CliFiles, PipesAreNotWaitedFor) {
    const std::string dir = testing::TempDir() + "vela_cli_fifo_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const CliRun book = run_cli("book --book " + fifo + " rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(book.status, 1);
    EXPECT_EQ(book.err, "vela-cli: cannot open the opening book \"" + fifo + "\": the file is not a regular file\n");
    const CliRun pgn = run_cli("pgn " + fifo);
    EXPECT_EQ(pgn.status, 1);
    EXPECT_EQ(pgn.err, "vela-cli: cannot import \"" + fifo + "\": the pipe holds no game\n");
    EXPECT_EQ(run_cli("pgn --list " + fifo).status, 1);
    EXPECT_EQ(run_cli("pgn --export " + fifo).status, 1);
    const CliRun piped = run_cli("pgn --list /dev/stdin", "printf '[White \"A\"]\\n\\n1. e4 e5 *\\n' | ");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, "1\tA\t?\t?\t?\t2\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
