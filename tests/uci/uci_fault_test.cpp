// UCI sessions at the edges: a forced move, long games, refused positions, standard error, searchmoves, the
// node limit and the opening book's file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "book/polyglot_key.h"
#include "game/game.h"
#include "support.h"
#include "uci/engine_process.h"

namespace {

std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))).string();
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A book with one move of the initial position, of weight 1.
void write_book(const std::string& path, const char* move) {
    GamePtr game = owned_game_at(START_FEN);
    ASSERT_TRUE(game);
    const uint64_t key = polyglot_key(game->board, game->side);
    // The book's move word: destination file and rank, origin file and rank, three bits each.
    const unsigned word = unsigned(move[2] - 'a') | unsigned(move[3] - '1') << 3 | unsigned(move[0] - 'a') << 6 |
                          unsigned(move[1] - '1') << 9;
    unsigned char record[16] = {};
    for (int i = 0; i < 8; ++i) record[i] = (unsigned char)(key >> (56 - 8 * i));
    record[8] = (unsigned char)(word >> 8), record[9] = (unsigned char)word;
    record[11] = 1;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(record, 1, sizeof record, f);
    std::fclose(f);
}

// The only legal move still gets a score in the last info line: the position after it is searched.
TEST(UciFaults, OnlyMoveIsScored) {
    struct Case {
        const char* fen;
        const char* move;
        const char* score;  // none: any centipawn score
    };
    const Case cases[] = {
        {"8/8/8/8/8/5k2/7p/7K w - - 0 1", "h1h2", "cp 0"},             // takes the last pawn: a bare-king draw
        {"r5k1/5ppp/bq6/8/8/8/6PP/6K1 w - - 0 1", "g1h1", "mate -1"},  // and then mated
        {"7k/8/8/8/8/8/1r6/K1q5 w - - 0 1", "", nullptr},              // already mated: no move at all
        {"k7/8/1K6/8/8/8/8/2R5 w - - 0 1", nullptr, nullptr},          // several moves: the plain search
    };
    Engine engine;
    for (const Case& c : cases) {
        engine.send(std::string("position fen ") + c.fen);
        engine.send("go movetime 200");
        const std::vector<std::string> lines = engine.read_until("bestmove");
        const std::string info = last_info(lines);
        EXPECT_NE(info.find(" score "), std::string::npos) << c.fen << ": " << info;
        if (c.move && *c.move) {
            EXPECT_EQ(bestmove_of(lines), c.move) << c.fen;
            EXPECT_EQ(word_after(info, "pv"), c.move) << info;
        }
        if (c.score) {
            EXPECT_NE(info.find(std::string(" score ") + c.score + " "), std::string::npos) << info;
        }
    }
}

// Nothing on standard error by default, with either style; the Report option sends the Classic search's report
// text there (the Strong style has none).
TEST(UciFaults, StandardErrorOnlyWithReport) {
    struct Case {
        bool report;
        const char* style;
    };
    for (const Case& c : {Case{false, "Classic"}, Case{false, "Strong"}, Case{true, "Classic"}}) {
        const std::string path = temp_path("vela_uci_stderr");
        {
            Engine engine(EngineStart{{}, path, ""});
            engine.send("uci");
            engine.read_until("uciok");
            engine.send(std::string("setoption name Style value ") + c.style);
            if (c.report) engine.send("setoption name Report value true");
            engine.send("position startpos moves e2e4");
            engine.send("go depth 4");
            engine.read_until("bestmove");
            engine.send("position fen 8/8/8/8/8/5k2/7p/7K w - - 0 1");
            engine.send("go depth 4");
            engine.read_until("bestmove");
            engine.send("quit");
            EXPECT_EQ(engine.wait_exit(), 0);
        }
        const std::string text = file_text(path);
        std::filesystem::remove(path);
        if (c.report) {
            EXPECT_NE(text.find("[ 1]"), std::string::npos) << text;
            EXPECT_NE(text.find(" --> "), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, "") << c.style;
        }
    }
}

// A long game to a lost position for White (two queens against one) that can still be drawn: the kings shuffle
// for `shuffle_plies`, each side makes a pawn move, and then White's queen and Black's king go there and back
// `cycles` times. The Boards of the shuffle are never needed again: only the moves since the last pawn move.
constexpr const char* DRAWABLE = "k7/7p/q7/q7/8/8/7P/3Q3K w - - 0 1";
std::string long_game(int shuffle_plies, int cycles) {
    const char* shuffle[4] = {"h1g1", "a8b8", "g1h1", "b8a8"};
    const char* cycle[4] = {"d1c1", "a8b8", "c1d1", "b8a8"};
    std::string command = std::string("position fen ") + DRAWABLE + " moves";
    for (int i = 0; i < shuffle_plies; ++i) command += std::string(" ") + shuffle[i % 4];
    if (cycles < 0) return command;
    command += " h2h3 h7h6";
    for (int i = 0; i < 4 * cycles; ++i) command += std::string(" ") + cycle[i % 4];
    return command;
}

