// What the engine offers beyond the plain protocol: several best lines, pondering, strength levels, the node
// limit and clearing the table.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "uci/engine_process.h"

namespace {

const std::vector<std::string> OPENING = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"};

int number_after(const std::string& line, const std::string& key) { return std::atoi(word_after(line, key).c_str()); }

// With MultiPV N every completed iteration reports its N best lines, best first, with distinct first moves
// and legal lines; with MultiPV 1 the lines carry no rank, as before. The last line is the move played.
TEST(UciFeatures, MultiPvReportsTheBestLinesInOrder) {
    struct Case {
        const char* fen;  // none: the opening above
        int multipv;
        int lines;  // expected per iteration
    };
    const Case cases[] = {
        {nullptr, 1, 1},
        {nullptr, 3, 3},
        {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", 16, 16},  // a mate and many other moves
        {"8/8/8/8/8/5k2/8/7K w - - 0 1", 4, 2},      // two legal moves only
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.send("setoption name MultiPV value " + std::to_string(c.multipv));
        engine.send(c.fen ? std::string("position fen ") + c.fen : startpos_with(OPENING));
        engine.send("go depth 5");
        const std::vector<std::string> lines = engine.read_until("bestmove");
        // With one line the last iteration's line is the last one; with more, a line for the move played follows.
        const size_t iteration_end = c.multipv == 1 ? lines.size() - 1 : lines.size() - 2;
        std::map<int, std::vector<std::string>> by_depth;  // the iteration lines, in order
        for (size_t i = 0; i < iteration_end; ++i)
            if (lines[i].rfind("info depth", 0) == 0) by_depth[number_after(lines[i], "depth")].push_back(lines[i]);
        ASSERT_FALSE(by_depth.empty()) << c.multipv;
        const std::string final_info = lines[lines.size() - 2];
        for (const auto& [depth, group] : by_depth) {
            ASSERT_EQ(int(group.size()), c.lines) << "depth " << depth << " with MultiPV " << c.multipv;
            std::set<std::string> first_moves;
            int previous = 1 << 30;
            for (size_t k = 0; k < group.size(); ++k) {
                const std::string& line = group[k];
                if (c.multipv == 1) {
                    EXPECT_EQ(line.find("multipv"), std::string::npos) << line;
                } else {
                    EXPECT_EQ(number_after(line, "multipv"), int(k + 1)) << line;
                }
                const std::string kind = word_after(line, "score");
                const int value = number_after(line, kind);
                // Mates first, nearest first; then centipawns, highest first.
                const int order = kind == "mate" ? (value > 0 ? 100000 - value : -100000 - value) : value;
                EXPECT_LE(order, previous) << line;
                previous = order;
                const std::vector<std::string> pv = words_after(line, "pv");
                ASSERT_FALSE(pv.empty()) << line;
                EXPECT_TRUE(first_moves.insert(pv[0]).second) << line;
                EXPECT_TRUE(line_is_legal(c.fen ? c.fen : START_FEN, c.fen ? std::vector<std::string>{} : OPENING, pv))
                    << line;
            }
        }
        EXPECT_EQ(word_after(final_info, "pv"), bestmove_of(lines)) << final_info;
        EXPECT_EQ(word_after(final_info, "pv"), word_after(by_depth.rbegin()->second[0], "pv"));
    }
}

// "go ponder" searches until "ponderhit", then as the timed search "go" asked for; "stop" while pondering
// answers at once. The ponder move is legal after the best move.
TEST(UciFeatures, PonderWaitsForPonderhitOrStop) {
    Engine engine;
    engine.send("setoption name Ponder value true");
    for (const bool hit : {true, false}) {
        engine.send(startpos_with(OPENING));
        engine.send("go ponder movetime 300");
        std::string line;
        while (engine.read_line(&line, 700)) EXPECT_NE(line.rfind("bestmove", 0), 0u) << "bestmove while pondering";
        const auto sent = std::chrono::steady_clock::now();
        engine.send(hit ? "ponderhit" : "stop");
        const std::vector<std::string> lines = engine.read_until("bestmove");
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        EXPECT_LT(waited.count(), 5000) << "far more than the movetime after " << (hit ? "ponderhit" : "stop");
        const std::string best = bestmove_of(lines);
        EXPECT_TRUE(legal_after(START_FEN, OPENING).count(best)) << best;
        const std::string ponder = word_after(lines.back(), "ponder");
        ASSERT_FALSE(ponder.empty()) << lines.back();
        std::vector<std::string> after = OPENING;
        after.push_back(best);
        EXPECT_TRUE(legal_after(START_FEN, after).count(ponder)) << lines.back();
    }
}

// "go movetime 500" answers after about 500 ms less the Move Overhead; with a clock, a move with no choice is
// answered at once, far below the move's share of the clock. Loose bounds: a behaviour, not a benchmark.
TEST(UciFeatures, MoveTimeIsSpentAndForcedMovesAreQuick) {
    Engine engine;
    const auto answer_ms = [&](const std::string& position, const std::string& go, std::string* best) {
        engine.send(position);
        engine.send("isready");
        engine.read_until("readyok");
        const auto sent = std::chrono::steady_clock::now();
        engine.send(go);
        *best = bestmove_of(engine.read_until("bestmove"));
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
    };
    std::string best;
    const auto spent = answer_ms(startpos_with(OPENING), "go movetime 500", &best);
    EXPECT_GE(spent, 400);
    EXPECT_LE(spent, 600);
    EXPECT_TRUE(legal_after(START_FEN, OPENING).count(best)) << best;
    // The king in check has one move: the plan for this clock would be about 2.4 s.
    const auto forced = answer_ms("position fen 7k/8/8/8/8/8/7r/Kr6 w - - 0 1", "go wtime 60000 btime 60000", &best);
    EXPECT_LT(forced, 1000);
    EXPECT_EQ(best, "a1b1");
}

// "go nodes N" ends with the last info line at N nodes or fewer; a strength level limits the nodes too, less
// for a lower rating.
TEST(UciFeatures, NodeLimitsAreKept) {
    struct Case {
        std::vector<std::string> options;
        const char* go;
        int most_nodes;
    };
    const Case cases[] = {
        {{}, "go nodes 20000", 20000},
        {{}, "go nodes 150000", 150000},
        {{"UCI_LimitStrength value true", "UCI_Elo value 1000"}, "go wtime 60000 btime 60000", 2000},
        {{"UCI_LimitStrength value true", "UCI_Elo value 1000"}, "go nodes 100", 100},
        {{"UCI_LimitStrength value true", "UCI_Elo value 2200"}, "go wtime 600000 btime 600000", 2000000},
    };
    for (const Case& c : cases) {
        Engine engine;
        for (const std::string& option : c.options) engine.send("setoption name " + option);
        engine.send(startpos_with(OPENING));
        engine.send(c.go);
        const std::vector<std::string> lines = engine.read_until("bestmove");
        EXPECT_TRUE(legal_after(START_FEN, OPENING).count(bestmove_of(lines))) << c.go;
        const int nodes = number_after(last_info(lines), "nodes");
        EXPECT_LE(nodes, c.most_nodes) << c.go << ": " << last_info(lines);
        EXPECT_GT(nodes, 0) << c.go;
    }
}

// Clear Hash empties the table: the next search of the same position finds nothing stored for it. The Classic
// search's report text says when it finds the root in the table.
TEST(UciFeatures, ClearHashEmptiesTheTable) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vela_uci_clear_" + std::to_string(getpid()))).string();
    {
        Engine engine(EngineStart{{}, path, ""});
        engine.send("setoption name Style value Classic");
        engine.send("setoption name Report value true");
        const char* steps[] = {"go depth 5", "go depth 5", "setoption name Clear Hash", "go depth 5"};
        for (const char* step : steps) {
            engine.send(startpos_with(OPENING));
            engine.send(step);
            if (std::string(step).rfind("go", 0) == 0) engine.read_until("bestmove");
        }
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    int searches = 0, finds = 0;  // the second search finds the root stored by the first; the third finds nothing
    std::string line;
    while (std::getline(text, line)) {
        searches += line.rfind("[ 1]", 0) == 0;
        finds += line.rfind("Found TT entry", 0) == 0;
    }
    EXPECT_EQ(searches, 3);
    EXPECT_EQ(finds, 1) << text.str();
}

}  // namespace

namespace {

// The info lines that carry a score, in order.
std::vector<std::string> scored_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> scored;
    for (const std::string& line : lines)
        if (line.rfind("info ", 0) == 0 && line.find(" score ") != std::string::npos) scored.push_back(line);
    return scored;
}

// What a scored line says, without the figures that grow while the search goes on (nodes, nps, time).
std::string what_it_says(const std::string& line) {
    std::string said = word_after(line, "depth") + " " + word_after(line, "seldepth") + " " +
                       word_after(line, "multipv") + " " + word_after(line, "score") + " " +
                       word_after(line, word_after(line, "score")) + " pv";
    for (const std::string& move : words_after(line, "pv")) said += " " + move;
    return said;
}

}  // namespace

