#ifndef VELA_APP_POSITION_EDITOR_H
#define VELA_APP_POSITION_EDITOR_H

// X: the position editor on the shown position. A column of the twelve pieces and an eraser stands beside the
// board, where the evaluation bar is; a click on one picks it, a click on a square puts it there (the eraser,
// or a right click, clears the square). W and B set the side to move, C clears the board, I sets the initial
// position; ENTER starts a new game from the position when it can be played, ESC leaves it.
//
// Castling rights are derived (kept where king and rook stand at home), there is no en-passant square and the
// half-move clock is 0.

#include <string>

#include "app/board_view.h"
#include "app/edited_position.h"

// The editor's state is the view state's (app_state.h), which the board window draws.
void open_position_editor();
// Its keys (key_table.h), which take every key while it is open; true when the windows must be redrawn.
bool position_editor_side_to_move(int side);  // W and B: 0 or 128
bool position_editor_clear();                 // C
bool position_editor_initial();               // I
bool position_editor_accept();                // ENTER
bool position_editor_leave();                 // ESC
// A click in the board window; button 1 is the left button, 2 the right one.
bool position_editor_click(const BoardView& view, int x, int y, int button);

#endif
