#ifndef VELA_APP_BOARD_MARKS_VIEW_H
#define VELA_APP_BOARD_MARKS_VIEW_H

// What the board window draws of the move tree: the arrows and squares of the shown move's comment, and the
// comment entry over the board while a comment is typed.

#include <allegro5/allegro_font.h>

#include "app/board_marks.h"
#include "app/board_view.h"

// Marked squares as rings inside them, arrows from centre to centre with their heads, over the pieces.
void draw_board_marks(const BoardView& v, const BoardMarks& marks);
// The comment being typed, on a panel over the lower part of the board, with its caret.
void draw_comment_entry(const BoardView& v, ALLEGRO_FONT* font);

#endif
