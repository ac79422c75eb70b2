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

enum class KeyMode { BOARD, CHOOSER, EDITOR };

struct KeyBinding {
    int keycode;          // an ALLEGRO_KEY_ code, or 0 when the character decides
    int unichar;          // the character typed (for keys that differ between layouts, such as ?), or 0
    unsigned modifiers;   // ALLEGRO_KEYMOD_ bits that must be held; others may be held too
    bool (*handler)();    // true when the windows must be redrawn
};

constexpr int KEY_ROW_BINDINGS = 7;

struct KeyRow {
    KeyMode mode;
    const char* keys;    // as the H table and the README write them
    const char* help;    // the H table's text, or nullptr when it is not listed there
    const char* readme;  // the README's text, or nullptr when it is not listed there
    KeyBinding bindings[KEY_ROW_BINDINGS];  // ended by a null handler; a row of the mouse has none
};

extern const KeyRow KEY_ROWS[];
extern const int KEY_ROW_COUNT;

// A KEY_CHAR event: the first row of the open mode with a matching binding. True when the windows must be
// redrawn.
bool handle_key(int keycode, unsigned modifiers, int unichar);
// The README's table of keys, in Markdown, as the README holds it.
std::string key_table_markdown();

#endif
