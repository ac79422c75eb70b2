// Comments, NAGs and variations: what the reader keeps, how the writer writes them, and files read, written
// and read again keeping all of it.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/pgn.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {

// The move text of an export: everything after the blank line.
std::string movetext(const std::string& pgn) { return pgn.substr(pgn.find("\n\n") + 2); }

// The tree without the stops: an export keeps what was read, not why the source's text went on.
std::string without_stops(const std::string& tree) {
    std::stringstream in(tree);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("stop\t", 0) != 0) kept += line + "\n";
    return kept;
}

struct TreeCase {
    const char* name;
    const char* text;
    const char* tree;     // pgn_tree_text of the game read
    const char* written;  // the move text of its export
};

const TreeCase tree_cases[] = {
    {"comments_and_glyphs", "{Start} 1. e4! {good} {twice} e5?! $14 2. Nf3 ; to the end\nNc6 !! *",
     "comment\t0\tbefore\tStart\nmove\t1\t1.\te4\nnag\t1\tafter\t$1\ncomment\t1\tafter\tgood\n"
     "comment\t1\tafter\ttwice\nmove\t2\t1...\te5\nnag\t2\tafter\t$6\nnag\t2\tafter\t$14\nmove\t3\t2.\tNf3\n"
     "comment\t3\tafter\tto the end\nmove\t4\t2...\tNc6\nnag\t4\tafter\t$3\n",
     "{Start} 1. e4 $1 {good} {twice} 1... e5 $6 $14 2. Nf3 {to the end} 2... Nc6 $3\n*\n"},
    // A comment after a variation belongs to the move the variation replaces; white space becomes single spaces.
    {"nested_variations", "1. e4 e5 (1... c5 2. Nf3 (2. c3 { the\n  Alapin }) d6) {after} 2. Nf3 *",
     "move\t1\t1.\te4\nmove\t2\t1...\te5\ncomment\t2\tafter\tafter\nmove\t2.1.1\t1...\tc5\nmove\t2.1.2\t2.\tNf3\n"
     "move\t2.1.2.1.1\t2.\tc3\ncomment\t2.1.2.1.1\tafter\tthe Alapin\nmove\t2.1.3\t2...\td6\nmove\t3\t2.\tNf3\n",
     "1. e4 e5 {after} (1... c5 2. Nf3 (2. c3 {the Alapin}) 2... d6) 2. Nf3 *\n"},
    {"variation_start_notes", "1. d4 ({Or} $5 1. e4 e5) 1... d5 *",
     "move\t1\t1.\td4\ncomment\t1.1.1\tbefore\tOr\nnag\t1.1.1\tbefore\t$5\nmove\t1.1.1\t1.\te4\n"
     "move\t1.1.2\t1...\te5\nmove\t2\t1...\td5\n",
     "1. d4 ({Or} $5 1. e4 e5) 1... d5 *\n"},
    // Evaluation signs are the NAGs they stand for.
    {"evaluation_signs", "1. e4 += e5 =+ (1... c5 +-) 2. Nf3 = *",
     "move\t1\t1.\te4\nnag\t1\tafter\t$14\nmove\t2\t1...\te5\nnag\t2\tafter\t$15\nmove\t2.1.1\t1...\tc5\n"
     "nag\t2.1.1\tafter\t$18\nmove\t3\t2.\tNf3\nnag\t3\tafter\t$10\n",
     "1. e4 $14 e5 $15 (1... c5 $18) 2. Nf3 $10 *\n"},
    // A move that cannot be played ends its variation only; a null move too; the main line reads on.
    {"broken_variations", "1. e4 e5 (1... c5 2. Nxe9 d6) (1... d5 2. -- d4) (1... Nf6) 2. Nf3 *",
     "move\t1\t1.\te4\nmove\t2\t1...\te5\nmove\t2.1.1\t1...\tc5\n"
     "stop\t2.1\tline 1: 2. Nxe9 is not a legal move\nmove\t2.2.1\t1...\td5\n"
     "stop\t2.2\tline 1: 2. -- is a null move: the variation ends there\nmove\t2.3.1\t1...\tNf6\nmove\t3\t2.\tNf3\n",
     "1. e4 e5 (1... c5) (1... d5) (1... Nf6) 2. Nf3 *\n"},
    // A variation of Black's first move after a FEN tag, and a line comment holding "}".
    {"black_first", "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n\n40... Kd7 (40... Kf7 ; a } here\n41. e4) 41. e4 *",
     "move\t1\t40...\tKd7\nmove\t1.1.1\t40...\tKf7\ncomment\t1.1.1\tafter\ta } here\nmove\t1.1.2\t41.\te4\n"
     "move\t2\t41.\te4\n",
     "40... Kd7 (40... Kf7 ; a } here\n41. e4) 41. e4 *\n"},
};

