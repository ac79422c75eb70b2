// Exchange evaluation and the ordering scores that decide which move a node tries first.

#include <gtest/gtest.h>

#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "game/game.h"
#include "search/ordering.h"
#include "search_support.h"
#include "support.h"

namespace {

// One move to evaluate, given by its coordinates. `expected` is the material balance for the side
// that makes it, negative when the exchange loses material.
struct Exchange {
    const char* name;
    const char* fen;
    const char* move;
    int expected;
};

// The rows after the first follow from a pawn at 100, a knight at 325, a rook at 550 and a queen
// at 975. The defended pawn costs the knight: 100 - 325 = -225. When Nf3 also covers d4 the king
// cannot take the queen, so the pawn's 100 stands. With doubled rooks the full sequence on d5
// gives 100 - 550 + 550 - 550 = -450.
TEST(StaticExchange, Examples) {
    const Exchange rows[] = {
        {"pawn takes an undefended queen: quick answer", "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 925},
        {"knight takes a pawn defended by a pawn", "4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", -225},
        {"queen takes a pawn the king alone defends", "8/8/8/3k4/3p4/8/8/3QK3 w - - 0 1", "d1d4", -875},
        {"the king may not recapture into a second attacker", "8/8/8/3k4/3p4/5N2/8/3QK3 w - - 0 1", "d1d4", 100},
        {"knight steps where a pawn takes it", "4k3/8/8/2p5/8/8/2N5/4K3 w - - 0 1", "c2d4", -325},
        {"doubled rooks on both sides: the rear ones join in", "3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -450},
    };
    for (const Exchange& r : rows) {
        Game* game = game_at(r.fen);
        ASSERT_NE(game, nullptr) << r.name;
        const Move m = listed_move(game, r.move);
        ASSERT_NE(m, 0u) << r.name;
        // The evaluation gets the live Board, so a copy taken beforehand shows whether it left
        // every byte as it found it.
        const Board before = *game->board;
        EXPECT_EQ(static_exchange(game->board, m), r.expected) << r.name;
        EXPECT_EQ(std::memcmp(&before, game->board, sizeof(Board)), 0) << r.name;
        game_free(game);
    }
}

// One move scored at height 0. `hash` decides whether the move itself is also passed as the hash
// move, so the same losing capture can be tested in both roles.
struct Ordering {
    const char* name;
    const char* fen;
    const char* move;
    int history;  // counter of the move's colour, kind and destination; 100 as after a search start
    bool hash;
    int expected;
};

// Scores the whole move list of the side to move, with no previous moves given, and picks out the
// score of `m`. A move missing from the list gives -1000000, which no row expects, so the
// comparison fails instead of passing by chance.
int score_of(Game* game, Move m, Move hash_move) {
    MoveList list;
    generate_moves(&list, game->board, game->side);
    int scores[MAX_MOVES], order[MAX_MOVES];
    score_moves(game, &list, 0, hash_move, 0, 0, scores, order);
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == m) return scores[i];
    return -1000000;
}

// The two history rows pin the threshold. At 75 the score stays 24, while at 74 the penalty 4 * 74
// - 400 = -104 sets in at once and gives -80. The hash move's 16000 replaces the capture's own
// score of 2 - 225 = -223 and is not added to it.
TEST(MoveOrdering, ScoresOfQuietMovesAndTheHashMove) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char* black = "rnbqkbnr/pppppppp/8/8/8/P7/1PPPPPPP/RNBQKBNR b KQkq - 0 1";
    const Ordering rows[] = {
        // table e4 - e2 = 20, rank bonus (16 * 1 + 3) / 4 = 4
        {"pawn e2-e4", start, "e2e4", 100, false, 24},
        {"pawn e7-e5, mirrored", black, "e7e5", 100, false, 24},
        // table f3 - g1 = 6, rank bonus (16 * 0 + 2) / 4 = 0
        {"knight g1-f3", start, "g1f3", 100, false, 6},
        {"history at 75: no penalty", start, "e2e4", 75, false, 24},
        {"history at 74: 4 points per point below 100", start, "e2e4", 74, false, 24 + 4 * 74 - 400},
        {"losing capture as hash move", "4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", 100, true, 16000},
        {"losing capture: table change plus exchange", "4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", 100, false,
         (12 - 10) - 225},
    };
    for (const Ordering& r : rows) {
        Game* game = game_at(r.fen);
        ASSERT_NE(game, nullptr) << r.name;
        reset_history(game);
        const Move m = listed_move(game, r.move);
        // Written after reset_history, which would otherwise overwrite it. The index picks a row
        // of 64 destinations by colour and kind, both read from the move word itself.
        game->history[(move_colour(m) * 6 + move_kind(m)) * 64 + move_to(m)] = r.history;
        EXPECT_EQ(score_of(game, m, r.hash ? m : 0), r.expected) << r.name;
        game_free(game);
    }
}

// Every rule of a node's ordering, first rule that applies, in one position: White Ke1 Ra1 Rh1 Ne3 Pb7, Black
// Ke8 Ra8 Pc6 Pd5. With the search tables clear, Ne3-f5 scores 0 (table) + 9 (ranks 2 to 4: (16 * 2 + 4) / 4).
struct Rule {
    const char* name;
    const char* move;
    // Entries two plies up count at height 4 but not at height 2, where h - 2 is 0.
    int height;
    // The opponent's last move and the mover's own move before it; 0 stands for none. They are
    // passed to the scoring and are not played on the board.
    Move prev, prev2;
    // Puts the move into the table under test just before scoring. The lambdas capture nothing, so
    // they convert to this plain function pointer and get all they need as arguments.
    void (*set)(Game* game, Move m, int h, Move prev, Move prev2);
    int expected;
};

TEST(MoveOrdering, FirstRuleThatAppliesGivesTheScore) {
    const char* fen = "r3k3/1P6/2p5/3p4/8/4N3/8/R3K2R w KQ - 0 1";
    // Squares count from a1 = 0 along the ranks, so these are Ke8-d8 and Ra1-a2. They serve as
    // keys for the countermove and follow-up tables through reply_index.
    const Move black_king = make_move_word(60, 59, KING, BLACK, 59), white_rook = make_move_word(0, 8, ROOK, WHITE, 8);
    // Neither this word nor the next has to be playable in the position. What counts is a
    // promotion that ends on the square the tested move goes to: f5 (37) here, b8 (57) below.
    const Move promoted_on_f5 = with_promotion(make_move_word(45, 37, PAWN, BLACK, 37), QUEEN);
    const Move promoted_on_b8 = with_promotion(make_move_word(49, 57, PAWN, BLACK, 57), QUEEN);
    using G = Game*;
    // Some rules replace the quiet score and others add to it. The first killer gives 1100 without
    // the 9 for ranks, but a threat move keeps it: 9 + 200. A losing capture stays at 2 - 225 even
    // when it is stored as a killer.
    const Rule rows[] = {
        {"quiet move, ranks only", "e3f5", 4, 0, 0, [](G, Move, int, Move, Move) {}, 9},
        {"quiet move, both tables", "e3f5", 4, 0, 0,
         [](G g, Move, int, Move, Move) { g->search_pst[2 * KNIGHT + WHITE][37] = 7, g->search_pst[2 * KNIGHT + WHITE][20] = 3; },
         13},
        {"knight backwards", "e3f1", 4, 0, 0, [](G, Move, int, Move, Move) {}, -6 + 8},
        {"castling", "e1g1", 4, 0, 0, [](G, Move, int, Move, Move) {}, 500},
        {"mate killer", "e3f5", 4, 0, 0, [](G g, Move m, int h, Move, Move) { g->mate_killer[h] = m; }, 15900},
        {"mate killer two plies up", "e3f5", 4, 0, 0, [](G g, Move m, int h, Move, Move) { g->mate_killer[h - 2] = m; },
         15800},
        {"no mate killer two plies up at height 2", "e3f5", 2, 0, 0,
         [](G g, Move m, int h, Move, Move) { g->mate_killer[h - 2] = m; }, 9},
        {"takes what was just promoted", "e3f5", 4, promoted_on_f5, 0, [](G, Move, int, Move, Move) {}, 2100},
        {"recapture of a promotion before promoting", "b7b8q", 4, promoted_on_b8, 0, [](G, Move, int, Move, Move) {},
         -5 + 2100},
        {"promotion", "b7b8q", 4, 0, 0, [](G, Move, int, Move, Move) {}, -5 + 975 + 1150},
        {"underpromotion", "b7b8n", 4, 0, 0, [](G, Move, int, Move, Move) {}, -5 + 325 + 1150},
        {"promotion with capture: promotion rule", "b7a8q", 4, 0, 0, [](G, Move, int, Move, Move) {}, -20 + 975 + 1150},
        {"winning capture", "a1a8", 4, 0, 0, [](G, Move, int, Move, Move) {}, 550 + 1100},
        {"losing capture, even as killer", "e3d5", 4, 0, 0, [](G g, Move m, int h, Move, Move) { g->killer1[h] = m; },
         2 - 225},
        {"first killer", "e3f5", 4, 0, 0, [](G g, Move m, int h, Move, Move) { g->killer1[h] = m; }, 1100},
        {"second killer", "e3f5", 4, 0, 0, [](G g, Move m, int h, Move, Move) { g->killer2[h] = m; }, 1090},
        {"third killer", "e3f5", 4, 0, 0, [](G g, Move m, int h, Move, Move) { g->killer3[h] = m; }, 1090},
        {"countermove", "e3f5", 4, black_king, white_rook,
         [](G g, Move m, int, Move p, Move) { g->countermove[reply_index(p, WHITE)] = m; }, 1000},
        {"follow-up", "e3f5", 4, black_king, white_rook,
         [](G g, Move m, int, Move, Move p2) { g->followup[reply_index(p2, WHITE)] = m; }, 1080},
        {"countermove before follow-up", "e3f5", 4, black_king, white_rook,
         [](G g, Move m, int, Move p, Move p2) {
             // Both tables hold the move. The result is 1000 although the follow-up alone would
             // give 1080, so the order of the rules decides and not the higher score.
             g->countermove[reply_index(p, WHITE)] = m;
             g->followup[reply_index(p2, WHITE)] = m;
         },
         1000},
        {"threat move", "e3f5", 4, 0, 0, [](G g, Move m, int h, Move, Move) { g->threat_move[h] = m; }, 9 + 200},
        {"threat move and killer two plies up", "e3f5", 4, 0, 0,
         [](G g, Move m, int h, Move, Move) { g->threat_move[h] = m, g->killer1[h - 2] = m; }, 200 + 1080},
        {"second killer two plies up", "e3f5", 4, 0, 0, [](G g, Move m, int h, Move, Move) { g->killer2[h - 2] = m; },
         1070},
        {"no killer two plies up at height 2", "e3f5", 2, 0, 0,
         [](G g, Move m, int h, Move, Move) { g->killer1[h - 2] = m; }, 9},
        {"history penalty with a countermove", "e3f5", 4, black_king, white_rook,
         [](G g, Move m, int, Move p, Move) {
             // 60 is below the threshold of 75, so the penalty is 4 * 60 - 400 = -160. It is kept
             // when the countermove rule applies: -160 + 1000 = 840.
             g->history[(WHITE * 6 + KNIGHT) * 64 + 37] = 60;
             g->countermove[reply_index(p, WHITE)] = m;
         },
         4 * 60 - 400 + 1000},
    };
    for (const Rule& r : rows) {
        Game* game = game_at(fen);
        ASSERT_NE(game, nullptr) << r.name;
        reset_history(game);
        // Clears only the search's own tables; the fixed table still counts, as in the 2 of the
        // losing capture. The row with both tables then gets exactly 7 - 3 = 4 on top of 9.
        std::memset(game->search_pst, 0, sizeof game->search_pst);
        const Move m = listed_move(game, r.move);
        ASSERT_NE(m, 0u) << r.name;
        // Must follow both resets, which would wipe out what the row sets up.
        r.set(game, m, r.height, r.prev, r.prev2);
        MoveList list;
        generate_moves(&list, game->board, game->side);
        int scores[MAX_MOVES], order[MAX_MOVES];
        // No hash move is passed, since its rule would hide the one being tested.
        score_moves(game, &list, r.height, NULL_MOVE, r.prev, r.prev2, scores, order);
        int score = -1000000;
        for (int i = 0; i < list.count; ++i)
            if (list.moves[i] == m) score = scores[i];
        EXPECT_EQ(score, r.expected) << r.name;
        game_free(game);
    }
}

// After a, b and c the killers read c, b, a, newest first. Storing b again swaps the first two and
// keeps a, so no move is held twice. The capture then leaves b in first place.
TEST(MoveOrdering, KillersShiftAndSkipCaptures) {
    Game* game = game_at("4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1");
    const Move a = listed_move(game, "e1d1"), b = listed_move(game, "e1f1"), c = listed_move(game, "e3g4");
    const Move capture = listed_move(game, "e3d5");
    update_killers(game, a, 3);
    update_killers(game, b, 3);
    update_killers(game, c, 3);
    EXPECT_EQ(game->killer1[3], c);
    EXPECT_EQ(game->killer2[3], b);
    EXPECT_EQ(game->killer3[3], a);
    update_killers(game, b, 3);  // the second killer moves up without pushing out the third
    EXPECT_EQ(game->killer1[3], b);
    EXPECT_EQ(game->killer2[3], c);
    EXPECT_EQ(game->killer3[3], a);
    update_killers(game, capture, 3);
    EXPECT_EQ(game->killer1[3], b);
    game_free(game);
}

TEST(MoveOrdering, HistoryReductionTurnsOnBelowFifty) {
    Game* game = game_at("4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1");
    const Move m = listed_move(game, "e1d1");
    // A reference, so the test can set the counter between calls and also see what the function
    // writes to it.
    int32_t& counter = game->history[(WHITE * 6 + 0) * 64 + move_to(m)];  // a plain move's row is kind 0
    // The question is put with the move already on the board, and the move is taken back before
    // the Game is freed.
    make_move(game, m);
    counter = 50;
    EXPECT_FALSE(history_reduction_due(game, m, 0, 0));
    counter = 49;
    EXPECT_FALSE(history_reduction_due(game, m, 25, 0));  // eval well above alpha
    // A margin of 24 over alpha still allows the reduction, where 25 did not. A granted reduction
    // also lifts the counter from 49 to 50, so the same move is not reduced again until its
    // counter drops.
    EXPECT_TRUE(history_reduction_due(game, m, 24, 0));
    EXPECT_EQ(counter, 50);
    unmake_move(game);
    game_free(game);
}

}  // namespace
