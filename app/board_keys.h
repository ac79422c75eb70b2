#ifndef VELA_APP_BOARD_KEYS_H
#define VELA_APP_BOARD_KEYS_H

// The keys of the board window's own features: F turns the board, H shows the keys, X opens the position
// editor, R the archive of games. While the help, the promotion chooser or the editor is shown it takes the
// keys first. `*handled` tells whether the key was taken; true when the windows must be redrawn.
bool board_keys(int keycode, bool* handled);

#endif
