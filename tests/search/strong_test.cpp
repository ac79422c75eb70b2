// The Strong search style: mates found at their distance, the draw rules, the hard limit and a stop request,
// legal moves in random positions with the Game left as it was, helper threads, and a node count that repeats.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "board/movegen.h"
#include "board/uci_text.h"
#include "game/game.h"
#include "search/search.h"
#include "search/search_call.h"
#include "search/search_support.h"
#include "search/strong/strong_call.h"
#include "search/strong/strong_search.h"
#include "support.h"

namespace {

StrongLimits depth_limit(int depth) {
    StrongLimits limits;
    limits.max_depth = depth;
    return limits;
}

bool is_legal(const Game* game, Move m) {
    MoveList legal;
    game_legal_moves(game, &legal);
    for (int i = 0; i < legal.count; ++i)
        if (legal.moves[i] == m) return true;
    return false;
}

struct MateCase {
    const char* fen;
    const char* move;
    int plies;
};

TEST(StrongSearch, FindsMatesAtTheirDistance) {
    const MateCase cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 1},
        {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "g3g6", 3},
        {"5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - - 0 1", "c6c4", 3},
        {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", "f6a6", 5},
        {"r3q1kr/ppp5/3p2pQ/8/3PP1b1/5R2/PPP3P1/5RK1 w - - 0 1", "f3f8", 5},
    };
    for (const MateCase& c : cases) {
        SCOPED_TRACE(c.fen);
        GamePtr game = owned_game_at(c.fen);
        const StrongResult r = strong_search(game.get(), depth_limit(20));
        EXPECT_STREQ(move_to_uci(r.best), c.move);
        EXPECT_EQ(r.score, STRONG_MATE - c.plies);
    }
    // The mated side sees its mate coming, and a side with no move is mated or stalemated.
    GamePtr mated = owned_game_at("6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1");
    EXPECT_GT(strong_search(mated.get(), depth_limit(8)).score, -STRONG_MATE + 100);
    GamePtr no_move = owned_game_at("R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1");
    const StrongResult none = strong_search(no_move.get(), depth_limit(5));
    EXPECT_EQ(none.best, NULL_MOVE);
    EXPECT_EQ(none.score, -STRONG_MATE);
    GamePtr stalemate = owned_game_at("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(strong_search(stalemate.get(), depth_limit(5)).score, 0);
}

TEST(StrongSearch, DrawsByRepetitionAndFiftyMoves) {
    // Black, a queen down, repeats the position for the third time.
    GamePtr shuffled = owned_game_at("4k1n1/8/8/8/8/8/8/3QK1N1 w - - 0 1");
    ASSERT_TRUE(play_moves(shuffled.get(), "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1"));
    const StrongResult repeat = strong_search(shuffled.get(), depth_limit(8));
    EXPECT_STREQ(move_to_uci(repeat.best), "f6g8");
    EXPECT_EQ(repeat.score, 0);
    // The same position without its history is lost.
    GamePtr fresh = owned_game_at("4k3/8/5n2/8/8/8/8/3QK1N1 b - - 7 4");
    EXPECT_LT(strong_search(fresh.get(), depth_limit(8)).score, -500);

    // A queen up, every move reaches the hundredth half-move without a mate.
    GamePtr fifty = owned_game_at("7k/8/8/8/8/8/8/1Q5K w - - 99 80");
    EXPECT_EQ(strong_search(fifty.get(), depth_limit(8)).score, 0);
    GamePtr early = owned_game_at("7k/8/8/8/8/8/8/1Q5K w - - 0 80");
    EXPECT_GT(strong_search(early.get(), depth_limit(8)).score, 500);
    // A mate on the hundredth half-move is still a mate.
    GamePtr mate_at_fifty = owned_game_at("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 99 80");
    EXPECT_EQ(strong_search(mate_at_fifty.get(), depth_limit(6)).score, STRONG_MATE - 1);
}

class StopAfter : public StrongListener {
public:
    explicit StopAfter(int iterations) : left_(iterations) {}
    void on_iteration(const StrongInfo& info) override {
        last_depth = info.depth;
        --left_;
    }
    bool should_stop() override { return left_ <= 0; }
    int last_depth = 0;

private:
    int left_;
};

TEST(StrongSearch, StopsAtItsHardLimitAndOnRequest) {
    GamePtr game = owned_game_at("r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9");
    StrongLimits limits;
    limits.soft_ms = 100000;
    limits.hard_ms = 200;
    const auto start = std::chrono::steady_clock::now();
    const StrongResult timed = strong_search(game.get(), limits);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 2000);  // far above the limit: only a search that ignores it fails
    EXPECT_LT(timed.depth, 64);
    EXPECT_TRUE(is_legal(game.get(), timed.best));

