#ifndef VELA_APP_RECORD_WINDOW_H
#define VELA_APP_RECORD_WINDOW_H

struct Game;

// Lists the line's moves two half-moves to a row and marks a finished game; may retitle the window.
void draw_record_window(Game* game);

#endif
