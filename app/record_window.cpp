#include "app/record_window.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "app/record_rows.h"
#include "board/attacks.h"
#include "board/notation.h"
#include "game/game.h"
// Last: the shell's `game` would shadow the parameters of the engine's inline functions.
#include "app/shell.h"

namespace {

void draw_rows_and_mark(Game* g) {
    al_set_target_backbuffer(record_display);
    al_clear_to_color(al_map_rgba_f(1, 1, 1, 1));
    const int rows = record_rows(al_get_display_height(record_display));
    if (rows <= 2) return;

    const ALLEGRO_COLOR black = al_map_rgba_f(0, 0, 0, 1);
    const int b = g->ply > 0 ? move_colour(g->move_history[0]) : 0;
    const int first = record_first(rows, g->ply, b);
    for (int i = first; i < g->ply; ++i) {
        const float y = float(record_row_y(i, first, b));
        al_draw_textf(figurine_font, black, 8, y, 0, "% 3d.", record_move_number(i, b));
        char text[MOVE_TEXT_SIZE];
        al_draw_text(figurine_font, black, record_is_white(i, b) ? 42 : 122, y, 0, move_to_coord(g->move_history[i], text));
    }
    if (game_no_legal_moves(g)) {
        const float y = float(record_mark_y(g->ply, first, b));
        if (king_attacked(g->board, side_colour(g))) {
            al_draw_text(figurine_font, black, 24, y, 0, "#");
            al_set_window_title(record_display, "Vela - checkmate");
        } else {
            al_draw_text(text_font, black, 24, y, 0, "=");
            al_set_window_title(record_display, "Vela - stalemate");
        }
    }
    al_flip_display();
}

}  // namespace

void draw_record_window(Game* g) {
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_ALL);
    draw_rows_and_mark(g);
    al_restore_state(&state);
}

void reset_record_title() { al_set_window_title(record_display, "Vela"); }
