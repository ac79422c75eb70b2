// The alpha-beta and quiescence nodes: draws, bounds, the table, the null move, and the Game given back intact.

#include <gtest/gtest.h>

#include "board/makemove.h"
#include "eval/eval.h"
#include "game/game.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tt.h"
#include "search_support.h"
#include "support.h"

namespace {

SearchWorker worker;  // the nodes' state, fresh for each Game

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const FOOLS_MATE = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";  // White is mated
const char* const BACK_RANK = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";                           // Rd8 mates

// A Game ready for a node call, as the driver leaves it before searching.
Game* searchable(const char* fen) {
    Game* game = game_at(fen);
    if (!game) return nullptr;
    game->root_board = game->board;
    game->root_ply = game->ply;
    reset_history(game);
    worker = SearchWorker{};
    return game;
}

// evaluate is given the window too, so an expected value is taken with the same alpha and beta as
// the search call it is compared with.
int eval_of(Game* game, int alpha, int beta) { return evaluate(game, game->side, alpha, beta); }

TEST(Quiescence, EarlyReturns) {
    struct Row {
        const char* name;
        const char* fen;
        int qdepth, alpha, beta;
        uint64_t nodes;  // node_count afterwards: 0 when no move was generated
    };
    const Row rows[] = {
        {"twenty plies down: evaluation only", START, -160, -MATE, MATE, 0},
        {"stand pat at or above beta", START, 0, -MATE, -MATE + 1, 0},
        {"only a losing capture", "4k3/8/3p4/4p3/8/8/8/K3R3 w - - 0 1", 0, -MATE, MATE, 1},
        {"mated at an odd distance counts as evaluation", FOOLS_MATE, -8, -MATE, MATE, 1},
    };
    for (const Row& r : rows) {
        Game* game = searchable(r.fen);
        ASSERT_NE(game, nullptr) << r.name;
        const int e = eval_of(game, r.alpha, r.beta);
        EXPECT_EQ(worker.quiescence(game, 3, r.qdepth, r.alpha, r.beta), e) << r.name;
        EXPECT_EQ(worker.node_count, r.nodes) << r.name;
        EXPECT_EQ(worker.move_count, 0u) << r.name;
        game_free(game);
    }
}

TEST(Quiescence, MatedTwoPliesDownIsAMate) {
    Game* game = searchable(FOOLS_MATE);
    EXPECT_EQ(worker.quiescence(game, 3, -16, -MATE, MATE), 3 - MATE);
    game_free(game);
}

TEST(Quiescence, DeltaTestReturnsTheOptimisticBound) {
    // Rook takes an undefended pawn: exchange +100.
    Game* game = searchable("4k3/8/8/4p3/8/8/8/K3R3 w - - 0 1");
    const int alpha = eval_of(game, -MATE, MATE) + 2000;
    const int e = eval_of(game, alpha, alpha + 1);
    ASSERT_LT(e + 600, alpha);
    EXPECT_EQ(worker.quiescence(game, 0, 0, alpha, alpha + 1), e + 100 + 500);
    EXPECT_EQ(worker.move_count, 0u);
    game_free(game);
}

TEST(AlphaBeta, DrawsAndMatesBeforeSearching) {
    struct Row {
        const char* name;
        const char* fen;
        const char* moves;  // played first
        int height, alpha, beta;
        int expected;
    };
    const Row rows[] = {
        {"fifty-move rule", "4k3/8/8/8/8/8/4P3/R3K3 w - - 100 80", "", 0, -MATE, MATE, 0},
        {"fifty-move rule does not save the mated", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 100 3",
         "", 0, -MATE, MATE, -MATE},
        {"one earlier repetition", START, "g1f3 g8f6 f3g1 f6g8", 3, -MATE, MATE, 0},
        {"king and bishop against king", "4k3/8/8/8/8/8/4B3/4K3 w - - 0 1", "", 0, -MATE, MATE, 0},
        {"king and knight against king", "4k3/8/8/8/8/8/4n3/4K3 w - - 0 1", "", 0, -MATE, MATE, 0},
        {"no line mates sooner than the mate already found", START, "", 12, MATE - 10, MATE, MATE - 10},
    };
    for (const Row& r : rows) {
        Game* game = searchable(r.fen);
        ASSERT_NE(game, nullptr) << r.name;
        ASSERT_TRUE(play_moves(game, r.moves)) << r.name;
        EXPECT_EQ(worker.alpha_beta(game, r.height, 16, r.alpha, r.beta), r.expected) << r.name;
        EXPECT_EQ(worker.node_count, 0u) << r.name;
        EXPECT_EQ(worker.tt_hits, 0u) << r.name;
        game_free(game);
    }
}

TEST(AlphaBeta, MaterialThatCanStillMateIsSearched) {
    for (const char* fen :
         {"4k3/8/8/8/8/8/3NN3/4K3 w - - 0 1", "4k3/8/8/8/8/8/3BN3/4K3 w - - 0 1", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"}) {
        Game* game = searchable(fen);
        worker.alpha_beta(game, 0, 16, -MATE, MATE);
        EXPECT_GT(worker.node_count, 0u) << fen;
        game_free(game);
    }
}

// Alone, an entry must be deeper than the node; with the table shared by helper threads (same_depth_cut), an
// entry of the same depth cuts too, and a shallower one still does not.
TEST(AlphaBeta, TableCutOffNeedsAWholePlyMoreAndNoFiftyMoveThreat) {
    struct Row {
        int depth;
        int fifty;
        int same_depth_cut;
        bool cut;
    };
    const Row rows[] = {{23, 0, 0, true}, {24, 0, 0, false}, {23, 79, 0, true}, {23, 80, 0, false},
                        {24, 0, 1, true}, {25, 0, 1, false}, {24, 80, 1, false}};
    for (const Row& r : rows) {
        Game* game = searchable(START);
        worker.same_depth_cut = r.same_depth_cut;
        const uint64_t key = game->board->key;
        tt_store(game->tt, key_low(key), key_high(key), 3, 123, TT_EXACT, 0);
        game->fifty_counter[game->ply] = uint8_t(r.fifty);
        const int s = worker.alpha_beta(game, 0, r.depth, -MATE, MATE);
        worker.same_depth_cut = 0;
        EXPECT_EQ(worker.node_count == 0, r.cut)
            << "depth " << r.depth << ", fifty " << r.fifty << ", " << r.same_depth_cut;
        if (r.cut) {
            EXPECT_EQ(s, 123);
            EXPECT_EQ(game->pv_from_tt[1], 1);
        }
        game_free(game);
    }
}

TEST(AlphaBeta, MateScoresAreStoredFromTheNodeAndReadFromTheRoot) {
    Game* game = searchable(BACK_RANK);
    // Mated at height 6: 16000 - 6 from the root; stored as 16000 - 1, a mate one ply from the node.
    EXPECT_EQ(worker.alpha_beta(game, 5, 16, -MATE, MATE), MATE - 6);
    const uint64_t key = game->board->key;
    TTEntry entry;
    ASSERT_TRUE(tt_probe(game->tt, key_low(key), key_high(key), &entry));
    EXPECT_EQ(entry.score, MATE - 1);
    EXPECT_EQ(entry.move, listed_move(game, "d1d8"));
    worker.clear_statistics();
    EXPECT_EQ(worker.alpha_beta(game, 3, 8, -MATE, MATE), MATE - 4);
    EXPECT_EQ(worker.node_count, 0u);
    game_free(game);
}

TEST(AlphaBeta, TheGameIsGivenBackOnEveryPath) {
    struct Row {
        const char* fen;
        const char* moves;
        int depth;
        int abort_at;  // poll call that asks to stop; 0: never
    };
    const Row rows[] = {
        {START, "", 40, 0},
        {START, "e2e4 e7e5 g1f3 b8c6", 80, 2},
        {START, "", 48, 1},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "", 40, 0},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "", 80, 3},
        {FOOLS_MATE, "", 24, 0},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "", 96, 2},
    };
    for (const Row& r : rows) {
        Game* game = searchable(r.fen);
        ASSERT_TRUE(play_moves(game, r.moves));
        game->root_board = game->board;
        worker.listener = count_polls(r.abort_at);
        const GameSnapshot before = snapshot(game);
        const int s = worker.alpha_beta(game, 0, r.depth, -MATE, MATE);
        EXPECT_TRUE(same_as(game, before)) << r.fen << " " << r.moves;
        if (r.abort_at) {
            EXPECT_EQ(s, 0) << r.fen;
            EXPECT_EQ(worker.abort_flag, 1) << r.fen;
        }
        game_free(game);
    }
}

