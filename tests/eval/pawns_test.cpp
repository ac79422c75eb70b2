// Pawn-structure analysis: the sets and scores of small structures, and colour symmetry.

#include <gtest/gtest.h>

#include "eval/pawns.h"
#include "eval_helpers.h"

namespace {

// Runs the pawn analysis on a FEN position and returns the entry by value, so it outlives the Game
// it came from. The tests check its square sets and White's-view scores against fixed values and
// against a mirrored position; the last test goes through the pawn hash instead. The entry starts
// zeroed and stays so when load gives no Game.
PawnEntry analyse(const std::string& fen) {
    PawnEntry e{};
    GamePtr g = load(fen);
    if (g) analyse_pawns(g->board, &e);
    return e;
}

}  // namespace

TEST(PawnAnalysis, NoPawns) {
    const PawnEntry e = analyse("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // One bit per file: without pawns all eight are open, and none counts as half-open. An entry
    // left zeroed by a failed load would fail here.
    EXPECT_EQ(e.open_files, 0xFF);
    EXPECT_EQ(e.white_half_open | e.black_half_open, 0);
    EXPECT_EQ(e.doubled | e.weak | e.passed | e.connected_passers | e.white_strong | e.black_strong, 0u);
    EXPECT_EQ(e.white_outposts | e.black_outposts, 0u);
    EXPECT_EQ(e.pawn_score, 0);
    EXPECT_EQ(e.passer_score, 0);
    EXPECT_EQ(e.passer_race_score, 0);
}

struct PawnCase {
    const char* name;
    const char* fen;
    int pawn_score, passer_score, passer_race_score;
    SquareSet passed, connected, weak, doubled;
};

TEST(PawnAnalysis, SmallStructures) {
    // Both c5 pairs score 2 * 15 + 16 = 46 as passers; standing side by side shows in connected,
    // weak and pawn_score, 24 against 19.
    const PawnCase cases[] = {
        {"lone a2", "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", -15, 17, 8, squares("a2"), 0, squares("a2"), 0},
        {"c5 d5 connected", "4k3/8/8/2PP4/8/8/8/4K3 w - - 0 1", 24, 2 * 15 + 16, 2 * 32, squares("c5 d5"),
         squares("c5 d5"), 0, 0},
        {"c5 e5 apart", "4k3/8/8/2P1P3/8/8/8/4K3 w - - 0 1", 19, 2 * 15 + 16, 2 * 32, squares("c5 e5"), 0,
         squares("c5 e5"), 0},
        {"c2 c3 doubled", "4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1", -7, 15 + 4, 16, squares("c3"), 0, squares("c2 c3"),
         squares("c2")},
    };
    for (const PawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PawnEntry e = analyse(c.fen);
        EXPECT_EQ(e.passed, c.passed);
        EXPECT_EQ(e.connected_passers, c.connected);
        EXPECT_EQ(e.weak, c.weak);
        // Of two pawns on one file the rear one is in doubled: c2 behind c3.
        EXPECT_EQ(e.doubled, c.doubled);
        EXPECT_EQ(e.pawn_score, c.pawn_score);
        EXPECT_EQ(e.passer_score, c.passer_score);
        EXPECT_EQ(e.passer_race_score, c.passer_race_score);
    }
}

TEST(PawnAnalysis, OutpostsAndStrongSquares) {
    PawnEntry e = analyse("4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1");
    EXPECT_EQ(e.black_outposts, squares("c4"));

    e = analyse("4k3/8/4p3/8/3P4/8/8/4K3 w - - 0 1");
    EXPECT_EQ(e.weak, squares("d4 e6"));
    // d4 guards both c5 and e5, but only e5, straight in front of the e6 pawn, is an outpost.
    EXPECT_EQ(e.white_outposts, squares("e5"));
    EXPECT_EQ(e.white_strong, squares("c5 e5"));
    EXPECT_EQ(e.black_strong, squares("d5 f5"));
    EXPECT_EQ(e.open_files, 0xFF & ~(1u << 3) & ~(1u << 4));
    // A half-open file belongs to the side without a pawn on it: White gets the e-file, bit 4,
    // where only e6 stands.
    EXPECT_EQ(e.white_half_open, 1u << 4);
    EXPECT_EQ(e.black_half_open, 1u << 3);
}

TEST(PawnAnalysis, BackwardPawn) {
    // c3 lags behind b4 and d4 while d5 guards c4, a square no White pawn can ever contest.
    PawnEntry e = analyse("4k3/8/8/3p4/1P1P4/2P5/8/4K3 w - - 0 1");
    EXPECT_TRUE(e.weak & bit(sq("c3")));
    EXPECT_EQ(e.black_outposts, squares("c4"));
    // Defended twice it is no longer backward: its neighbours stand beside it.
    e = analyse("4k3/8/8/3p4/8/1PPP4/8/4K3 w - - 0 1");
    EXPECT_FALSE(e.weak & bit(sq("c3")));
}

TEST(PawnAnalysis, MirroredStructureNegatesScores) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "4k3/pp3p1p/2p3p1/3P4/1P5P/P4P2/6P1/4K3 w - - 0 1",
        "4k3/8/1p1p4/1P1P1p2/2P2P2/7p/6PP/4K3 w - - 0 1",
        "4k3/p1p1p1p1/1p1p1p1p/8/PP4PP/2P2P2/3PP3/4K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const PawnEntry a = analyse(fen), b = analyse(mirror_fen(fen));
        EXPECT_EQ(a.pawn_score, -b.pawn_score);
        EXPECT_EQ(a.passer_score, -b.passer_score);
        EXPECT_EQ(a.passer_race_score, -b.passer_race_score);
        // Swapping the bytes reverses the ranks and keeps the files, so rank 2 meets rank 7. Weak
        // and passed hold both colours in one set; the strong squares and outposts are kept per
        // colour, so White's are compared with Black's.
        EXPECT_EQ(a.weak, __builtin_bswap64(b.weak));
        EXPECT_EQ(a.white_strong, __builtin_bswap64(b.black_strong));
        EXPECT_EQ(a.white_outposts, __builtin_bswap64(b.black_outposts));
        EXPECT_EQ(a.passed, __builtin_bswap64(b.passed));
    }
}

TEST(PawnAnalysis, HashReturnsTheStoredEntryAndPassedPawnsAgree) {
    GamePtr g = load("4k3/pp3p1p/2p3p1/3P4/1P5P/P4P2/6P1/4K3 w - - 0 1");
    const PawnEntry* first = pawn_analysis(g->board, g->pawn_hash);
    EXPECT_EQ(first->key, g->board->pawn_key);
    EXPECT_EQ(pawn_analysis(g->board, g->pawn_hash), first);
    EXPECT_EQ(pawn_probe(g->pawn_hash, g->board->pawn_key), first);
    EXPECT_EQ(pawn_probe(g->pawn_hash, g->board->pawn_key ^ 1), nullptr);
    // passed_pawns takes the board alone, without the hash, and must give the same set.
    EXPECT_EQ(passed_pawns(g->board), first->passed);
}