// Games of any length are played, and repetitions are found across the history the engine keeps. Each game
// goes to a new engine, so that no earlier position can stand in for it.
TEST(UciFaults, LongGamesAreSearchedWithTheirRepetitions) {
    // The only move that does not lose is Qc1, which repeats the position after White's first Qc1: a draw by
    // the Classic search's rule, which counts a position met again as drawn. (The Strong style waits for the
    // third time, which Black can avoid, and plays on.)
    for (const int plies : {0, 1000, 5000}) {
        Engine engine;
        engine.send("setoption name Style value Classic");
        engine.send(long_game(plies, 1));
        engine.send("go depth 6");
        const std::vector<std::string> lines = engine.read_until("bestmove");
        EXPECT_EQ(bestmove_of(lines), "d1c1") << plies;
        EXPECT_NE(last_info(lines).find(" score cp 0 "), std::string::npos) << plies << ": " << last_info(lines);
    }
    // The shuffle alone: the fifty-move rule and threefold repetition have long applied, yet a move is wanted.
    const std::set<std::string> legal = legal_after(DRAWABLE, {});
    for (const int plies : {920, 1000, 5000}) {
        Engine engine;
        engine.send(long_game(plies, -1));
        engine.send("go depth 4");
        const std::vector<std::string> lines = engine.read_until("bestmove");
        EXPECT_TRUE(legal.count(bestmove_of(lines))) << plies << ": " << bestmove_of(lines);
        EXPECT_NE(last_info(lines).find(" score "), std::string::npos) << plies;
    }
    // Twice round the cycle: White's position is there for the third time since the pawn moves.
    const std::string path = temp_path("vela_uci_long");
    {
        Engine engine(EngineStart{{}, path, ""});
        engine.send("setoption name Report value true");
        engine.send(long_game(1000, 2));
        engine.send("go depth 4");
        engine.read_until("bestmove");
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
    }
    EXPECT_NE(file_text(path).find("Draw (position repeated 3 times)"), std::string::npos);
    std::filesystem::remove(path);
}

// "searchmoves" limits the root to the listed legal moves; illegal ones are named and ignored.
TEST(UciFaults, SearchmovesLimitTheRoot) {
    struct Case {
        const char* go;
        std::set<std::string> allowed;  // empty: nothing to search
        int notes;                      // info strings expected
    };
    const Case cases[] = {
        {"go depth 5 searchmoves a2a3 h2h4", {"a2a3", "h2h4"}, 0},
        {"go searchmoves g1h3 e2e5 depth 4", {"g1h3"}, 1},
        {"go depth 4 searchmoves e1e2 b1d2 b1c3 b1a3", {"b1c3", "b1a3"}, 2},
        {"go depth 4 searchmoves e2e5 e7e5", {}, 3},
    };
    Engine engine;
    for (const Case& c : cases) {
        engine.send("position startpos");
        engine.send(c.go);
        const std::vector<std::string> lines = engine.read_until("bestmove");
        int notes = 0;
        for (const std::string& line : lines) {
            if (line.rfind("info string", 0) == 0) {
                ++notes;
            } else if (line.rfind("info ", 0) == 0 && !c.allowed.empty()) {
                EXPECT_TRUE(c.allowed.count(word_after(line, "pv"))) << c.go << ": " << line;
                EXPECT_NE(line.find(" score "), std::string::npos) << line;
            }
        }
        EXPECT_EQ(notes, c.notes) << c.go;
        if (c.allowed.empty()) {
            EXPECT_EQ(bestmove_of(lines), "0000") << c.go;
        } else {
            EXPECT_TRUE(c.allowed.count(bestmove_of(lines))) << c.go << ": " << bestmove_of(lines);
        }
    }
}

// A book named without a folder is looked for beside the executable first, then in the working folder; a
// book that is not there is reported once, and the engine plays on without it.
TEST(UciFaults, BookFileIsFoundBesideTheProgram) {
    const std::string name = "vela_uci_book_" + std::to_string(getpid()) + ".bin";
    const std::string folder = temp_path("vela_uci_folder");
    std::filesystem::create_directories(folder);
    const std::string beside = (std::filesystem::path(build_program("vela-uci")).parent_path() / name).string();
    const std::string here = (std::filesystem::path(folder) / name).string();
    const auto book_answer = [&] {
        Engine engine(EngineStart{{}, "", folder});
        engine.send("setoption name OwnBook value true");
        engine.send("setoption name BookFile value " + name);
        engine.send("position startpos");
        engine.send("go wtime 60000 btime 60000");
        return bestmove_of(engine.read_until("bestmove"));
    };
    write_book(here, "d2d4");
    EXPECT_EQ(book_answer(), "d2d4") << "from the working folder";
    write_book(beside, "e2e4");
    EXPECT_EQ(book_answer(), "e2e4") << "beside the program first";
    std::filesystem::remove(beside);
    std::filesystem::remove_all(folder);
    {
        Engine engine;
        engine.send("setoption name OwnBook value true");
        engine.send("setoption name BookFile value " + name);
        int notes = 0;
        for (int i = 0; i < 3; ++i) {
            engine.send("position startpos");
            engine.send("go depth 3");
            const std::vector<std::string> lines = engine.read_until("bestmove");
            for (const std::string& line : lines) notes += line.rfind("info string cannot open the book", 0) == 0;
            EXPECT_TRUE(legal_after(START_FEN, {}).count(bestmove_of(lines)));
        }
        EXPECT_EQ(notes, 1);
    }
}

// A BookFile that is a named pipe is refused at once, and the engine plays on without it.
TEST(UciFaults, BookFileThatIsAPipeIsNotWaitedFor) {
    const std::string fifo = temp_path("vela_uci_fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Engine engine;
    engine.send("setoption name OwnBook value true");
    engine.send("setoption name BookFile value " + fifo);
    engine.send("position startpos");
    engine.send("go depth 2");
    const std::vector<std::string> lines = engine.read_until("bestmove");
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "info string cannot open the book \"" + fifo + "\"; playing on without it"),
              1);
    EXPECT_TRUE(legal_after(START_FEN, {}).count(bestmove_of(lines)));
    std::remove(fifo.c_str());
}

}  // namespace
