#ifndef VELA_APP_REDRAW_H
#define VELA_APP_REDRAW_H

// A frame of the event loop: the game kept, the view state brought up to date from the engine's driver, then
// the windows drawn from the Game and the view state, and the book moves of a position shown the first time.

// Every window.
void redraw_all();
// The board window alone: its blinking selection, a dragged piece, the frames after a resize.
void redraw_board();

#endif