// Analysis and pondering search at full strength whatever the level (an info string says so); a timed search
// keeps the level's limit.
TEST(UciFeatures, LimitedStrengthAnalysesAtFullStrength) {
    for (const char* go : {"go infinite", "go ponder wtime 60000 btime 60000"}) {
        Engine engine;
        engine.send("setoption name UCI_LimitStrength value true");
        engine.send("setoption name UCI_Elo value 1000");
        engine.send(startpos_with(OPENING));
        engine.send(go);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        engine.send("stop");
        const std::vector<std::string> lines = engine.read_until("bestmove");
        bool said = false;
        int deepest = 0;
        for (const std::string& line : lines) {
            said = said || line == "info string UCI_LimitStrength: analysis and pondering search at full strength";
            if (line.rfind("info depth", 0) == 0) deepest = std::max(deepest, number_after(line, "depth"));
        }
        EXPECT_TRUE(said) << go;
        // The level's 1000 moves end a search at depth 2 or 3; a second and a half goes far deeper.
        EXPECT_GT(deepest, 5) << go;
    }
    Engine engine;
    engine.send("setoption name UCI_LimitStrength value true");
    engine.send("setoption name UCI_Elo value 1000");
    engine.send(startpos_with(OPENING));
    engine.send("go wtime 60000 btime 60000");
    const std::vector<std::string> lines = engine.read_until("bestmove");
    for (const std::string& line : lines) EXPECT_EQ(line.find("full strength"), std::string::npos) << line;
    EXPECT_LE(number_after(last_info(lines), "nodes"), 2000) << last_info(lines);
}