// Quiescence nodes count as well, so the count steps over multiples of the interval between two alpha_beta
// nodes; each interval the count has crossed must still bring one look at the clock, and no more than one.
TEST(AlphaBeta, PollsOncePerIntervalCrossed) {
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "2br2k1/ppp2p1p/4p1p1/4P2q/2P1Bn2/2Q5/PP3P1P/4R1RK b - - 0 1",
    };
    for (const char* fen : fens) {
        Game* game = searchable(fen);
        worker.listener = count_polls();
        for (int depth = ONE_PLY; worker.node_count < 32 * POLL_INTERVAL; depth += ONE_PLY)
            worker.alpha_beta(game, 0, depth, -MATE, MATE);
        const uint64_t crossed = worker.node_count / POLL_INTERVAL;
        // The first node polls at a count of 0; the last interval may end inside quiescence with no node after.
        EXPECT_GE(uint64_t(poll_count.calls), crossed) << fen << ": " << worker.node_count << " nodes";
        EXPECT_LE(uint64_t(poll_count.calls), crossed + 1) << fen << ": " << worker.node_count << " nodes";
        game_free(game);
    }
}

// A node limit cuts the search off at the node that sees it reached, in alpha_beta and in quiescence alike:
// the search makes not one move more, returns 0 with the stop flag set, and gives the Game back.
TEST(NodeLimit, StopsAtTheLimitExactlyAndGivesTheGameBack) {
    struct Row {
        const char* fen;
        int depth;  // 0: a quiescence search
        uint64_t limit;
    };
    const char* const KIWI = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const char* const CAPTURES = "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7";
    const Row rows[] = {
        {KIWI, 0, 1},          {KIWI, 0, 40},
        {CAPTURES, 0, 7},      {KIWI, 40, 1},
        {KIWI, 40, 1000},      {KIWI, 48, 54321},
        {CAPTURES, 48, 50000}, {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 80, 7777},
    };
    auto search = [](Game* game, int depth) {
        return depth ? worker.alpha_beta(game, 0, depth, -MATE, MATE) : worker.quiescence(game, 0, 0, -MATE, MATE);
    };
    for (const Row& r : rows) {
        Game* game = searchable(r.fen);
        search(game, r.depth);
        ASSERT_GT(worker.move_count, r.limit) << r.fen << " at " << r.depth << ": too small a search for the limit";
        game_free(game);

        game = searchable(r.fen);
        const GameSnapshot before = snapshot(game);
        worker.node_limit = r.limit;
        const int s = search(game, r.depth);
        worker.node_limit = 0;
        EXPECT_EQ(worker.move_count, r.limit) << r.fen << " at " << r.depth;
        EXPECT_EQ(worker.abort_flag, 1) << r.fen;
        EXPECT_EQ(s, 0) << r.fen;
        EXPECT_TRUE(same_as(game, before)) << r.fen;
        game_free(game);
    }
}

