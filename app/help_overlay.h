#ifndef VELA_APP_HELP_OVERLAY_H
#define VELA_APP_HELP_OVERLAY_H

// H: the table of keys over the board window until the next key or click; its rows are the key table's
// (key_table.h) that have a text for it.

#include <allegro5/allegro_font.h>

#include "app/board_view.h"

// The rows the table shows, its title included: the caller sizes the font so that they fit the window's height.
int help_lines();
// Over the whole board window (board, margins and bar), which the caller has drawn, while the view state shows
// it; a row for each line of the font, the texts in a column right of the widest key.
void draw_help(const BoardView& view, ALLEGRO_FONT* font);

#endif
