#ifndef VELA_APP_HELP_OVERLAY_H
#define VELA_APP_HELP_OVERLAY_H

// H: the table of keys over the board window until the next key or click; its rows are the key table's
// (key_table.h) that have a text for it.

#include "app/board_view.h"

bool help_shown();
void show_help();
void hide_help();
// Over the board, which the caller has drawn, with a font of `line` pixels' height.
void draw_help(const BoardView& view, int line_height);

#endif
