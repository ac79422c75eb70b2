// The static evaluation: known scores, colour symmetry, lazy exits and the final scalings.

#include <gtest/gtest.h>

#include <vector>

#include "board/movegen.h"
#include "eval/pawns.h"
#include "eval/terms.h"
#include "eval_helpers.h"

namespace {

// Every position of a short legal walk from the start position, as FEN.
void walk(Game* g, int depth, std::vector<std::string>& out) {
    out.push_back(position_text(g, nullptr));
    if (depth == 0) return;
    MoveList list;
    generate_moves(&list, g->board, g->side);
    for (int i = 0; i < list.count; ++i) {
        if (!game_play_move(g, list.moves[i])) continue;
        walk(g, depth - 1, out);
        game_take_back(g);
    }
}

}  // namespace

TEST(Evaluate, InitialPositionAndFirstMove) {
    EXPECT_EQ(eval_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 0);
    EXPECT_EQ(eval_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), 0);
    EXPECT_LT(eval_of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"), 0);
}

TEST(Evaluate, MirroredPositionsScoreTheSame) {
    const char* starts[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
        "6k1/5p2/4b1p1/3n3p/2B4P/5NP1/5PK1/8 b - - 0 40",
        "8/P5k1/8/3p4/8/1n6/5PK1/8 w - - 0 60",
    };
    std::vector<std::string> fens;
    for (const char* start : starts) {
        GamePtr g = load(start);
        walk(g.get(), 2, fens);
    }
    ASSERT_GT(fens.size(), 2000u);
    GamePtr a = load(starts[0]), b = load(starts[0]);
    int failures = 0;
    for (const std::string& fen : fens) {
        const std::string mirrored = mirror_fen(fen);
        ASSERT_TRUE(load_position(a.get(), fen.c_str())) << fen;
        ASSERT_TRUE(load_position(b.get(), mirrored.c_str())) << mirrored;
        a->root_board = a->board;
        b->root_board = b->board;
        const int va = evaluate(a.get(), a->side, -16000, 16000), vb = evaluate(b.get(), b->side, -16000, 16000);
        const PawnEntry pa = *pawn_analysis(a.get()), pb = *pawn_analysis(b.get());
        const bool same = va == vb && pa.pawn_score == -pb.pawn_score && pa.passer_score == -pb.passer_score &&
                          pa.passer_race_score == -pb.passer_race_score;
        if (!same && ++failures <= 5) ADD_FAILURE() << fen << " gives " << va << ", mirrored " << vb;
    }
    EXPECT_EQ(failures, 0);
}

TEST(Evaluate, BishopPairAddsFifty) {
    EXPECT_EQ(trace_of("4k3/pppppppp/8/8/8/8/PPPPPPPP/2B1KB2 w - - 0 1").term[TERM_BISHOP_PAIR], 50);
    EXPECT_EQ(trace_of("2b1kb2/pppppppp/8/8/8/8/PPPPPPPP/4KB2 w - - 0 1").term[TERM_BISHOP_PAIR], -50);
}

TEST(Evaluate, TraceSumsToTheScore) {
    const char* fens[] = {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
                          "8/5pk1/6p1/3P4/2P5/6P1/5PK1/8 w - - 0 50"};
    for (const char* fen : fens) {
        const EvalTrace t = trace_of(fen);
        int sum = 0;
        for (int i = 0; i < EVAL_TERM_COUNT; ++i) sum += t.term[i];
        EXPECT_EQ(sum, t.white_score) << fen;
        EXPECT_EQ(t.result, eval_of(fen)) << fen;
    }
}

TEST(Evaluate, LazyExits) {
    // White a queen up, no far-advanced passed pawn: far below alpha returns the material estimate itself.
    const char* fen = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";
    GamePtr g = load(fen);
    const EvalTrace t = trace_of(fen);
    int material = 0;
    for (int i = TERM_MATERIAL; i <= TERM_KNIGHT_PAWNS; ++i) material += t.term[i];
    EXPECT_EQ(evaluate(g.get(), g->side, 2000, 2001), -material);
    EXPECT_EQ(evaluate(g.get(), g->side, -16000, 16000), t.result);
    EXPECT_NE(t.result, -material);

    // Within 1500 but more than 500 outside the window: the second exit, after the pawn structure.
    EvalTrace second{};
    GamePtr h = load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKB1R w KQkq - 0 1");
    const int v = evaluate_traced(h.get(), h->side, 600, 601, &second);
    EXPECT_EQ(second.exit, EXIT_LAZY_2);
    EXPECT_EQ(v, second.white_score);

    // A passed pawn on the fifth rank keeps every term in, whatever the window.
    GamePtr p = load("rnb1kbnr/pp3ppp/8/3P4/8/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1");
    EvalTrace full{};
    evaluate_traced(p.get(), p->side, 5000, 5001, &full);
    EXPECT_EQ(full.exit, EXIT_FULL);
}

TEST(Evaluate, FiftyMoveScaling) {
    GamePtr g = load("4k3/8/8/3r4/8/8/8/R3K2R w - - 0 1");
    ASSERT_NE(g, nullptr);
    g->ply = 1;  // the counter read is that of the previous ply
    g->board_stack[1] = g->board_stack[0];
    g->board = g->board_stack + 1;
    g->root_board = g->board;
    g->fifty_counter[0] = 80;
    const int at80 = evaluate(g.get(), g->side, -16000, 16000);
    g->fifty_counter[0] = 90;
    const int at90 = evaluate(g.get(), g->side, -16000, 16000);
    g->fifty_counter[0] = 101;
    const int at101 = evaluate(g.get(), g->side, -16000, 16000);
    EXPECT_GT(at80, 0);
    EXPECT_EQ(at90, at80 / 2);
    EXPECT_EQ(at101, 0);
}

TEST(Evaluate, CountsFromFilesStayInTheirTables) {
    // Nine pawns of one colour, and a phase far above any game's after imaginary promotions.
    const char* fens[] = {
        "4k3/8/8/8/P7/8/PPPPPPPP/4K3 w - - 0 1",
        "QQQQkQQQ/QQQQQQQQ/8/8/8/8/qqqqqqqq/qqqqKqqq w - - 0 1",
        "rnbqkbnr/rnbqkbnr/8/8/8/8/8/RNBQKBNR w - - 0 1",
    };
    for (const char* fen : fens) {
        const char* reason = "";
        Game* g = load_position_text(fen, &reason);
        if (!g) continue;  // refused by the loader: nothing to evaluate
        g->root_board = g->board;
        const int v = evaluate(g, g->side, -16000, 16000);
        EXPECT_GT(v, -16000) << fen;
        EXPECT_LT(v, 16000) << fen;
        game_free(g);
    }
}
