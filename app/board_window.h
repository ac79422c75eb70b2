#ifndef VELA_APP_BOARD_WINDOW_H
#define VELA_APP_BOARD_WINDOW_H

// The board window: squares, the last move's and a checked king's marks, pieces, cursor, blinking selection
// with its legal destinations, labels, names, clocks and the evaluation bar; its title carries the side to
// move and the evaluation. After drawing it lists the book moves of a position the first time it is shown.

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "app/board_view.h"

struct Game;

void draw_board_window(Game* game);
// Replaces the piece images and side icons with set n of the figurine sheet; nothing without a sheet.
void cut_figurine_set(int n);
// The board window's geometry as it is now drawn.
BoardView current_board_view();
// The square under a point of the board window, or -1 in the margins and the bar.
int board_square_at(int x, int y);
// The labels' font at the board's size (the program's text font at the default size).
ALLEGRO_FONT* board_label_font();

ALLEGRO_COLOR board_square_colour(int square);

// F turns the board; the engine playing White turns it with Black at the bottom.
bool board_flipped();
void set_board_flipped(bool flipped);

// A resize of the board window to w x h: keeps the board square with the bar beside it.
void resize_board_window(int w, int h);

// The blinking selection and a dragged piece redraw the board window alone.
void request_board_redraw();
// The board window drawn again for its blinking alone: the rest as last drawn, the selected piece anew.
void draw_board_blink(Game* game);
// Each tick of the timer: the blinking selection, and the frames after a resize.
void board_window_tick();
bool take_board_redraw();

#endif