// Every search ends with one line for the move played, the last info line: its first move is the best move, and
// it never repeats the info line just before it. A strength level that plays another line than the best ends
// with that line.
TEST(UciFeatures, OneFinalLineForTheMovePlayed) {
    struct Case {
        std::vector<std::string> options;
        const char* position;
        const char* go;
    };
    const Case cases[] = {
        {{}, nullptr, "go depth 6"},
        {{}, nullptr, "go nodes 30000"},
        {{"MultiPV value 3"}, nullptr, "go depth 5"},
        {{}, "position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1", "go depth 6"},  // one legal move: scored after it
        {{"UCI_LimitStrength value true", "UCI_Elo value 1200"},
         "position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
         "go depth 9"},
        {{"UCI_LimitStrength value true", "UCI_Elo value 1000"}, nullptr, "go wtime 60000 btime 60000"},
        // Past the first second currmove and progress lines follow the last iteration's: the final line comes
        // after them again.
        {{}, nullptr, "go movetime 2500"},
    };
    for (const Case& c : cases) {
        Engine engine;
        for (const std::string& option : c.options) engine.send("setoption name " + option);
        engine.send(c.position ? c.position : startpos_with(OPENING));
        engine.send(c.go);
        const std::vector<std::string> lines = engine.read_until("bestmove");
        const std::vector<std::string> scored = scored_lines(lines);
        ASSERT_FALSE(scored.empty()) << c.go;
        EXPECT_EQ(word_after(scored.back(), "pv"), bestmove_of(lines)) << c.go << ": " << scored.back();
        // The final line never repeats the info line just before it (currmove or progress lines between the
        // two make the final one needed again, as the last word on the search).
        if (lines.size() >= 3 && lines[lines.size() - 3].find(" score ") != std::string::npos) {
            EXPECT_NE(what_it_says(lines[lines.size() - 3]), what_it_says(scored.back()))
                << c.go << ": " << scored.back();
        }
        EXPECT_EQ(lines[lines.size() - 2], scored.back()) << c.go;
    }
}

// "go mate N" searches for a mate in N moves and ends when it has found one, without a time limit of its own.
TEST(UciFeatures, GoMateFindsTheMate) {
    const char* const mates_in_three[] = {
        "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1",
        "2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - 0 1",
        "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
    };
    for (const char* fen : mates_in_three) {
        Engine engine;
        engine.send(std::string("position fen ") + fen);
        engine.send("go mate 3");
        const std::vector<std::string> lines = engine.read_until("bestmove");
        for (const std::string& line : lines) EXPECT_EQ(line.find("not understood"), std::string::npos) << line;
        const std::string last = last_info(lines);
        EXPECT_EQ(word_after(last, "score"), "mate") << fen << ": " << last;
        EXPECT_EQ(number_after(last, "mate"), 3) << fen << ": " << last;
        EXPECT_TRUE(legal_after(fen, {}).count(bestmove_of(lines))) << fen;
    }
}

// A long search tells the root move it searches after its first second, and sends its nodes, nps and how full
// the table is at least once a second between completed iterations; the iterations' lines carry hashfull too.
// Four seconds of the Classic search's analysis reach an iteration that takes more than one (the Strong style's
// iterations grow more slowly).
TEST(UciFeatures, LongSearchReportsItsProgress) {
    Engine engine;
    engine.send("setoption name Style value Classic");
    engine.send("position fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9");
    engine.send("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    engine.send("stop");
    const std::vector<std::string> lines = engine.read_until("bestmove");
    bool currmove = false, progress = false;
    int previous_time = 0;
    for (const std::string& line : lines) {
        if (line.rfind("info ", 0) != 0 || line.rfind("info string", 0) == 0) continue;
        if (line.find(" currmove ") != std::string::npos) {
            currmove = true;
            EXPECT_GT(number_after(line, "currmovenumber"), 0) << line;
            EXPECT_GT(number_after(line, "depth"), 0) << line;
            continue;
        }
        if (line.rfind("info nodes ", 0) == 0) {
            progress = true;
            EXPECT_FALSE(word_after(line, "nps").empty()) << line;
        }
        EXPECT_FALSE(word_after(line, "hashfull").empty()) << line;
        const int hashfull = number_after(line, "hashfull");
        EXPECT_TRUE(hashfull >= 0 && hashfull <= 1000) << line;
        const int time = number_after(line, "time");
        // A second between lines, with room for a slow poll on a loaded machine.
        if (previous_time >= 1000) {
            EXPECT_LE(time - previous_time, 1500) << line;
        }
        previous_time = time;
    }
    EXPECT_TRUE(currmove);
    EXPECT_TRUE(progress);
}