// A limit the search does not reach changes nothing in it.
TEST(NodeLimit, AboveTheSearchChangesNothing) {
    const char* const fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    Game* game = searchable(fen);
    const int unlimited = worker.alpha_beta(game, 0, 40, -MATE, MATE);
    const uint64_t moves = worker.move_count, nodes = worker.node_count;
    game_free(game);

    game = searchable(fen);
    worker.node_limit = moves + 1;
    EXPECT_EQ(worker.alpha_beta(game, 0, 40, -MATE, MATE), unlimited);
    worker.node_limit = 0;
    EXPECT_EQ(worker.move_count, moves);
    EXPECT_EQ(worker.node_count, nodes);
    EXPECT_EQ(worker.abort_flag, 0);
    game_free(game);
}

TEST(NullMove, PassesTheTurnAndCarriesTheFiftyMoveCount) {
    Game* game = searchable("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2");
    game->fifty_counter[game->ply] = 37;
    const GameSnapshot before = snapshot(game);
    const uint64_t key = game->board->key;
    // Squares count from a1 = 0 along the ranks, so d6 is 5 * 8 + 3 = 43. Square 0 can stand for
    // none, as a1 is never an en passant square.
    ASSERT_EQ(game->board->ep_square, 43);
    make_null_move(game);
    EXPECT_EQ(game->ply, before.ply + 1);
    EXPECT_EQ(game->side, SIDE_BLACK);
    EXPECT_EQ(game->move_history[game->ply - 1], NULL_MOVE);
    EXPECT_EQ(game->fifty_counter[game->ply], 37);
    EXPECT_EQ(game->board->ep_square, 0);
    // Passing gives up the en passant right, so its key part has to leave along with the change of
    // side. Otherwise the same position reached by another way would have a different key.
    EXPECT_EQ(game->board->key, key ^ zobrist_side ^ zobrist_ep[43]);
    EXPECT_EQ(game->repetition_count[game->board->key & 0xFFFF], 1);
    // unmake_move takes back a null move as well, including its entry in repetition_count.
    unmake_move(game);
    EXPECT_TRUE(same_as(game, before));
    game_free(game);
}

