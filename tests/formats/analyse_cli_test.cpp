// vela-cli analyse: the games of a file written again with evaluations and marks, read back by the PGN reader
// to the same lines; a game read in part analysed as far as it goes, with the reason; files that cannot be read
// and usage errors.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/cli_run.h"
#include "formats/pgn.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {

class AnalyseCommand : public testing::Test {
protected:
    std::string path = testing::TempDir() + "vela_analyse_" + std::to_string(getpid()) + ".pgn";
    void TearDown() override { std::remove(path.c_str()); }
    void write(const std::string& text) { std::ofstream(path) << text; }
};

// The moves of every game of a PGN text, as the reader plays them, one game a line.
std::string main_lines(const std::string& text) {
    PgnReader* reader = pgn_open_text(text.data(), text.size());
    Game* game = game_alloc();
    std::string lines;
    if (game && game_new_game(game)) {
        PgnGame info;
        while (pgn_next_game(reader, game, &info)) {
            std::stringstream tree(pgn_tree_text(game));
            for (std::string item; std::getline(tree, item);) {
                // "move", the path, the number, the move; a path with a dot is in a variation.
                const size_t path = item.find('\t') + 1, number = item.find('\t', path) + 1;
                if (item.rfind("move\t", 0) == 0 && item.substr(path, number - path).find('.') == std::string::npos)
                    lines += item.substr(item.find('\t', number) + 1) + " ";
            }
            lines += "\n";
        }
    }
    game_free(game);
    pgn_close(reader);
    return lines;
}

// The text with its line breaks made spaces: the writer breaks lines anywhere between words.
std::string flat(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const char* const two_games =
    "[White \"Alice\"]\n[Black \"Bob\"]\n[Result \"*\"]\n\n"
    "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qf3 Nd4 5. Qd1 Nxe4 6. Ne2 Bc5 7. Nxd4 Bxd4 *\n\n"
    "[White \"Carol\"]\n[Black \"Dan\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n";

TEST_F(AnalyseCommand, EveryGameReadBackToTheSameLine) {
    write(two_games);
    const CliRun all = run_cli("analyse --depth 8 --threads 2 --all " + path, "", 120);
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");  // not a terminal: no progress bar
    EXPECT_EQ(main_lines(all.out), main_lines(two_games));
    EXPECT_EQ(count(all.out, "[%eval "), 14u + 7u) << all.out;
    EXPECT_EQ(count(flat(all.out), "{Vela analysis, depth 8. White: "), 2u) << all.out;
    EXPECT_NE(flat(all.out).find("4. Qf3 $4 {[%eval "), std::string::npos) << all.out;
    EXPECT_NE(flat(all.out).find("Blunder. Qxf7# was best.} (4. Qxf7#)"), std::string::npos) << all.out;
    EXPECT_NE(flat(all.out).find("4. Qxf7# {[%eval #0]} 1-0"), std::string::npos) << all.out;

    // Game 2 alone, and by time: the same line, its tags kept.
    const CliRun second = run_cli("analyse --time 20 --game 2 " + path);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(main_lines(second.out), "e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7# \n");
    EXPECT_NE(second.out.find("[White \"Carol\"]"), std::string::npos);
    EXPECT_NE(flat(second.out).find("{Vela analysis, 20 ms a position. White: "), std::string::npos) << second.out;
}

// A game whose move text stops at a move that cannot be played: the moves before it are analysed, and the
// reason is said on standard error.
TEST_F(AnalyseCommand, GameReadInPartIsAnalysedAsFarAsItGoes) {
    write("[White \"Carol\"]\n\n1. d4 d5 2. c4 Nxe9 3. Nc3 *\n");
    const CliRun part = run_cli("analyse --depth 6 --threads 1 " + path);
    EXPECT_EQ(part.status, 0);
    EXPECT_EQ(main_lines(part.out), "d4 d5 c4 \n");
    EXPECT_EQ(count(part.out, "[%eval "), 3u) << part.out;
    EXPECT_EQ(part.err, "vela-cli: \"" + path +
                            "\", game 1 stops early: line 3: 2... Nxe9 is not a legal move; "
                            "analysed as far as it was read\n");
    const CliRun all = run_cli("analyse --depth 6 --threads 1 --all " + path);
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, part.out);
    EXPECT_EQ(all.err, part.err);
}

// On a terminal the progress bar is drawn on standard error, redrawn in place and cleared at the end (script(1)
// gives the program a terminal; without it the test has nothing to run on).
TEST_F(AnalyseCommand, ProgressBarOnlyOnATerminal) {
    if (std::system("command -v script > /dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    write("1. e4 e5 2. Nf3 Nc6 *\n");
    const std::string out = path + ".out";
    const CliRun run = run_shell("timeout 60 script -qec '" + build_program("vela-cli") +
                                 " analyse --depth 4 --threads 1 " + path + " > " + out + "' /dev/null");
    EXPECT_EQ(run.status, 0);
    // The bar is redrawn as positions finish; on a busy machine several may finish between two redraws, so
    // which partial states appear is not fixed.
    EXPECT_NE(run.out.find("\rgame 1 [#"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("/5, 0:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("] 5/5, 0:00 left \r\033[K"), std::string::npos) << run.out;
    std::ifstream written(out);
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_EQ(main_lines(text.str()), "e4 e5 Nf3 Nc6 \n");
    std::remove(out.c_str());
}

TEST_F(AnalyseCommand, FilesThatCannotBeReadAndUsageErrors) {
    const std::string dir = testing::TempDir() + "vela_analyse_dir_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    write(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    for (const std::string& file : {std::string("/nonexistent.pgn"), dir, path}) {
        for (const char* how : {"analyse --depth 4 ", "analyse --depth 4 --all "}) {
            const CliRun run = run_cli(how + file);
            EXPECT_EQ(run.status, 1) << how << file;
            EXPECT_EQ(run.out, "") << how << file;
            EXPECT_EQ(run.err.rfind("vela-cli: cannot import \"" + file + "\": ", 0), 0u) << run.err;
        }
    }
    std::filesystem::remove_all(dir);

    write(two_games);
    const CliRun past = run_cli("analyse --depth 4 --game 3 " + path);
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.err, "vela-cli: cannot import \"" + path + "\": there is no game 3: the file holds 2 games\n");
    for (const char* bad :
         {"analyse", "analyse --time 10 --depth 4 x.pgn", "analyse --all --game 2 x.pgn", "analyse --depth 0 x.pgn",
          "analyse --depth 61 x.pgn", "analyse --threads 0 x.pgn", "analyse --time x.pgn", "analyse --game -1 x.pgn",
          "analyse a.pgn b.pgn", "analyse --frobnicate x.pgn"})
        EXPECT_EQ(run_cli(bad).status, 2) << bad;
}

}  // namespace
