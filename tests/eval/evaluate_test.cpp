// The static evaluation: known scores, colour symmetry, lazy exits and the final scalings.

#include <gtest/gtest.h>

#include <random>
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

// Positions of random games: from each start, `games` games of up to `plies` random legal moves each, every
// position along the way kept. The generator is seeded, so the set is the same at every run.
std::vector<std::string> random_games(const std::vector<const char*>& starts, int games, int plies) {
    std::mt19937 rng(20240611);
    std::vector<std::string> out;
    for (const char* start : starts) {
        GamePtr g = load(start);
        for (int n = 0; g && n < games; ++n) {
            load_position(g.get(), start);
            for (int ply = 0; ply < plies; ++ply) {
                MoveList list;
                generate_moves(&list, g->board, g->side);
                bool played = false;
                // Try the moves from a random one onwards, so that an illegal pick falls back on the next.
                const int first = list.count ? int(rng() % unsigned(list.count)) : 0;
                for (int i = 0; i < list.count && !played; ++i)
                    played = game_play_move(g.get(), list.moves[(first + i) % list.count]);
                if (!played) break;
                out.push_back(position_text(g.get(), nullptr));
            }
        }
    }
    return out;
}

// Evaluates each position and its mirror image; both must score the same for the side to move, and the pawn
// structure's scores must be negated. Reports the first few that differ and returns how many did.
int mirror_failures(const std::vector<std::string>& fens) {
    GamePtr a = load(fens.front()), b = load(fens.front());
    int failures = 0;
    for (const std::string& fen : fens) {
        const std::string mirrored = mirror_fen(fen);
        EXPECT_TRUE(load_position(a.get(), fen.c_str())) << fen;
        EXPECT_TRUE(load_position(b.get(), mirrored.c_str())) << mirrored;
        a->root_board = a->board;
        b->root_board = b->board;
        int va = evaluate(a.get(), a->side, -16000, 16000), vb = evaluate(b.get(), b->side, -16000, 16000);
        if (va != vb) {
            // The rook tables are cached under a 32-bit key, so after thousands of positions an entry can be
            // found under another position's key. Only Games with empty caches tell an asymmetry apart.
            GamePtr fa = load(fen), fb = load(mirrored);
            va = evaluate(fa.get(), fa->side, -16000, 16000);
            vb = evaluate(fb.get(), fb->side, -16000, 16000);
        }
        const PawnEntry pa = *pawn_analysis(a->board, a->pawn_hash), pb = *pawn_analysis(b->board, b->pawn_hash);
        const bool same = va == vb && pa.pawn_score == -pb.pawn_score && pa.passer_score == -pb.passer_score &&
                          pa.passer_race_score == -pb.passer_race_score;
        if (!same && ++failures <= 5) ADD_FAILURE() << fen << " gives " << va << ", mirrored " << vb;
    }
    return failures;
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
    EXPECT_EQ(mirror_failures(fens), 0);
}

TEST(Evaluate, MirroredPositionsWithThreeOrMoreRooksScoreTheSame) {
    // Which two rooks count as the last pair taken must not depend on the colour.
    const std::vector<std::string> fens = {
        "1R4kr/8/1p4B1/N6p/P6P/3Pp1p1/R1R5/4Q1K1 b - - 0 57",  // three each, paired on a file and on a rank
        "4k3/pppp4/8/8/8/8/R1R1P3/R3K3 w - - 0 1",             // a1, a2, c2: the a-file pair comes last
        "4k3/ppp5/8/8/8/R1R5/4PP2/R3K3 b - - 0 1",             // a1, a3, c3
        "4k3/pp6/8/8/3R4/8/1R3PP1/1R2K1R1 w - - 0 1",          // four: b1, g1, b2, d4
        "r3k2r/ppp2ppp/8/8/8/8/PPP2PPP/RR1RK3 w - - 0 1",      // three on one rank
    };
    EXPECT_EQ(mirror_failures(fens), 0);
}

TEST(Evaluate, MirroredRandomGamesScoreTheSame) {
    // Random legal play reaches what short walks never do: promotions, bare kings, rooks doubled anywhere.
    const std::vector<const char*> starts = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "2r1r1k1/pp3ppp/2r5/8/8/2R5/PP3PPP/2R1R1K1 w - - 0 25",
        "8/3k4/8/2PpP3/8/4K3/8/8 w - d6 0 50",
        "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 b - - 0 1",
    };
    const std::vector<std::string> fens = random_games(starts, 4, 150);
    ASSERT_GT(fens.size(), 1000u);
    EXPECT_EQ(mirror_failures(fens), 0);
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
