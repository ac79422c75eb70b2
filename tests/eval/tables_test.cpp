// The piece-square tables built from pawn structures, and the caches that keep them.

#include <gtest/gtest.h>

#include <tuple>

#include "board/attacks.h"
#include "eval/pawns.h"
#include "eval/pst.h"
#include "eval/tables.h"
#include "eval_helpers.h"

namespace {

// Holds the pawn analysis of a position and the rook, knight and bishop tables derived from it,
// copied out so that they outlive the Game. The first tests compare single squares of these tables
// with fixed values or with a table from a slightly different structure, and the king table is
// built from a phase number alone. The later tests cover the caches: an entry reused for another
// position, the copies made at search setup, and clearing.
struct Built {
    PawnEntry pawns;
    PstEntry rook, knight, bishop;
};

Built build(const std::string& fen) {
    Built b{};
    GamePtr g = load(fen);
    if (!g) return b;
    // Must come first: all three builders read the pawn entry filled here.
    analyse_pawns(g->board, &b.pawns);
    const Square kings[2] = {lowest_square(pieces_of(g->board, WHITE, KING)),
                             lowest_square(pieces_of(g->board, BLACK, KING))};
    build_rook_table(&b.pawns, g->board, kings, &b.rook);
    build_knight_table(&b.pawns, g->board, &b.knight);
    build_bishop_table(&b.pawns, g->board, &b.bishop);
    return b;
}

}  // namespace

TEST(PieceTables, RookTables) {
    const Built open = build("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(open.rook.white[s], 25) << s;
        EXPECT_EQ(open.rook.black[s], 25) << s;
    }
    const Built start = build("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    for (int s = 0; s < 64; ++s) {
        // Every file holds pawns of both sides here, so a rook gets -5 except on the first and
        // last ranks.
        const int expected = rank_of(s) == 0 || rank_of(s) == 7 ? 0 : -5;
        EXPECT_EQ(start.rook.white[s], expected) << s;
        EXPECT_EQ(start.rook.black[s], expected) << s;
    }
}