    // The request is asked every thousand nodes or so, well within the eleventh iteration here.
    StopAfter listener(10);
    const StrongResult stopped = strong_search(game.get(), depth_limit(64), &listener);
    EXPECT_EQ(listener.last_depth, 10);
    EXPECT_EQ(stopped.depth, 10);
    EXPECT_TRUE(is_legal(game.get(), stopped.best));

    StrongLimits nodes;
    nodes.max_nodes = 5000;
    const StrongResult counted = strong_search(game.get(), nodes);
    EXPECT_LE(counted.nodes, 5000u);
    EXPECT_TRUE(is_legal(game.get(), counted.best));
}

// Random games from the start: at every fifth ply the move and the reply the search gives are legal, and the
// Game is exactly as before.
TEST(StrongSearch, ReturnsLegalMovesAndLeavesTheGame) {
    std::mt19937 random(20261231);
    StrongEngine engine(4);
    for (int game_number = 0; game_number < 6; ++game_number) {
        GamePtr game = owned_game_at("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        for (int ply = 0; ply < 80; ++ply) {
            MoveList legal;
            if (game_legal_moves(game.get(), &legal) == 0) break;
            if (ply % 5 == 4) {
                const GameSnapshot before = snapshot(game.get());
                StrongLimits limits;
                limits.max_nodes = 3000;
                const StrongResult r = engine.search(game.get(), limits);
                ASSERT_TRUE(same_as(game.get(), before));
                ASSERT_TRUE(is_legal(game.get(), r.best)) << move_to_uci(r.best);
                if (r.ponder) {
                    ASSERT_TRUE(game_play_move(game.get(), r.best));
                    EXPECT_TRUE(is_legal(game.get(), r.ponder)) << move_to_uci(r.ponder);
                    game_take_back(game.get());
                }
            }
            ASSERT_TRUE(game_play_move(game.get(), legal.moves[random() % unsigned(legal.count)]));
        }
    }
}

// Helper threads share the table with the main search: the mates are found at their distance all the same, the
// Game is left as it was, a stop request ends every thread, and the nodes reported are all the threads'.
TEST(StrongThreads, FindMatesStopAndLeaveTheGame) {
    StrongEngine engine(8);
    const MateCase cases[] = {
        {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "g3g6", 3},
        {"r3q1kr/ppp5/3p2pQ/8/3PP1b1/5R2/PPP3P1/5RK1 w - - 0 1", "f3f8", 5},
    };
    for (const MateCase& c : cases) {
        SCOPED_TRACE(c.fen);
        GamePtr game = owned_game_at(c.fen);
        const GameSnapshot before = snapshot(game.get());
        StrongLimits limits = depth_limit(16);
        limits.threads = 4;
        const StrongResult r = engine.search(game.get(), limits);
        EXPECT_TRUE(same_as(game.get(), before));
        EXPECT_STREQ(move_to_uci(r.best), c.move);
        EXPECT_EQ(r.score, STRONG_MATE - c.plies);
    }

    GamePtr game = owned_game_at("r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9");
    StrongLimits limits = depth_limit(64);
    limits.threads = 4;
    StopAfter listener(9);
    const auto start = std::chrono::steady_clock::now();
    const StrongResult stopped = engine.search(game.get(), limits, &listener);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 5000);
    EXPECT_EQ(stopped.depth, 9);
    EXPECT_TRUE(is_legal(game.get(), stopped.best));
    // One thread alone to the same depth, on a fresh engine, counts fewer nodes than four threads did.
    StrongEngine alone(8);
    EXPECT_LT(alone.search(game.get(), depth_limit(9)).nodes, stopped.nodes);
}

