#ifndef VELA_APP_KEY_ROWS_H
#define VELA_APP_KEY_ROWS_H

// The rows of the key table (key_table.h) as data, for what only reads them: the H table draws its texts.

// RECORD rows are the board's too, taken first while the game record has the focus; COMMENT rows take every
// key while a comment is typed (the others type their character).
enum class KeyMode { BOARD, RECORD, CHOOSER, EDITOR, COMMENT };

struct KeyBinding {
    int keycode;         // an ALLEGRO_KEY_ code, or 0 when the character decides
    int unichar;         // the character typed (for keys that differ between layouts, such as ?), or 0
    unsigned modifiers;  // ALLEGRO_KEYMOD_ bits that must be held; others may be held too
    bool (*handler)();   // true when the windows must be redrawn
};

constexpr int KEY_ROW_BINDINGS = 11;

struct KeyRow {
    KeyMode mode;
    const char* keys;                       // as the H table and the README write them
    const char* help;                       // the H table's text, or nullptr when it is not listed there
    const char* readme;                     // the README's text, or nullptr when it is not listed there
    KeyBinding bindings[KEY_ROW_BINDINGS];  // ended by a null handler; a row of the mouse has none
};

extern const KeyRow KEY_ROWS[];
extern const int KEY_ROW_COUNT;

#endif
