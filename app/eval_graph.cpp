/*
 * Turns a game's line into graph points scored from White's side, and maps plies to pixel columns
 * and back. An analysis that does not match the line is set aside whole; otherwise a ply takes its
 * analysed score first and falls back on the one noted during play. Nothing is kept between calls.
 */
#include "app/eval_graph.h"

#include <algorithm>
#include <cstdlib>

#include "app/eval_score.h"
#include "game/game.h"
#include "search/search.h"

bool graph_analysis_fits(const Game* g, const GameAnalysis& a) {
    // The length test also keeps the loop below inside the game's own moves.
    if (a.start_key != g->board_stack[0].key || int(a.moves.size()) > g->length) return false;
    for (size_t i = 0; i < a.moves.size(); ++i)
        if (a.moves[i] != g->move_history[i]) return false;
    return true;
}

std::vector<GraphPoint> graph_points(const Game* g, const GameAnalysis* a) {
    if (a && !graph_analysis_fits(g, *a)) a = nullptr;
    std::vector<GraphPoint> points(size_t(g->length + 1));
    for (int p = 0; p <= g->length; ++p) {
        GraphPoint& point = points[size_t(p)];
        if (a && p < int(a->positions.size()) && a->positions[size_t(p)].known) {
            point.known = point.analysed = true;
            point.white = a->positions[size_t(p)].white;
        } else {
            // The side to move flips with every ply from the shown one.
            const int side = (g->ply - p) % 2 ? g->side ^ SIDE_BLACK : g->side;
            point.known = eval_scores_find(g->board_stack[p].key, side, &point.white);
        }
        if (a && p > 0 && p - 1 < int(a->judgements.size())) point.mark = a->judgements[size_t(p - 1)].mark;
    }
    return points;
}

double graph_height(int white) {
    if (is_mate_score(white)) return white > 0 ? 1.0 : -1.0;
    return double(std::clamp(white, -GRAPH_CLAMP, GRAPH_CLAMP)) / GRAPH_CLAMP;
}

int graph_x(int ply, int plies, int width) {
    if (plies <= 0) return 0;
    // Half the divisor is added to round to the nearest pixel: ply 1 of 3 at width 101 gives (100
    // + 1) / 3 = 33.
    return int((int64_t(ply) * (width - 1) + plies / 2) / plies);
}

int graph_ply_at(int x, int plies, int width) {
    if (plies <= 0 || width <= 1) return 0;
    const int ply = int((int64_t(std::clamp(x, 0, width - 1)) * plies + (width - 1) / 2) / (width - 1));
    return std::clamp(ply, 0, plies);
}
