#ifndef VELA_APP_BOARD_INPUT_H
#define VELA_APP_BOARD_INPUT_H

// Choosing a move on the board: the two squares by clicks or ENTER, a press on a piece dragged to its square,
// and the promotion chooser for a pawn that reaches the last rank. Everything runs on the event-loop thread.

#include "board/board.h"

// The piece under the pointer while it is dragged; from is -1 when none is.
struct BoardDrag {
    int from = -1;
    int x = 0, y = 0;
    bool moved = false;  // the pointer has left the square it was pressed on
};
const BoardDrag& board_drag();

// ENTER and a click: the cursor's square is chosen, as the first or the second square of a move. A second
// square that holds a piece of the side to move, and makes no move with the first, selects that piece.
void choose_square();
// The legal destinations of the selected piece (none without one, or when it is not the mover's).
SquareSet selected_destinations();
// Plays a legal move of the shown position as the player's move.
void play_board_move(Move move);

// Mouse events of the board window; true when it must be redrawn.
// button 1 is the left one, 2 the right one.
bool board_mouse_down(int x, int y, int button);
bool board_mouse_move(int x, int y);
bool board_mouse_up(int x, int y, int button);

#endif
