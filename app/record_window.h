#ifndef VELA_APP_RECORD_WINDOW_H
#define VELA_APP_RECORD_WINDOW_H

struct Game;

// Lists the whole line two half-moves to a row, the moves after the shown position in grey, and the result
// under the last row; may retitle the window.
void draw_record_window(Game* game);
// Back to the plain title when a new game starts or another position or game is shown. Taking moves back keeps
// the result in the title.
void reset_record_title();
// The mouse wheel over the record: positive dz shows earlier moves. True when the list moved.
bool scroll_record(int dz);
// The ply after the move under a point of the record as it is drawn, or -1 where there is none.
int record_ply_at(int x, int y);

#endif
