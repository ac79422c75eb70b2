#include "app/record_window.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "app/engine_play.h"
#include "app/game_end.h"
#include "app/record_rows.h"
#include "app/shell.h"
#include "board/notation.h"
#include "game/game.h"

using namespace shell;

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
    // The mark of a finished game and its result under the last row; the title says how it ended.
    const float y = float(record_mark_y(g->ply, first, b));
    const int time_loser = engine_play_time_loser();
    const GameEnd end = game_end(g);
    if (time_loser >= 0) {
        al_draw_text(text_font, black, 42, y, 0, time_loser == 0 ? "0-1" : "1-0");
        al_set_window_title(record_display, time_loser == 0 ? "Vela - White lost on time" : "Vela - Black lost on time");
    } else if (end != GameEnd::NONE) {
        if (end == GameEnd::CHECKMATE) al_draw_text(figurine_font, black, 24, y, 0, "#");
        else al_draw_text(text_font, black, 24, y, 0, end == GameEnd::STALEMATE ? "=" : "\xC2\xBD");
        al_draw_text(text_font, black, 42, y, 0, game_end_result(end, g->side));
        al_set_window_title(record_display, game_end_title(end));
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
