#ifndef VELA_APP_CLIPBOARD_H
#define VELA_APP_CLIPBOARD_H

// CTRL+C, CTRL+SHIFT+C and CTRL+V: the shown position as FEN, the game as PGN (as F6 saves it), and whatever of
// the two the clipboard holds. Each says in the Iterations window what it did; true when the windows must be
// redrawn.

bool copy_position();
bool copy_game();
// A one-line text that is a playable position loads that position; any other text loads the first game of the
// PGN it holds. Anything else leaves the game and shows why in the error box.
bool paste_clipboard();

#endif
