// Exchange evaluation and the ordering scores that decide which move a node tries first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/uci_text.h"
#include "eval/eval.h"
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

// The history counter of a plain move (not a promotion) lowered by `times` failures to reach alpha, as a node's
// update does it.
void lower_history(Game* game, Move m, int times) {
    const Move earlier = make_move_word(8, 16, PAWN, WHITE, 16);  // any earlier moves: the update needs two
    for (int i = 0; i < times; ++i) update_history(game, m, earlier, earlier, 0, 0);
}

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
        lower_history(game, m, 100 - r.history);
        ASSERT_EQ(history_value(game, m), r.history) << r.name;
        EXPECT_EQ(score_of(game, m, r.hash ? m : 0), r.expected) << r.name;
        game_free(game);
    }
}

// The order in which a node at height 4 tries its moves, in one position: White Ke1 Ra1 Rh1 Ne3 Pb7, Black Ke8
// Ra8 Pc6 Pd5, with a move of each kind the ordering knows: the hash move, a mate killer, a promotion, a winning
// capture, an underpromotion, a killer, a countermove, castling, plain moves, a move whose history has failed,
// and a losing capture.
constexpr const char* RULES_FEN = "r3k3/1P6/2p5/3p4/8/4N3/8/R3K2R w KQ - 0 1";

// The listed moves in the order the node tries them (score_moves and sort_by_score, as alpha_beta does).
std::vector<std::string> tried_order(Game* game, int height, Move hash_move, Move prev, Move prev2,
                                     const std::vector<std::string>& moves) {
    MoveList list;
    generate_moves(&list, game->board, game->side);
    int scores[MAX_MOVES], order[MAX_MOVES];
    score_moves(game, &list, height, hash_move, prev, prev2, scores, order);
    sort_by_score(order, list.count, scores);
    std::vector<std::string> tried;
    for (int i = 0; i < list.count; ++i) {
        const std::string text = move_to_uci(list.moves[order[i]]);
        if (std::find(moves.begin(), moves.end(), text) != moves.end()) tried.push_back(text);
    }
    return tried;
}

TEST(MoveOrdering, ANodeTriesItsMovesByRule) {
    GamePtr game = owned_game_at(RULES_FEN);
    ASSERT_NE(game, nullptr);
    Game* g = game.get();
    reset_history(g);
    const int h = 4;
    const Move black_king = make_move_word(60, 59, KING, BLACK, 59), white_rook = make_move_word(0, 8, ROOK, WHITE, 8);
    g->mate_killer[h] = listed_move(g, "e3g2");
    update_killers(g, listed_move(g, "e3f5"), h);
    g->countermove[reply_index(black_king, WHITE)] = listed_move(g, "e3d1");
    lower_history(g, listed_move(g, "h1h5"), 26);  // below 75: each point below 100 costs 4
    const std::vector<std::string> expected = {"e3c2", "e3g2", "b7b8q", "a1a8", "b7b8n", "e3f5",
                                               "e3d1", "e1g1", "e3g4",  "h1h5", "e3d5"};
    EXPECT_EQ(tried_order(g, h, listed_move(g, "e3c2"), black_king, white_rook, expected), expected);
}

// Rules that hold only in some nodes, each shown as which of two moves comes first.
struct Precedence {
    const char* name;
    int height;
    const char* first;
    const char* second;
    void (*set)(Game* game, int height);
};

TEST(MoveOrdering, RulesThatDependOnTheNode) {
    const Precedence rows[] = {
        {"a mate killer two plies up counts", 4, "e3f5", "a1a8",
         [](Game* g, int h) { g->mate_killer[h - 2] = listed_move(g, "e3f5"); }},
        {"but not at height 2", 2, "a1a8", "e3f5",
         [](Game* g, int h) { g->mate_killer[h - 2] = listed_move(g, "e3f5"); }},
        {"a killer two plies up counts", 4, "e3f5", "e1g1",
         [](Game* g, int h) { update_killers(g, listed_move(g, "e3f5"), h - 2); }},
        {"but not at height 2", 2, "e1g1", "e3f5",
         [](Game* g, int h) { update_killers(g, listed_move(g, "e3f5"), h - 2); }},
        {"a threat move comes before a plain move", 4, "e3f5", "e3g4",
         [](Game* g, int h) { g->threat_move[h] = listed_move(g, "e3f5"); }},
        {"a follow-up comes before castling", 4, "e3f5", "e1g1",
         [](Game* g, int) {
             g->followup[reply_index(make_move_word(0, 8, ROOK, WHITE, 8), WHITE)] = listed_move(g, "e3f5");
         }},
        {"a killer is not ordered among the captures", 4, "a1a8", "e3f5",
         [](Game* g, int h) { update_killers(g, listed_move(g, "e3f5"), h); }},
    };
    const Move black_king = make_move_word(60, 59, KING, BLACK, 59), white_rook = make_move_word(0, 8, ROOK, WHITE, 8);
    for (const Precedence& r : rows) {
        GamePtr game = owned_game_at(RULES_FEN);
        ASSERT_NE(game, nullptr) << r.name;
        reset_history(game.get());
        r.set(game.get(), r.height);
        const std::vector<std::string> pair = {r.first, r.second};
        EXPECT_EQ(tried_order(game.get(), r.height, NULL_MOVE, black_king, white_rook, pair), pair) << r.name;
    }
}

