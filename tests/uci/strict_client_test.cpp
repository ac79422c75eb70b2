// A strict client of the engine, as a fussy chess program would be: every option line must parse, every info
// line other than an "info string" must have a score and a legal line, every best move and ponder move must be
// legal, no line may be of an unknown kind, and nothing may come on standard error. It plays a game against
// the engine itself with every kind of "go".

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "uci/engine_process.h"

namespace {

bool is_number(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

// "option name NAME type KIND ..." as the protocol defines it; the reason when the line does not parse.
std::string option_problem(const std::string& line, std::set<std::string>* names) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.size() < 5 || w[0] != "option" || w[1] != "name") return "not an option line";
    size_t i = 2;
    std::string name;
    for (; i < w.size() && w[i] != "type"; ++i) name += (name.empty() ? "" : " ") + w[i];
    if (name.empty() || i + 1 >= w.size()) return "no name or no type";
    if (!names->insert(name).second) return "a second option " + name;
    const std::string kind = w[i + 1];
    const std::vector<std::string> rest(w.begin() + long(i) + 2, w.end());
    if (kind == "button") return rest.empty() ? "" : "a button with a value";
    if (rest.size() < 2 || rest[0] != "default") return "no default";
    if (kind == "check") return rest.size() == 2 && (rest[1] == "true" || rest[1] == "false") ? "" : "bad check";
    if (kind == "string") return "";
    if (kind == "spin") {
        if (rest.size() != 6 || rest[2] != "min" || rest[4] != "max") return "a spin needs default, min and max";
        if (!is_number(rest[1]) || !is_number(rest[3]) || !is_number(rest[5])) return "a spin's values are numbers";
        const long d = std::atol(rest[1].c_str()), lo = std::atol(rest[3].c_str()), hi = std::atol(rest[5].c_str());
        return lo <= d && d <= hi ? "" : "a spin's default outside its range";
    }
    if (kind == "combo") return "";
    return "unknown option type " + kind;
}

// What is wrong with a line the engine sent while the game's moves so far stood on the board; none when fine.
std::string line_problem(const std::string& line, const std::vector<std::string>& moves) {
    if (line == "readyok" || line.rfind("info string ", 0) == 0) return "";
    if (line.rfind("info ", 0) == 0) {
        const std::string kind = word_after(line, "score");
        if (kind != "cp" && kind != "mate") return "an info line without a score";
        if (!is_number(word_after(line, kind))) return "a score that is not a number";
        const std::vector<std::string> pv = words_after(line, "pv");
        if (!line_is_legal(START_FEN, moves, pv)) return "a line that is not legal";
        return "";
    }
    if (line.rfind("bestmove ", 0) == 0) {
        const std::string best = word_after(line, "bestmove");
        const std::set<std::string> legal = legal_after(START_FEN, moves);
        if (best == "0000") return legal.empty() ? "" : "no move where there are moves";
        if (!legal.count(best)) return "a best move that is not legal";
        const std::string ponder = word_after(line, "ponder");
        if (line.find(" ponder") != std::string::npos && !line_is_legal(START_FEN, moves, {best, ponder}))
            return "a ponder move that is not legal";
        return "";
    }
    return "a line of no known kind";
}

TEST(StrictClient, AGameWithEveryKindOfGo) {
    const std::string err =
        (std::filesystem::temp_directory_path() / ("vela_uci_strict_" + std::to_string(getpid()))).string();
    {
        Engine engine(EngineStart{{}, err, ""});
        engine.send("uci");
        std::set<std::string> names;
        for (const std::string& line : engine.read_until("uciok")) {
            if (line == "uciok" || line.rfind("id name ", 0) == 0 || line.rfind("id author ", 0) == 0) continue;
            EXPECT_EQ(option_problem(line, &names), "") << line;
        }
        // Helper threads search beside every kind of go, stops and ponder hits included.
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (const std::string& option :
             {std::string("MultiPV value 2"), std::string("Ponder value true"), std::string("Hash value 8"),
              std::string("OwnBook value true"), "Threads value " + std::to_string(threads)})
            engine.send("setoption name " + option);
        engine.send("ucinewgame");
        engine.send("isready");
        engine.read_until("readyok");

        std::vector<std::string> moves;
        int clock[2] = {4000, 4000};
        for (int ply = 0; ply < 48; ++ply) {
            engine.send(startpos_with(moves));
            switch (ply % 5) {
                case 0:
                    engine.send("go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
                                " winc 30 binc 30");
                    break;
                case 1:
                    engine.send("go ponder movetime 100");
                    usleep(50000);
                    engine.send("ponderhit");
                    break;
                case 2: engine.send("go nodes 4000"); break;
                case 3:
                    engine.send("go infinite");
                    usleep(60000);
                    engine.send("stop");
                    break;
                default: engine.send("go depth 4"); break;
            }
            const std::vector<std::string> lines = engine.read_until("bestmove");
            for (const std::string& line : lines) EXPECT_EQ(line_problem(line, moves), "") << ply << ": " << line;
            const std::string best = bestmove_of(lines);
            if (best.empty() || best == "0000") break;
            moves.push_back(best);
        }
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
    }
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "") << "standard error";
    std::filesystem::remove(err);
}

}  // namespace
