#include "app/board_keys.h"

#include <allegro5/allegro.h>

#include "app/board_window.h"
#include "app/game_archive.h"
#include "app/help_overlay.h"
#include "app/position_editor.h"
#include "app/promotion_chooser.h"

bool board_keys(int keycode, bool* handled) {
    *handled = true;
    if (help_shown()) {
        hide_help();
        return true;
    }
    // Every key goes to the chooser while it is open, so that ESC cancels it rather than quitting.
    if (promotion_chooser_open()) return promotion_chooser_key(keycode);
    if (position_editor_open()) return position_editor_key(keycode);
    switch (keycode) {
        case ALLEGRO_KEY_F: set_board_flipped(!board_flipped()); return true;
        case ALLEGRO_KEY_H: show_help(); return true;
        case ALLEGRO_KEY_X: open_position_editor(); return true;
        case ALLEGRO_KEY_R: return open_archive();
        default: *handled = false; return false;
    }
}