TEST(PgnTree, ReadAndWritten) {
    for (const TreeCase& c : tree_cases) {
        const PgnImport r = import_pgn_text(c.text, std::strlen(c.text));
        ASSERT_TRUE(r.game) << c.name << ": " << r.reason;
        EXPECT_EQ(r.reason, "") << c.name;
        EXPECT_EQ(pgn_tree_text(r.game), c.tree) << c.name;
        EXPECT_EQ(movetext(pgn_text(r.game)), c.written) << c.name;
        game_free(r.game);
    }
}

// Every game of the project's PGN files (chess.js's, and one made with every kind of note), read, written and
// read again: the same tree, and the same text when written again.
TEST(PgnTree, FilesKeepEveryNote) {
    int games = 0, notes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELA_TEST_DATA) + "/pgn")) {
        if (entry.path().extension() != ".pgn") continue;
        const std::string path = entry.path().string();
        const PgnImport counted = import_pgn_file(path.c_str(), 1, true);
        for (int n = 1; n <= counted.games; ++n) {
            const PgnImport first = import_pgn_file(path.c_str(), n);
            ASSERT_TRUE(first.game) << path << " #" << n << ": " << first.reason;
            const std::string tree = pgn_tree_text(first.game), written = pgn_text(first.game);
            const PgnImport again = import_pgn_text(written.data(), written.size());
            ASSERT_TRUE(again.game) << written;
            EXPECT_EQ(again.reason, "") << written;
            EXPECT_EQ(pgn_tree_text(again.game), without_stops(tree)) << path << " #" << n;
            EXPECT_EQ(pgn_text(again.game), written) << path << " #" << n;
            std::stringstream lines(tree);
            for (std::string line; std::getline(lines, line);) notes += line.rfind("move\t", 0) != 0;
            ++games;
            game_free(first.game);
            game_free(again.game);
        }
        game_free(counted.game);
    }
    EXPECT_GT(games, 10);
    EXPECT_GT(notes, 50);  // the made file's notes were read at all
}

// The reader's limits hold for variations: deep nesting is passed over, a variation ends at the line's room.
TEST(PgnTree, VariationLimits) {
    std::string deep = "1. e4 e5";
    for (int i = 0; i < 70; ++i) deep += " (1... c5";
    deep += std::string(70, ')') + " 2. Nf3 *";
    const PgnImport r = import_pgn_text(deep.data(), deep.size());
    ASSERT_TRUE(r.game);
    EXPECT_EQ(r.game->length, 3);
    const std::string tree = pgn_tree_text(r.game);
    EXPECT_NE(tree.find("variations nested deeper than 64 are passed over"), std::string::npos);
    // 64 levels are kept, each with its move.
    size_t moves = 0;
    for (size_t at = tree.find("move\t"); at != std::string::npos; at = tree.find("move\t", at + 1)) ++moves;
    EXPECT_EQ(moves, 3u + 64u);
    const std::string written = pgn_text(r.game);
    const PgnImport again = import_pgn_text(written.data(), written.size());
    ASSERT_TRUE(again.game);
    EXPECT_EQ(pgn_tree_text(again.game), without_stops(tree));
    game_free(r.game);
    game_free(again.game);

    // A variation near the end of the line's room: it stops where the main line would.
    std::string shuffle;
    for (int i = 0; i <= GAME_PLY_LIMIT / 4; ++i) shuffle += " Nf3 Nf6 Ng1 Ng8";
    const std::string text = "1. e4 e5 (1... c5" + shuffle + ") *";
    const PgnImport limit = import_pgn_text(text.data(), text.size());
    ASSERT_TRUE(limit.game);
    EXPECT_EQ(limit.game->length, 2);
    EXPECT_NE(pgn_tree_text(limit.game)
                  .find("stop\t2.1\tline 1: the variation is longer than the " + std::to_string(GAME_PLY_LIMIT) +
                        " moves a line has room for"),
              std::string::npos);
    game_free(limit.game);
}

}  // namespace
