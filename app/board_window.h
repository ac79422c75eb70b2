#ifndef VELA_APP_BOARD_WINDOW_H
#define VELA_APP_BOARD_WINDOW_H

// The board window: squares, the last move's and a checked king's marks, pieces, cursor, blinking selection
// with its legal destinations, labels, names, clocks and the evaluation bar, and over them the promotion
// chooser, the position editor or the table of keys; its title carries the side to move and the evaluation.
// It draws the Game and the view state (app_state.h) and changes neither.

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "app/window_layout.h"

struct Game;

// True when the board was drawn (not the position editor in its place).
bool draw_board_window(Game* game);
// The labels' font at the board's size (the program's text font at the default size).
ALLEGRO_FONT* board_label_font();

// A resize of the board window to w x h: keeps the board square with the bar beside it.
void resize_board_window(int w, int h);
// The board window made that size (CTRL+ and CTRL-, the settings), the other windows moved aside.
void set_board_size(int size);
// The record and Iterations windows moved beside the board window as it is now, so that it covers neither (the
// board window itself moves when they would leave the monitor).
void place_windows_around_board();
// The monitor holding the point, else the first monitor, else none when the system names no monitor.
Area monitor_at(Point p, Area none);
// Reads how far the window manager's frame lies from the board window's inside (app_state.h).
void measure_board_frame();

// The blinking selection and a dragged piece redraw the board window alone.
void request_board_redraw();
// The board window drawn again for its blinking alone: the rest as last drawn, the selected piece anew. True
// when the whole board had to be drawn.
bool draw_board_blink(Game* game);
// Each tick of the timer: the blinking selection, and the frames after a resize.
void board_window_tick();
bool take_board_redraw();

#endif