// The fixed-depth count is the style's signature: the same for a fresh engine and for one cleared.
TEST(StrongSearch, FixedDepthNodeCountRepeats) {
    const char* fens[] = {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"};
    StrongEngine engine(16);
    for (const char* fen : fens) {
        GamePtr game = owned_game_at(fen);
        const StrongResult first = strong_search(game.get(), depth_limit(9));
        engine.clear();
        const StrongResult again = engine.search(game.get(), depth_limit(9));
        EXPECT_EQ(first.nodes, again.nodes) << fen;
        EXPECT_EQ(first.best, again.best) << fen;
        EXPECT_GT(first.nodes, 1000u);
    }
}

TEST(StrongSearch, ClockGivesSoftAndHardLimits) {
    StrongGo go;
    go.time_left_ms = 10000;
    go.increment_ms = 100;
    const StrongLimits clock = strong_limits_for(go);
    EXPECT_GT(clock.soft_ms, 200);
    EXPECT_LT(clock.soft_ms, clock.hard_ms);
    EXPECT_LE(clock.hard_ms, 10000 / 3 + 50);
    StrongGo fixed;
    fixed.move_time_ms = 1000;
    const StrongLimits move_time = strong_limits_for(fixed);
    EXPECT_EQ(move_time.hard_ms, 990);  // less the default overhead
    EXPECT_EQ(move_time.soft_ms, 990);
    StrongGo last;
    last.time_left_ms = 1000;
    last.moves_to_go = 1;
    EXPECT_LT(strong_limits_for(last).hard_ms, 1000);
}

// Strong scores in the classic search's units: plain scores as they are (within the plain range), a mate in n
// plies as the classic search scores it.
TEST(StrongCall, ScoresInClassicUnits) {
    const int cases[][2] = {
        {0, 0},
        {-37, -37},
        {20000, 15000},
        {STRONG_MATE - 1, MATE},
        {-(STRONG_MATE - 2), -(MATE - 1)},
        {STRONG_MATE - 9, MATE - 8},
    };
    for (const auto& c : cases) EXPECT_EQ(strong_score_as_classic(c[0]), c[1]) << c[0];
    EXPECT_TRUE(is_mate_score(strong_score_as_classic(STRONG_MATE - 900)));
    EXPECT_FALSE(is_mate_score(strong_score_as_classic(STRONG_MATE - 1100)));
}

// run_search with the Strong style: it plays its move on the Game, tells each iteration, keeps the engine it
// is given, and hands what it does not do (more lines, a strength level, listed root moves) to the classic
// search, which the listener tells by its statistics. The draw rules at the root refuse as the classic ones do.
TEST(StrongCall, RunSearchPlaysTheStrongMove) {
    struct Case {
        const char* fen;
        int lines, elo;
        bool listed;       // the root moves listed: all but the first legal one
        bool strong;       // searched by the Strong style
        const char* move;  // none: any legal move
        int score;         // checked when not 0
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 1, 0, false, true, "d1d8", MATE},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 2, 0, false, false, "d1d8", MATE},
        {"r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9", 1, 1200, false, false, nullptr, 0},
        {"r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9", 1, 0, true, false, nullptr, 0},
        {"r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9", 1, 0, false, true, nullptr, 0},
    };
    StrongEngine engine(4);
    for (const Case& c : cases) {
        GamePtr game = owned_game_at(c.fen);
        MoveList legal;
        game_legal_moves(game.get(), &legal);
        SearchLimits limits;
        limits.style = SearchStyle::STRONG;
        limits.depth = 8;
        limits.lines = c.lines;
        limits.strength_elo = c.elo;
        limits.strong_engine = &engine;
        if (c.listed) limits.root_moves.assign(legal.moves + 1, legal.moves + legal.count);
        EXPECT_EQ(strong_style_searches(limits), c.strong) << c.fen;
        watching = Watching{};
        captured.clear();
        const int ply = game->ply;
        const SearchResult r = run_search(game.get(), limits, &watching);
        ASSERT_TRUE(r.played) << c.fen;
        EXPECT_EQ(game->ply, ply + 1);
        EXPECT_EQ(game->move_history[ply], r.move);
        EXPECT_TRUE(std::find(legal.moves, legal.moves + legal.count, r.move) != legal.moves + legal.count);
        if (c.listed) {
            EXPECT_NE(r.move, legal.moves[0]);
        }
        if (c.move) {
            EXPECT_EQ(move_to_uci(r.move), std::string(c.move)) << c.fen;
        }
        if (c.score) {
            EXPECT_EQ(r.score, c.score) << c.fen;
        }
        // Both write the Iterations text; only the classic search counts table hits in its statistics.
        EXPECT_NE(captured.find(" --> "), std::string::npos) << captured;
        EXPECT_EQ(captured.find("in transposition table") == std::string::npos, c.strong) << captured;
        if (!c.strong) continue;
        EXPECT_NE(captured.find("[ 1] "), std::string::npos) << captured;
        EXPECT_GT(watching.completed, 0) << c.fen;
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines[size_t(r.line_played)].pv[0], r.move);
        EXPECT_EQ(r.depth, c.score ? 5 : 8) << c.fen;  // a mate in one ends the iterations at depth 5
    }

    // A position standing for the third time: nothing is played, and the report says why.
    GamePtr repeated = owned_game_at("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    ASSERT_TRUE(play_moves(repeated.get(), "g1f1 g8f8 f1g1 f8g8 g1f1 g8f8 f1g1 f8g8"));
    SearchLimits limits;
    limits.style = SearchStyle::STRONG;
    limits.depth = 4;
    captured.clear();
    EXPECT_FALSE(run_search(repeated.get(), limits, &watching).played);
    EXPECT_FALSE(captured.empty());
}

}  // namespace
