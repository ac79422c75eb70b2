#ifndef VELA_APP_EVAL_GRAPH_H
#define VELA_APP_EVAL_GRAPH_H

// The evaluation graph's arithmetic, without a display: one point per position of the shown Game's line (the
// first Board to its end), its height from White's side, and where a point stands across the window.
//
// A point's score is the game analysis' (game_analysis.h) when one was written for this line, else the score a
// search of the engine gave that position during the game (eval_score.h), else none. Heights run from -1
// (Black wins) to +1 (White wins): centipawns are clamped to GRAPH_CLAMP, and a mate stands at the edge.

#include <vector>

#include "search/game_analysis.h"

struct Game;

constexpr int GRAPH_CLAMP = 500;  // centipawns: five pawns fill the graph's half

struct GraphPoint {
    bool known = false;
    int white = 0;              // White's score, in the search's units
    bool analysed = false;      // from the analysis rather than a search during the game
    MoveMark mark = MARK_NONE;  // of the move that reached this position
};

// True when `analysis` was made for `game`'s line: the same first Board, and the line begins with its moves.
bool graph_analysis_fits(const Game* game, const GameAnalysis& analysis);
// The line's points; `analysis` may be none.
std::vector<GraphPoint> graph_points(const Game* game, const GameAnalysis* analysis);
// The height of White's score, -1..1.
double graph_height(int white);
// The x of the point of ply `ply` in a graph `width` pixels wide showing `plies` moves (plies + 1 points,
// the first at the left edge, the last at the right one).
int graph_x(int ply, int plies, int width);
// The ply whose point is nearest to x.
int graph_ply_at(int x, int plies, int width);

#endif
