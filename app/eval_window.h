#ifndef VELA_APP_EVAL_WINDOW_H
#define VELA_APP_EVAL_WINDOW_H

// The evaluation inspector: the cached piece-square table of one piece kind and the pawn-structure marks of the
// shown position. It only reads the caches; it never builds an entry.

struct Game;

void open_inspector();
void draw_inspector(Game* game);

#endif
