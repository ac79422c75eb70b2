// Scripted UCI sessions: the engine runs as a child process and is spoken to through pipes, as a chess program
// would.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "book/polyglot_key.h"
#include "game/game.h"
#include "search/threads.h"
#include "support.h"
#include "uci/engine_process.h"

namespace {

// White mates at once with Qb8 or Qh7.
constexpr const char* MATE_IN_ONE = "7k/8/6K1/8/8/8/8/1Q6 w - - 0 1";
const std::set<std::string> MATING_MOVES = {"b1b8", "b1h7"};

TEST(UciSession, HandshakeInOrderThenReady) {
    const std::vector<std::string> expected = {
        "id name Vela " VELA_VERSION,
        "id author the Vela developers",
        "option name Hash type spin default 16 min 1 max 4096",
        "option name Clear Hash type button",
        "option name OwnBook type check default false",
        "option name BookFile type string default bigbook.bin",
        "option name Report type check default false",
        "option name MultiPV type spin default 1 min 1 max 16",
        "option name Ponder type check default false",
        "option name Threads type spin default 1 min 1 max " + std::to_string(processor_count()),
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 2200 min 1000 max 2200",
        "option name UCI_Chess960 type check default false",
        "option name Move Overhead type spin default 10 min 0 max 5000",
        "option name Style type combo default Strong var Classic var Strong",
        "uciok",
    };
    Engine engine;
    engine.send("uci");
    EXPECT_EQ(engine.read_until("uciok"), expected);
    engine.send("isready");
    EXPECT_EQ(engine.read_until("readyok").size(), 1u);
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// Every kind of move in the moves list and every kind of limit ends in a legal reply, after at least one info,
// with either style.
TEST(UciSession, GoAnswersWithALegalMove) {
    struct Case {
        const char* fen;  // none for startpos
        std::vector<std::string> moves;
        const char* go;
    };
    const Case cases[] = {
        {nullptr, {"e2e4", "e7e5", "g1f3", "b8c6"}, "go movetime 200"},
        {nullptr, {}, "go depth 4"},
        {nullptr, {"d2d4"}, "go wtime 1000 btime 1000 winc 100 binc 100"},
        {nullptr, {"e2e4"}, "go wtime 30 btime 30 movestogo 1"},
        {nullptr, {}, "go nodes 50000"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e8c8"}, "go movetime 200"},
        {"8/4P1k1/8/8/8/8/1p4K1/8 w - - 0 1", {"e7e8q", "b2b1n"}, "go depth 5"},
        {"8/8/8/8/8/5k2/7p/7K w - - 0 1", {}, "go movetime 100"},  // one legal move
        {"8/8/8/3k4/8/8/4Pp2/3K4 b - - 0 1", {"f2f1r"}, "go movetime 100"},
    };
    for (const char* style : {"Classic", "Strong"}) {
        Engine engine;
        engine.send(std::string("setoption name Style value ") + style);
        for (const Case& c : cases) {
            std::string command = c.fen ? std::string("position fen ") + c.fen : "position startpos";
            if (!c.moves.empty()) command += " moves";
            for (const std::string& m : c.moves) command += " " + m;
            engine.send(command);
            engine.send(c.go);
            const std::vector<std::string> lines = engine.read_until("bestmove");
            ASSERT_GE(lines.size(), 2u) << c.go;
            EXPECT_EQ(lines[lines.size() - 2].rfind("info ", 0), 0u) << style << ": " << command;
            EXPECT_NE(lines[lines.size() - 2].find(" score "), std::string::npos) << command;
            EXPECT_TRUE(legal_after(c.fen ? c.fen : START_FEN, c.moves).count(bestmove_of(lines))) << command;
            for (const std::string& line : lines) EXPECT_EQ(line.find("info string"), std::string::npos) << line;
        }
    }
}

// Mated or stalemated at the root: the score first, then the null move.
TEST(UciSession, NoLegalMoveAnswersNullMove) {
    struct Case {
        const char* position;
        const char* info;
    };
    const Case cases[] = {
        {"position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "info depth 0 score mate 0"},
        {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0"},
    };
    Engine engine;
    for (const Case& c : cases) {
        engine.send(c.position);
        engine.send("go movetime 100");
        const std::vector<std::string> lines = engine.read_until("bestmove");
        EXPECT_EQ(lines, (std::vector<std::string>{c.info, "bestmove 0000"})) << c.position;
    }
}

// Mate scores are shown in moves, negative for the side being mated. A position drawn by rule (fifty moves, or a
// third repetition) is still searched: the other program asked for a move.
TEST(UciSession, MatesAreFoundAndScoredInMoves) {
    struct Case {
        const char* position;
        const char* score;
        bool mates;  // the reply must be a mating move
    };
    const Case cases[] = {
        {"fen 7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", "mate 1", true},
        {"fen 7k/8/6K1/8/8/8/8/1Q6 w - - 100 80", "mate 1", true},
        {"fen 7k/8/6K1/8/8/8/8/1Q6 w - - 0 1 moves b1c1 h8g8 c1b1 g8h8 b1c1 h8g8 c1b1 g8h8", "mate 1", true},
        {"fen 7k/p7/6K1/8/8/8/8/1Q6 b - - 0 1", "mate -1", false},
    };
    Engine engine;
    for (const Case& c : cases) {
        engine.send(std::string("position ") + c.position);
        engine.send("go depth 6");
        const std::vector<std::string> lines = engine.read_until("bestmove");
        ASSERT_GE(lines.size(), 2u);
        if (c.mates) {
            EXPECT_TRUE(MATING_MOVES.count(bestmove_of(lines))) << c.position;
        }
        EXPECT_NE(lines[lines.size() - 2].find(std::string(" score ") + c.score + " "), std::string::npos)
            << c.position << ": " << lines[lines.size() - 2];
    }
}

// "go infinite" runs until "stop"; "isready" is answered at once and does not end the search.
TEST(UciSession, InfiniteRunsUntilStopAndAnswersIsready) {
    Engine engine;
    engine.send("position startpos moves e2e4");
    engine.send("go infinite");
    engine.read_until("info");
    engine.send("isready");
    for (const std::string& line : engine.read_until("readyok")) EXPECT_NE(line.rfind("bestmove", 0), 0u);
    std::string line;
    while (engine.read_line(&line, 500)) EXPECT_NE(line.rfind("bestmove", 0), 0u) << "bestmove before stop";
    engine.send("stop");
    const std::vector<std::string> lines = engine.read_until("bestmove");
    EXPECT_TRUE(legal_after(START_FEN, {"e2e4"}).count(bestmove_of(lines)));
    engine.send("isready");
    EXPECT_EQ(engine.read_until("readyok").size(), 1u) << "exactly one bestmove";
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// A search that ends by itself (here: mate found at once) still waits for "stop".
TEST(UciSession, InfiniteWaitsForStopAfterTheSearchEnds) {
    Engine engine;
    engine.send(std::string("position fen ") + MATE_IN_ONE);
    engine.send("go infinite");
    std::string line;
    while (engine.read_line(&line, 1000)) EXPECT_NE(line.rfind("bestmove", 0), 0u) << "bestmove before stop";
    engine.send("stop");
    EXPECT_TRUE(MATING_MOVES.count(bestmove_of(engine.read_until("bestmove"))));
}

TEST(UciSession, QuitEndsTheProcessWithStatusZero) {
    {
        Engine engine;
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
    }
    {  // during a search
        Engine engine;
        engine.send("go infinite");
        engine.read_until("info");
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
    }
    {  // the other program closes the pipe
        Engine engine;
        engine.send("isready");
        engine.read_until("readyok");
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(), 0);
    }
}

// Input that is not understood gets a reason. A refused position leaves no position at all: "go" says so and
// answers the null move until a valid position comes. Other bad input leaves the position as it was: a lone
// king on a1, which every search must still move.
TEST(UciSession, BadInputIsReportedAndChangesNothing) {
    const char* bad_positions[] = {
        "position startpos moves e2e5",
        "position startpos moves e2e4 e7e5 e1e3",
        "position startpos moves e2e4 zz",
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
        "position fen 4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1",  // the side not to move is in check
        "position fen k7/ppKBNR2/QQQQQQQQ/QQQQQQQQ/RRQQQQQ1/QQQQQQQQ/RRBNR3/8 w - - 0 1",  // 29 queens
        "position fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1",
        "position fen",
        "position",
        "position middlegame",
        "position startpos e2e4",
    };
    const char* bad_other[] = {
        "frobnicate",
        "setoption name Nonsense value 3",
        "setoption name Hash value lots",
        "setoption name OwnBook value maybe",
        "setoption name MultiPV value many",
        "setoption name Report value perhaps",
        "setoption Hash 32",
        "setoption name Style value Fast",
        "setoption name Style",
    };
    const char* lone_king = "position fen 7k/8/8/8/8/8/8/K7 w - - 0 1";
    const std::set<std::string> king_moves = {"a1a2", "a1b1", "a1b2"};
    Engine engine;
    for (const char* line : bad_positions) {
        engine.send(lone_king);
        engine.send(line);
        engine.send("isready");
        const std::vector<std::string> reply = engine.read_until("readyok");
        ASSERT_EQ(reply.size(), 2u) << line;
        EXPECT_EQ(reply[0].rfind("info string ", 0), 0u) << line;
        for (int i = 0; i < 2; ++i) {
            engine.send("go depth 3");
            EXPECT_EQ(engine.read_until("bestmove"),
                      (std::vector<std::string>{"info string no position", "bestmove 0000"}))
                << line;
        }
    }
    engine.send(lone_king);
    for (const char* line : bad_other) {
        engine.send(line);
        engine.send("isready");
        const std::vector<std::string> reply = engine.read_until("readyok");
        ASSERT_EQ(reply.size(), 2u) << line;
        EXPECT_EQ(reply[0].rfind("info string ", 0), 0u) << line;
        engine.send("go depth 3");
        EXPECT_TRUE(king_moves.count(bestmove_of(engine.read_until("bestmove")))) << line;
    }
}

TEST(UciSession, AcceptedOptionsSayNothing) {
    const char* good[] = {
        "setoption name Hash value 1",        "setoption name hash value 64",
        "setoption name OwnBook value false", "setoption name BookFile value no such book.bin",
        "setoption name Style value classic", "setoption name style value STRONG",
    };
    Engine engine;
    for (const char* line : good) {
        engine.send(line);
        engine.send("isready");
        EXPECT_EQ(engine.read_until("readyok").size(), 1u) << line;
    }
    engine.send("position startpos moves e2e4");
    engine.send("go depth 4");
    EXPECT_TRUE(legal_after(START_FEN, {"e2e4"}).count(bestmove_of(engine.read_until("bestmove"))));
}

// With UCI_Chess960 a castling is read and written as the king taking its own rook, in the moves of a position
// as in searchmoves and bestmove; without it as the king's two-square step. Each search may play only the
// castling named, and a later step's move exists only where the castlings before it took king and rook.
TEST(UciSession, Chess960CastlingIsTheKingTakingItsRook) {
    constexpr const char* STANDARD = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    constexpr const char* INNER = "1r2k1r1/pp4pp/8/8/8/8/PP4PP/1R2K1R1 w GBgb - 0 1";
    struct Step {
        bool chess960;
        std::string position;
        const char* searched;  // the only move searchmoves allows, so the best move
    };
    const Step steps[] = {
        {false, std::string("fen ") + STANDARD, "e1g1"},
        {true, std::string("fen ") + STANDARD, "e1h1"},
        {true, std::string("fen ") + STANDARD + " moves e1a1", "e8h8"},
        {true, std::string("fen ") + STANDARD + " moves e1a1 e8h8", "c1b1"},  // the king went to c1
        {true, std::string("fen ") + INNER, "e1g1"},  // the king takes the rook on its own target square
        {true, std::string("fen ") + INNER + " moves e1b1", "e8g8"},
        {true, std::string("fen ") + INNER + " moves e1b1 e8g8 d1d8", "f8d8"},  // the rook went to f8
        {false, std::string("fen ") + STANDARD + " moves e1c1", "e8g8"},
    };
    Engine engine;
    for (const Step& step : steps) {
        engine.send(std::string("setoption name UCI_Chess960 value ") + (step.chess960 ? "true" : "false"));
        engine.send("position " + step.position);
        engine.send(std::string("go depth 2 searchmoves ") + step.searched);
        EXPECT_EQ(bestmove_of(engine.read_until("bestmove")), step.searched) << step.position;
    }
    // With the option off, the king taking its rook is no move.
    engine.send("setoption name UCI_Chess960 value false");
    engine.send(std::string("position fen ") + STANDARD + " moves e1h1");
    EXPECT_EQ(engine.read_until("info").back(),
              std::string("info string illegal move \"e1h1\" in position; no position until the next valid one"));
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// A run of games and positions through vela-cli: each answer belongs to the position just given.
TEST(UciSession, PositionsAndNewGamesLeaveNoStaleState) {
    struct Step {
        const char* command;
        const char* fen;  // what the answer must be legal in; none to send the command alone
        std::vector<std::string> moves;
    };
    const Step steps[] = {
        {"position startpos moves e2e4 e7e5 g1f3", START_FEN, {"e2e4", "e7e5", "g1f3"}},
        {"ucinewgame", nullptr, {}},
        {"go depth 3", START_FEN, {}},  // ucinewgame starts from the initial position
        {"position fen 7k/8/8/8/8/8/8/K7 w - - 0 1", "7k/8/8/8/8/8/8/K7 w - - 0 1", {}},
        {"position startpos moves d2d4", START_FEN, {"d2d4"}},
        {"ucinewgame", nullptr, {}},
        {"position fen 4k3/8/8/8/8/8/8/R3K3 b - - 0 1 moves e8d7", "4k3/8/8/8/8/8/8/R3K3 b - - 0 1", {"e8d7"}},
        {"position startpos", START_FEN, {}},
    };
    Engine engine({build_program("vela-cli"), "uci"});
    for (const Step& step : steps) {
        engine.send(step.command);
        if (!step.fen) continue;
        if (std::string(step.command).rfind("go", 0) != 0) engine.send("go depth 3");
        EXPECT_TRUE(legal_after(step.fen, step.moves).count(bestmove_of(engine.read_until("bestmove"))))
            << step.command;
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// A book that knows the initial position: e2e4 with weight 1, d2d4 with weight 0 (never to be chosen).
TEST(UciSession, OwnBookAnswersFromTheBook) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vela_uci_book_" + std::to_string(getpid()) + ".bin")).string();
    {
        Game* game = game_at(START_FEN);
        ASSERT_NE(game, nullptr);
        const uint64_t key = polyglot_key(game->board, game->side);
        game_free(game);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const unsigned moves[2][2] = {{4 | 3 << 3 | 4 << 6 | 1 << 9, 1}, {3 | 3 << 3 | 3 << 6 | 1 << 9, 0}};
        for (const auto& m : moves) {
            unsigned char record[16] = {};
            for (int i = 0; i < 8; ++i) record[i] = (unsigned char)(key >> (56 - 8 * i));
            record[8] = (unsigned char)(m[0] >> 8), record[9] = (unsigned char)m[0];
            record[10] = (unsigned char)(m[1] >> 8), record[11] = (unsigned char)m[1];
            std::fwrite(record, 1, sizeof record, f);
        }
        std::fclose(f);
    }
    Engine engine;
    engine.send("setoption name OwnBook value true");
    engine.send("setoption name BookFile value " + path);
    for (int i = 0; i < 5; ++i) {
        engine.send("position startpos");
        engine.send("go wtime 60000 btime 60000");
        EXPECT_EQ(bestmove_of(engine.read_until("bestmove")), "e2e4");
    }
    engine.send("position startpos moves e2e4");  // not in the book: searched
    engine.send("go depth 3");
    EXPECT_TRUE(legal_after(START_FEN, {"e2e4"}).count(bestmove_of(engine.read_until("bestmove"))));
    std::filesystem::remove(path);

    engine.send("setoption name BookFile value " + path);  // gone now: said so, and searched
    engine.send("position startpos");
    engine.send("go depth 3");
    const std::vector<std::string> lines = engine.read_until("bestmove");
    EXPECT_EQ(lines.front().rfind("info string ", 0), 0u);
    EXPECT_TRUE(legal_after(START_FEN, {}).count(bestmove_of(lines)));
}

}  // namespace
