#ifndef VELA_APP_PROMOTION_CHOOSER_H
#define VELA_APP_PROMOTION_CHOOSER_H

// The chooser of a promotion's piece: queen, rook, bishop and knight in the mover's colours over the
// destination file, from the promotion rank inward (drawn by the board window from the view state). A click on
// one, or Q, R, B, N, plays that promotion; a click elsewhere or ESC cancels. While it is open it takes every
// key and click of the board window.

#include "app/board_view.h"
#include "board/board.h"

// `move` is one of the four legal promotions of a pawn.
void open_promotion_chooser(Move move);
void close_promotion_chooser();
// Its keys (key_table.h): the promotion to `kind`, or none; true when the windows must be redrawn.
bool promotion_chooser_choose(int kind);
bool promotion_chooser_cancel();
bool promotion_chooser_click(const BoardView& view, int x, int y);

#endif
