#ifndef VELA_APP_HELP_OVERLAY_H
#define VELA_APP_HELP_OVERLAY_H

// H: the table of keys over the board window until the next key or click; its rows are the key table's
// (key_table.h) that have a text for it.

#include <allegro5/allegro_font.h>

#include "app/board_view.h"

// Over the board, which the caller has drawn, while the view state shows it; `line` pixels a row.
void draw_help(const BoardView& view, ALLEGRO_FONT* font, int line_height);

#endif
