#ifndef VELA_APP_KEY_TABLE_H
#define VELA_APP_KEY_TABLE_H

// Every key of the window program, once: its keys and modifiers, what it does, and its texts for the H table
// and for the README's table of keys (`vela --key-table` prints that, and a test compares it with the
// README). Adding a key is adding a row here.
//
// A row belongs to a mode: the board's keys while nothing is open over it, or the promotion chooser's or the
// position editor's, which take every key while they are open. The H table, shown over the board, is closed
// by any key first.

#include <string>

#include "app/key_rows.h"

// A KEY_CHAR event: the first row of the open mode with a matching binding. True when the windows must be
// redrawn.
bool handle_key(int keycode, unsigned modifiers, int unichar);
// The README's table of keys, in Markdown, as the README holds it.
std::string key_table_markdown();

#endif
