#ifndef VELA_APP_RECORD_TREE_VIEW_H
#define VELA_APP_RECORD_TREE_VIEW_H

// The list of the game record window: the main line two half-moves to a row, glyphs beside the moves,
// comments under the move they follow in a lighter colour, variations in parentheses under the move they
// replace in grey, the moves on the way to the shown position in black and the shown move on light blue.

#include "game/move_tree.h"

struct Game;

// Draws the list in the `height` pixels at the top of the record window, scrolled so that the shown move is in
// view; returns the y of the row under its last (for the result).
int draw_record_tree(Game* game, int height);
// The move under a point of the record as last drawn: false where there is none; else *ply is the main line's
// ply after it (path empty) or *path its variation node.
bool record_tree_move_at(int x, int y, int* ply, TreePath* path);

#endif
