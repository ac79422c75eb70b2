#ifndef VELA_APP_TREE_COMMANDS_H
#define VELA_APP_TREE_COMMANDS_H

// The commands on the move tree (game/move_tree.h) in the windows: showing any move of the record, main line or
// variation, stepping along the shown line, moves played in a variation, promoting and deleting variations, the
// glyphs and the comment after the shown move. A variation is only ever shown: the Game's main line, which the
// engine, the clocks, take-back and replay work on, stays as it is; its ply is the one the variation branches
// from.

#include <string>

#include "app/board_marks.h"
#include "board/board.h"
#include "game/move_tree.h"

// ---- The shown position ----
// After every event: a variation the tree no longer holds as it was (or a main line that moved) is no longer
// shown, and the main line is shown at its ply.
void tree_view_check();
// A variation's node is shown (the position after its move); false when there is none at `path`.
bool tree_show_node(const TreePath& path);
// The main line at `ply` (0: its first position).
bool tree_show_ply(int ply);
// The main line at the Game's ply (where a shown variation branches from); true when a variation was shown.
bool tree_leave_variation();
// The arrow keys and the wheel: the position a move before (-1) or after (+1) along the shown line; a step
// back from a variation's first move goes to the position it branches from.
bool tree_step(int delta);

// ---- Moves ----
// A move of the player at the shown position, before the main line would take it. True when it was taken: in a
// shown variation (which it extends or follows), or at an earlier position of the main line when it is the
// line's own next move (shown further) or the first move of one of its variations (which is then shown).
bool tree_take_move(Move move);

// SPACE, E, ? and A (to start): while a variation is shown and no search runs, the engine, which works on the
// main line, is not started from the position the variation branches from; the player is told so (true).
bool tree_keeps_engine_off();

// ---- Editing ----
// The variation that holds the shown move becomes the line it is a variation of; refused for a variation of the
// main line while the engine plays a side or a clock runs.
bool tree_promote_shown();
// Deletes the variation that holds the shown move; the position before it is shown.
bool tree_delete_shown();
// The shown move's glyph: $1..$6 (!, ?, !!, ??, !?, ?!), 0 none; the glyph it has already is taken off again.
bool tree_glyph_shown(int nag);

// ---- The comment entry ----
// Opens it for the comment after the shown move (before the first move at the start), with that comment's text.
bool comment_entry_open();
bool comment_entry_accept();  // ENTER: the comment is kept (an empty one removes it)
bool comment_entry_cancel();  // ESC
bool comment_entry_type(int unichar);
bool comment_entry_erase(int direction);  // BACKSPACE -1, DELETE +1
bool comment_entry_caret(int delta);      // LEFT -1, RIGHT +1, HOME -2, END +2

// ---- For the views ----
// The arrows and squares of the comments after the shown move (before the first move at the start).
BoardMarks shown_board_marks();

#endif
