#ifndef VELA_APP_BOARD_INPUT_H
#define VELA_APP_BOARD_INPUT_H

// Choosing a move on the board: the two squares by clicks or ENTER, a press on a piece dragged to its square,
// and the promotion chooser for a pawn that reaches the last rank; and a click on a move of the game record.
// The handlers write the view state (app_state.h) and run the commands. Everything runs on the event-loop
// thread.

// ENTER and a click: the cursor's square is chosen, as the first or the second square of a move. A second
// square that holds a piece of the side to move, and makes no move with the first, selects that piece.
void choose_square();

// Mouse events of the board window; true when it must be redrawn.
// button 1 is the left one, 2 the right one.
bool board_mouse_down(int x, int y, int button);
bool board_mouse_move(int x, int y);
bool board_mouse_up(int x, int y, int button);
// A click on a move of the record shows the position after it, taking moves back or replaying them along the
// line. True when the windows must be redrawn.
bool click_record(int x, int y);

#endif
