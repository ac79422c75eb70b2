// The evaluation graph's points and geometry: heights clamped with mates at the edge, a click's ply matching
// the drawn point, and scores taken from the analysis when it fits the line, else from the engine's searches.

#include <gtest/gtest.h>

#include "app/eval_graph.h"
#include "app/eval_score.h"
#include "game/game.h"
#include "search/search.h"
#include "support.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(EvalGraph, HeightsAreClampedAndMatesStandAtTheEdge) {
    const struct {
        int white;
        double height;
    } rows[] = {{0, 0.0},
                {GRAPH_CLAMP / 2, 0.5},
                {-GRAPH_CLAMP / 2, -0.5},
                {GRAPH_CLAMP * 3, 1.0},
                {-GRAPH_CLAMP * 3, -1.0},
                {MATE - 3, 1.0},
                {-(MATE - 5), -1.0},
                {-(MATE + 1), -1.0}};
    for (const auto& r : rows) EXPECT_DOUBLE_EQ(graph_height(r.white), r.height) << r.white;
}

TEST(EvalGraph, AClickFindsThePointDrawnNearest) {
    for (int plies : {1, 4, 7, 80, 600}) {
        for (int ply = 0; ply <= plies; ++ply) {
            const int x = graph_x(ply, plies, 408);
            ASSERT_GE(x, 0);
            ASSERT_LE(x, 407);
            const int found = graph_ply_at(x, plies, 408);
            // More moves than pixels share a column: the click finds one drawn there.
            ASSERT_EQ(graph_x(found, plies, 408), x) << plies << " " << ply;
            if (plies < 408) {
                ASSERT_EQ(found, ply) << plies;
            }
        }
    }
    EXPECT_EQ(graph_x(4, 4, 408), 407);
    EXPECT_EQ(graph_ply_at(-50, 4, 408), 0);  // outside the graph: its nearest end
    EXPECT_EQ(graph_ply_at(5000, 4, 408), 4);
    EXPECT_EQ(graph_ply_at(100, 0, 408), 0);  // a game without moves has one point
}

TEST(EvalGraph, TheAnalysisGivesThePointsWhereItFitsTheLine) {
    eval_scores_clear();
    GamePtr g = owned_game_at(START);
    ASSERT_TRUE(play_line(g.get(), "f2f3 e7e5 g2g4"));
    // A search during the game scored the position after 1. f3 (Black to move: -45 for Black is +45 White).
    eval_scores_note(g->board_stack[1].key, SIDE_BLACK, -45);

    std::vector<GraphPoint> before = graph_points(g.get(), nullptr);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_FALSE(before[0].known);
    EXPECT_TRUE(before[1].known && !before[1].analysed);
    EXPECT_EQ(before[1].white, 45);
    EXPECT_FALSE(before[2].known || before[3].known);

    GameAnalysis a;
    a.start_key = g->board_stack[0].key;
    a.moves.assign(g->move_history, g->move_history + 3);
    a.positions.resize(4);
    a.positions[0] = {true, 30, 14, {}};
    a.positions[3] = {true, -(MATE - 1), 14, {}};  // a stopped analysis: positions 1 and 2 were not done
    a.judgements.resize(3);
    a.judgements[2].mark = MARK_BLUNDER;
    const std::vector<GraphPoint> points = graph_points(g.get(), &a);
    EXPECT_TRUE(points[0].known && points[0].analysed);
    EXPECT_EQ(points[0].white, 30);
    EXPECT_TRUE(points[1].known && !points[1].analysed);  // the search's score where the analysis has none
    EXPECT_FALSE(points[2].known);
    EXPECT_EQ(points[3].white, -(MATE - 1));
    EXPECT_EQ(points[3].mark, MARK_BLUNDER);
    EXPECT_EQ(points[1].mark, MARK_NONE);

    // The line goes on past the analysed moves: the analysis still fits. Another line does not.
    ASSERT_TRUE(play_line(g.get(), "d8h4"));
    EXPECT_TRUE(graph_analysis_fits(g.get(), a));
    EXPECT_EQ(graph_points(g.get(), &a)[3].mark, MARK_BLUNDER);
    GamePtr other = owned_game_at(START);
    ASSERT_TRUE(play_line(other.get(), "f2f3 e7e5 g2g3"));
    EXPECT_FALSE(graph_analysis_fits(other.get(), a));
    EXPECT_FALSE(graph_points(other.get(), &a)[0].analysed);
    eval_scores_clear();
}

}  // namespace
