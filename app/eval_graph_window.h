#ifndef VELA_APP_EVAL_GRAPH_WINDOW_H
#define VELA_APP_EVAL_GRAPH_WINDOW_H

// The evaluation graph's window ("Vela - Evaluation graph"), opened and closed by SHIFT+G and opened by a game
// analysis: White's advantage over the shown game's line (eval_graph.h), White's side up, the shown position
// as a blue line across it, mistakes as orange and blunders as red dots; a line of text above it says how the
// analysis goes, or what it found. A click goes to the position under the pointer. It only reads the state.

constexpr int GRAPH_W = 420, GRAPH_H = 160;
constexpr int GRAPH_TEXT_H = 16;  // the text's row above the graph
constexpr int GRAPH_MARGIN = 6;   // left and right of the graph, so that the first and last dots show whole

struct Game;

// SHIFT+G: opens the window, or closes it when it is open. True when the windows must be redrawn.
bool graph_window_toggle();
// Opens the window when it is closed.
void graph_window_open();
// The window was asked to close.
void graph_window_close();
void draw_graph_window(const Game* game);
// A click at (x, y) of the window: the position under it is shown. True when the windows must be redrawn.
bool graph_window_click(int x, int y);

#endif