TEST(NullMove, TriedOnlyWhenBothSidesHaveAPieceAndASafePush) {
    struct Row {
        const char* name;
        const char* fen;
        bool allowed;
    };
    // In the last row each side has one push, and a pawn guards it: d4-d5 is met by the pawn on
    // e6, and e6-e5 by the pawn on d4.
    const Row rows[] = {
        {"rooks and free pawns", "4k2r/pppp4/8/8/8/8/PPPP4/4K2R w - - 0 1", true},
        {"one side has only a knight", "4k1n1/pppp4/8/8/8/8/PPPP4/4K2R w - - 0 1", false},
        {"no pawns", "4k2r/8/8/8/8/8/8/4K2R w - - 0 1", false},
        {"pawns blocked", "4k2r/8/8/8/8/p7/P7/4K2R w - - 0 1", false},
        {"every push square attacked by a pawn", "4k2r/8/4p3/8/3P4/8/8/4K2R w - - 0 1", false},
    };
    for (const Row& r : rows) {
        Game* game = searchable(r.fen);
        // One king move each gives a real previous move to pass on and leaves White to move again,
        // with the pawns and the other pieces as the row set them.
        ASSERT_TRUE(play_moves(game, "e1f1 e8f8")) << r.name;
        const Move prev = game->move_history[game->ply - 1];
        EXPECT_EQ(null_move_allowed(game, false, prev, 0, 1), r.allowed) << r.name;
        if (r.allowed) {
            EXPECT_FALSE(null_move_allowed(game, true, prev, 0, 10)) << r.name;  // never at a PV node
            // A second null move in a row would only hand the turn back to the same side.
            EXPECT_FALSE(null_move_allowed(game, false, NULL_MOVE, 0, 1)) << r.name;
            // Near mate scores the null move is off: here the window is 15980 to 15981.
            EXPECT_FALSE(null_move_allowed(game, false, prev, MATE - 20, MATE - 19)) << r.name;
        }
        game_free(game);
    }
}

}  // namespace

namespace {

// The counts are 64-bit: a search whose counters start just below 2^32 counts past it without wrapping, and a
// node limit above 2^32 stops it at that count exactly.
TEST(NodeLimit, CountsPassTwoToTheThirtySecond) {
    const char* const fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    constexpr uint64_t NEAR_TOP = (uint64_t(1) << 32) - 1000;
    Game* game = searchable(fen);
    worker.alpha_beta(game, 0, 40, -MATE, MATE);
    const uint64_t moves = worker.move_count, nodes = worker.node_count;
    ASSERT_GT(moves, 5000u);
    game_free(game);

    game = searchable(fen);
    worker.move_count = NEAR_TOP;
    worker.node_count = NEAR_TOP;
    worker.next_poll_mark = NEAR_TOP;
    worker.alpha_beta(game, 0, 40, -MATE, MATE);
    EXPECT_EQ(worker.move_count, NEAR_TOP + moves);
    EXPECT_EQ(worker.node_count, NEAR_TOP + nodes);
    game_free(game);

    game = searchable(fen);
    worker.move_count = NEAR_TOP;
    worker.node_limit = NEAR_TOP + 4000;
    EXPECT_EQ(worker.alpha_beta(game, 0, 40, -MATE, MATE), 0);
    EXPECT_EQ(worker.move_count, NEAR_TOP + 4000);
    EXPECT_EQ(worker.abort_flag, 1);
    game_free(game);
}

}  // namespace
