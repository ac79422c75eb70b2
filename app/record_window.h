#ifndef VELA_APP_RECORD_WINDOW_H
#define VELA_APP_RECORD_WINDOW_H

struct Game;

// Lists the whole line two half-moves to a row with what stands beside it (record_tree_view.h), and the result
// under the last row; may retitle the window.
void draw_record_window(Game* game);
// Back to the plain title when a new game starts or another position or game is shown. Taking moves back keeps
// the result in the title.
void reset_record_title();

#endif
