// Commands take effect in the order they come, however fast they come: each "stop" stops the search it follows,
// each "go" gets its "bestmove", also when "quit" or the end of input follows at once, and no line, however long,
// makes the engine read more than its limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uci/engine_process.h"
#include "uci/input.h"

namespace {

// Every line the engine writes until it ends or stays silent for the time.
std::vector<std::string> lines_until_silent(Engine* engine, int timeout_ms) {
    std::vector<std::string> lines;
    std::string line;
    while (engine->read_line(&line, timeout_ms)) lines.push_back(line);
    return lines;
}

int count_starting(const std::vector<std::string>& lines, const std::string& word) {
    int n = 0;
    for (const std::string& line : lines) n += line == word || line.rfind(word + " ", 0) == 0;
    return n;
}

// A client clicking through moves in analysis: the "stop" of the first search and the "go" and "stop" of the
// next come together while the first still runs. The second search stops at its own "stop", long before the
// input closes.
TEST(UciOrder, EachStopStopsTheSearchItFollows) {
    Engine engine;
    engine.send("position startpos");
    engine.send("go infinite");
    engine.read_until("info");
    engine.send("stop\nposition startpos moves e2e4\ngo infinite\nstop");
    EXPECT_TRUE(legal_after(START_FEN, {}).count(bestmove_of(engine.read_until("bestmove"))));
    EXPECT_TRUE(legal_after(START_FEN, {"e2e4"}).count(bestmove_of(engine.read_until("bestmove"))))
        << "the second search ignored its stop";
    engine.send("isready");
    EXPECT_EQ(engine.read_until("readyok").size(), 1u) << "a bestmove too many";
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(UciOrder, ManyPairsSentAtOnceGetABestmoveEach) {
    constexpr int PAIRS = 1000;
    std::string text = "position startpos moves d2d4";
    for (int i = 0; i < PAIRS; ++i) text += "\ngo infinite\nstop";
    Engine engine;
    engine.send(text);
    for (int i = 0; i < PAIRS; ++i) {
        const std::vector<std::string> lines = engine.read_until("bestmove");
        ASSERT_TRUE(legal_after(START_FEN, {"d2d4"}).count(bestmove_of(lines))) << "pair " << i;
    }
    engine.send("isready");
    EXPECT_EQ(engine.read_until("readyok").size(), 1u);
}

// Every "go" before "quit" or the end of input is answered; nothing after "quit" is read.
TEST(UciOrder, QuitAndEndOfInputAnswerEveryQueuedGo) {
    for (const bool quit : {true, false}) {
        Engine engine;
        engine.send(std::string("position startpos\ngo depth 1\ngo depth 1\ngo infinite\ngo depth 1") +
                    (quit ? "\nquit\ngo depth 1" : ""));
        if (!quit) engine.close_input();
        const std::vector<std::string> lines = lines_until_silent(&engine, 5000);
        EXPECT_EQ(count_starting(lines, "bestmove"), 4) << (quit ? "quit" : "end of input");
        for (const std::string& line : lines) {
            if (line.rfind("bestmove", 0) == 0) {
                EXPECT_TRUE(legal_after(START_FEN, {}).count(word_after(line, "bestmove"))) << line;
            }
        }
        EXPECT_EQ(engine.wait_exit(), 0);
    }
}

// A line is read to its limit; the rest of it, to its line end, is dropped with a note, and the next line is
// read as usual.
TEST(UciOrder, LongLineIsCutAtTheLimit) {
    std::string moves = "position startpos moves e2e4";
    const std::string cut_here = moves + std::string(UCI_LINE_LIMIT - moves.size(), ' ');
    Engine engine;
    engine.send(cut_here + " e7e5 isready");
    const std::vector<std::string> lines = engine.read_until("info");
    EXPECT_NE(lines.back().find("longer than 1048576 bytes"), std::string::npos) << lines.back();
    engine.send("go depth 1");
    const std::vector<std::string> answer = engine.read_until("bestmove");
    EXPECT_EQ(count_starting(answer, "readyok"), 0) << "the rest of the long line was read as a command";
    EXPECT_TRUE(legal_after(START_FEN, {"e2e4"}).count(bestmove_of(answer))) << "the line's start was not kept";
}

// A line as a test message shows it: its length and its start.
std::string shown(const std::string& line, bool cut) {
    return std::to_string(line.size()) + (cut ? " bytes, cut: " : " bytes: ") + line.substr(0, 8);
}

// The buffer below the session: each case feeds the bytes in pieces of the given size, then ends the input.
TEST(UciInput, LinesAreTakenWholeUpToTheLimit) {
    const std::string at_limit(UCI_LINE_LIMIT, 'a');
    const std::string limit_text = std::to_string(UCI_LINE_LIMIT);
    struct Case {
        std::string bytes;
        size_t piece;
        std::vector<std::string> lines;  // what take_line gives, in order, as shown()
    };
    const Case cases[] = {
        {"uci\r\nisready\n", 3, {"3 bytes: uci", "7 bytes: isready"}},
        {"\n\nquit", 1, {"0 bytes: ", "0 bytes: ", "4 bytes: quit"}},  // the unfinished rest at the end
        {at_limit + "\nstop\n", 4096, {limit_text + " bytes: aaaaaaaa", "4 bytes: stop"}},
        {at_limit + "bbbb\nstop\n", 4096, {limit_text + " bytes, cut: aaaaaaaa", "4 bytes: stop"}},
        {at_limit + std::string(3 * UCI_LINE_LIMIT, 'b') + "\nstop",
         65536,
         {limit_text + " bytes, cut: aaaaaaaa", "4 bytes: stop"}},
        {std::string(3 * UCI_LINE_LIMIT, 'b'), 65536, {limit_text + " bytes, cut: bbbbbbbb"}},
    };
    for (const Case& c : cases) {
        Input in;
        std::vector<std::string> lines;
        size_t largest = 0;
        const auto take_all = [&] {
            std::string line;
            bool cut;
            while (take_line(&in, &line, &cut)) lines.push_back(shown(line, cut));
        };
        for (size_t at = 0; at < c.bytes.size(); at += c.piece) {
            add_input(&in, c.bytes.data() + at, std::min(c.piece, c.bytes.size() - at));
            largest = std::max(largest, in.pending.size());
            take_all();
        }
        in.at_end = true;
        take_all();
        EXPECT_EQ(lines, c.lines) << c.bytes.size() << " bytes";
        EXPECT_LE(largest, UCI_LINE_LIMIT + c.piece) << "the buffer grew past a line and a piece";
    }
}

}  // namespace