// Taking the piece that was just promoted comes before the winning captures.
TEST(MoveOrdering, TakingWhatWasJustPromotedComesEarly) {
    GamePtr game = owned_game_at(RULES_FEN);
    ASSERT_NE(game, nullptr);
    reset_history(game.get());
    const Move promoted_on_f5 = with_promotion(make_move_word(45, 37, PAWN, BLACK, 37), QUEEN);
    const std::vector<std::string> moves = {"e3f5", "a1a8"};
    EXPECT_EQ(tried_order(game.get(), 4, NULL_MOVE, promoted_on_f5, 0, moves), moves);
    EXPECT_EQ(tried_order(game.get(), 4, NULL_MOVE, 0, 0, moves), (std::vector<std::string>{"a1a8", "e3f5"}));
}

// The killers of a height as the node's order shows them: the first killer, the other two (ranked alike,
// in any order), then the other moves.
struct Killers {
    std::string first;
    std::set<std::string> others;
    std::vector<std::string> rest;
    bool operator==(const Killers&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Killers& k) {
    out << k.first << " {";
    for (const std::string& m : k.others) out << ' ' << m;
    out << " }";
    for (const std::string& m : k.rest) out << ' ' << m;
    return out;
}

Killers killers_seen(Game* game, int height, const std::vector<std::string>& quiet) {
    const std::vector<std::string> order = tried_order(game, height, NULL_MOVE, 0, 0, quiet);
    return {order[0], {order[1], order[2]}, {order.begin() + 3, order.end()}};
}

TEST(MoveOrdering, KillersShiftAndSkipCaptures) {
    GamePtr game = owned_game_at("4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1");
    Game* g = game.get();
    reset_history(g);
    // Without killers e3f5 comes first, e3c4 after it.
    const std::vector<std::string> quiet = {"e1d1", "e1f1", "e3g4", "e3f5", "e3c4"};
    ASSERT_EQ(tried_order(g, 3, NULL_MOVE, 0, 0, {"e3f5", "e3c4"}), (std::vector<std::string>{"e3f5", "e3c4"}));
    for (const char* m : {"e1d1", "e1f1", "e3g4"}) update_killers(g, listed_move(g, m), 3);
    EXPECT_EQ(killers_seen(g, 3, quiet), (Killers{"e3g4", {"e1f1", "e1d1"}, {"e3f5", "e3c4"}}));
    update_killers(g, listed_move(g, "e1f1"), 3);  // the second killer moves up without pushing out the third
    EXPECT_EQ(killers_seen(g, 3, quiet), (Killers{"e1f1", {"e3g4", "e1d1"}, {"e3f5", "e3c4"}}));
    update_killers(g, listed_move(g, "e3c4"), 3);  // a new one pushes out the oldest
    EXPECT_EQ(killers_seen(g, 3, quiet), (Killers{"e3c4", {"e1f1", "e3g4"}, {"e3f5", "e1d1"}}));
    update_killers(g, listed_move(g, "e3d5"), 3);  // a capture is never a killer
    EXPECT_EQ(killers_seen(g, 3, quiet), (Killers{"e3c4", {"e1f1", "e3g4"}, {"e3f5", "e1d1"}}));
    // Killers belong to their height (and count two plies down, at 5).
    EXPECT_EQ(tried_order(g, 4, NULL_MOVE, 0, 0, {"e3f5", "e3c4"}), (std::vector<std::string>{"e3f5", "e3c4"}));
}

TEST(MoveOrdering, HistoryReductionTurnsOnBelowFifty) {
    GamePtr game = owned_game_at("4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1");
    Game* g = game.get();
    reset_history(g);
    const Move m = listed_move(g, "e1d1");
    lower_history(g, m, 50);  // at 50
    make_move(g, m);
    EXPECT_FALSE(history_reduction_due(g, m, 0, 0));
    unmake_move(g);
    lower_history(g, m, 1);  // at 49
    make_move(g, m);
    EXPECT_FALSE(history_reduction_due(g, m, 25, 0));  // eval well above alpha
    EXPECT_TRUE(history_reduction_due(g, m, 24, 0));
    EXPECT_FALSE(history_reduction_due(g, m, 24, 0));  // a reduction sets the counter back to 50
    unmake_move(g);
}

// The root's piece-square tables (search_setup) take part in the order of quiet moves: here they bring the
// knight's development to c3 before the jump to d4, which comes first without them.
TEST(MoveOrdering, RootTablesOrderTheQuietMoves) {
    GamePtr game = owned_game_at("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    ASSERT_NE(game, nullptr);
    Game* g = game.get();
    g->root_board = g->board;
    reset_history(g);
    const std::vector<std::string> moves = {"f3d4", "b1c3"};
    EXPECT_EQ(tried_order(g, 4, NULL_MOVE, 0, 0, moves), moves);
    search_setup(g);
    EXPECT_EQ(tried_order(g, 4, NULL_MOVE, 0, 0, moves), (std::vector<std::string>{"b1c3", "f3d4"}));
}

}  // namespace