TEST(PieceTables, BishopTables) {
    const Built none = build("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const Built e4 = build("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
    // Subtracting the pawnless table cancels each square's own value. What remains is the effect
    // of e4: a loss on its square and the two squares behind it on each diagonal, a gain on d5 and
    // f5, which it guards, and no change elsewhere.
    for (int s = 0; s < 64; ++s) {
        int delta = 0;
        if (s == sq("e4")) delta = -20;
        if (s == sq("d3") || s == sq("c2") || s == sq("f3") || s == sq("g2")) delta = -10;
        if (s == sq("d5")) delta = 23;
        if (s == sq("f5")) delta = 22;
        EXPECT_EQ(e4.bishop.white[s], none.bishop.white[s] + delta) << s;
    }
    const Built fixed = build("4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1");
    // With e5 blocking the pawn the penalties grow by half, 10 to 15 and 20 to 30, and reach b1
    // and h1 too.
    for (const char* name : {"d3", "c2", "b1", "f3", "g2", "h1"})
        EXPECT_EQ(fixed.bishop.white[sq(name)], none.bishop.white[sq(name)] - 15) << name;
    EXPECT_EQ(fixed.bishop.white[sq("e4")], none.bishop.white[sq("e4")] - 30);

    const Built fianchetto = build("4k3/8/8/8/8/6P1/5P1P/4K3 w - - 0 1");
    const Built no_fianchetto = build("4k3/8/8/8/8/8/5P1P/4K3 w - - 0 1");
    EXPECT_EQ(fianchetto.bishop.white[sq("g2")] - no_fianchetto.bishop.white[sq("g2")], 15);
    // With White pawns on f2 and g3, a Black bishop on h2 can only go to g1 or take on g3.
    EXPECT_EQ(fianchetto.bishop.black[sq("h2")], -127);
}

TEST(PieceTables, KnightOutpostAndCramp) {
    // d4 against e6: c5 and e5 are strong squares for White knights.
    const Built b = build("4k3/8/4p3/8/3P4/8/8/4K3 w - - 0 1");
    // Besides the centre value and half of it, the fixed parts add 2 + 4 / 2 + 15 = 19. In this
    // structure e5 is an outpost as well as a strong square; c5 is only strong.
    EXPECT_EQ(b.knight.white[sq("e5")], centre[sq("e5")] + 2 + centre[sq("e5")] / 2 + 4 / 2 + 15);
    // A knight in the corner behind its own pawns has nowhere to go.
    const Built corner = build("4k3/8/8/8/8/1P6/2P5/4K3 w - - 0 1");
    // From a1 a knight reaches only b3 and c2, both held by White pawns.
    EXPECT_EQ(corner.knight.white[sq("a1")], -50);
}

TEST(PieceTables, KingTableFadesWithMaterial) {
    PstEntry t;
    build_king_table(4, &t);
    // The full centre value: the formula of the later phases would give (16 - 4) * 12 / 10 = 14,
    // so the weight stops growing at low phases.
    EXPECT_EQ(t.white[sq("e4")], 12);
    build_king_table(11, &t);
    EXPECT_EQ(t.white[sq("e4")], 5 * 12 / 10);
    build_king_table(16, &t);
    EXPECT_EQ(t.white[sq("e4")], 0);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(t.white[s], t.black[s]);
    // Phases no game reaches still give a table that fits its bytes.
    build_king_table(120, &t);
    // Phase 120 counts as 63: -47 * 12 / 10 is -56, as integer division drops the fraction.
    EXPECT_EQ(t.white[sq("e4")], (16 - 63) * 12 / 10);
}

TEST(PieceTables, CacheEntryServesTheOtherColour) {
    // Same pawns (and so the same key) once with only Black knights, then with only White knights.
    const char* black_knights = "4k3/pp3ppp/2n5/3p4/3P4/8/PP3PPP/4K3 w - - 0 1";
    const char* white_knights = "4k3/pp3ppp/8/3p4/3P4/5N2/PP3PPP/4K3 w - - 0 1";
    const char* black_bishops = "4k3/pp3ppp/2b5/3p4/3P4/8/PP3PPP/4K3 w - - 0 1";
    const char* white_bishops = "4k3/pp3ppp/8/3p4/3P4/5B2/PP3PPP/4K3 w - - 0 1";
    for (auto [first, second, cache] :
         {std::tuple{black_knights, white_knights, PST_KNIGHT}, std::tuple{black_bishops, white_bishops, PST_BISHOP}}) {
        SCOPED_TRACE(second);
        const int cold = eval_of(second);
        GamePtr g = load(first);
        evaluate(g.get(), g->side, -16000, 16000);
        // Play the second position on the same Game, with the pawn key of the first.
        GamePtr h = load(second);
        // Saved before the board is overwritten on the next line.
        const uint64_t key = g->board->pawn_key;
        *g->board = *h->board;
        g->board->pawn_key = key;
        g->side = h->side;
        const uint64_t table_key = cache == PST_KNIGHT ? knight_key(g->board) : bishop_key(g->board);
        // A hit here shows that the entry made for the first position is found for the second, so
        // the equal score below depends on that entry holding the other colour's table too.
        EXPECT_NE(pst_probe(g->pst_caches[cache], table_key), nullptr);
        EXPECT_EQ(evaluate(g.get(), g->side, -16000, 16000), cold);
    }
}

TEST(PieceTables, SearchSetupCopiesTheRootTables) {
    GamePtr g = load("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    search_setup(g.get());
    const PstEntry* knight = pst_probe(g->pst_caches[PST_KNIGHT], knight_key(g->board));
    const PstEntry* rook = pst_probe(g->pst_caches[PST_ROOK], rook_key(g->board));
    ASSERT_NE(knight, nullptr);
    ASSERT_NE(rook, nullptr);
    for (int s = 0; s < 64; ++s) {
        // Rows are indexed by twice the piece plus the colour. Pawns and queens have no table from
        // pawn structure, so their rows stay zero.
        EXPECT_EQ(g->search_pst[2 * KNIGHT + BLACK][s], knight->black[s]);
        EXPECT_EQ(g->search_pst[2 * ROOK + WHITE][s], rook->white[s]);
        EXPECT_EQ(g->search_pst[2 * PAWN + WHITE][s], 0);
        EXPECT_EQ(g->search_pst[2 * QUEEN + BLACK][s], 0);
    }
    // Compares addresses: the result is the cached table itself, not the copy in search_pst.
    EXPECT_EQ(current_piece_square_table(g.get(), KNIGHT, BLACK), knight->black);
    EXPECT_EQ(current_piece_square_table(g.get(), QUEEN, WHITE), nullptr);
    EXPECT_NE(current_pawn_entry(g.get()), nullptr);
}

// Cleared caches answer as new ones: a zero-filled slot matches the key 0 only, with zero tables and fields.
TEST(PieceTables, ClearedCachesAnswerAsNew) {
    PstCache* cache = pst_cache_create(16);
    PawnHashTable* pawns = pawn_table_create(16);
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(pawns, nullptr);
    for (const uint64_t key : {uint64_t(0), uint64_t(16), uint64_t(5)}) {
        // With 16 slots, keys 32 and 16 share slot 0, so the second claim replaces the first,
        // while 5 takes slot 5. The sevens make any value that survives the clear visible.
        PstEntry* e = pst_claim(cache, key == 0 ? 32 : key);
        for (int s = 0; s < 64; ++s) e->white[s] = e->black[s] = 7;
        PawnEntry* p = pawn_slot(pawns, key == 0 ? 32 : key);
        // pawn_slot leaves the key to the caller, while pst_claim stores it itself.
        p->key = key == 0 ? 32 : key;
        p->open_files = 0xFF;
    }
    ASSERT_NE(pst_probe(cache, 16), nullptr);
    ASSERT_EQ(pst_probe(cache, 0), nullptr);  // slot 0 holds the key 16
    pst_cache_clear(cache);
    pawn_table_clear(pawns);
    EXPECT_EQ(pst_probe(cache, 16), nullptr);
    EXPECT_EQ(pst_probe(cache, 5), nullptr);
    EXPECT_EQ(pawn_probe(pawns, 16), nullptr);
    const PstEntry* zero = pst_probe(cache, 0);
    ASSERT_NE(zero, nullptr);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(zero->white[s] | zero->black[s], 0) << s;
    const PawnEntry* empty = pawn_probe(pawns, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->open_files, 0);
    // A table built after the clear is found again.
    PstEntry* built = pst_claim(cache, 21);
    built->white[3] = 9;
    ASSERT_EQ(pst_probe(cache, 21), built);
    EXPECT_EQ(pst_probe(cache, 21)->white[3], 9);
    pst_cache_free(cache);
    pawn_table_free(pawns);
}
