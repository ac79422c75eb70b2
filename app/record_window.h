#ifndef VELA_APP_RECORD_WINDOW_H
#define VELA_APP_RECORD_WINDOW_H

struct Game;

// Lists the line's moves two half-moves to a row and marks a finished game; may retitle the window.
void draw_record_window(Game* game);
// Back to the plain title when a new game starts or another position or game is shown. Taking moves back keeps
// the result in the title.
void reset_record_title();

#endif
