#ifndef VELA_APP_BOARD_WINDOW_H
#define VELA_APP_BOARD_WINDOW_H

// The board window: squares, pieces, cursor, blinking selection, labels, names; its title carries the side to
// move and the evaluation. After drawing it lists the book moves of a position the first time it is shown.

struct Game;

constexpr int BOARD_MARGIN = 16;

void draw_board_window(Game* game);
// Replaces the piece images and side icons with set n of the figurine sheet; nothing without a sheet.
void cut_figurine_set(int n);
// The square under a point of the board window of width `width`, or -1 in the margins.
int board_square_at(int width, int x, int y);

#endif
