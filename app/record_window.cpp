#include "app/record_window.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <string>
#include <vector>

#include "app/game_end.h"
#include "app/record_rows.h"
#include "app/app_state.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {


uint64_t line_of(const Game* g) {
    uint64_t h = g->board_stack[0].key ^ uint64_t(g->length) * 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < g->length; ++i) h = (h ^ g->move_history[i]) * 0x100000001B3ULL;
    return h | 1;
}

// Walks the Game to the start of its line and along it, as the PGN export does, and back to where it was.
void make_texts(Game* g) {
    RecordCache& own = app.record;
    const uint64_t line = line_of(g);
    if (line == own.texts.line) return;
    own.texts.line = line;
    own.texts.moves.clear();
    const int ply = g->ply;
    while (g->ply > 0) game_take_back(g);
    for (int i = 0; i < g->length; ++i) {
        own.texts.moves.push_back(pgn_move_text(g, g->move_history[i]));
        game_replay_move(g);
    }
    own.texts.end = game_end(g);
    own.texts.end_side = g->side;
    while (g->ply > ply) game_take_back(g);
}

int first_colour(const Game* g) { return g->length > 0 ? move_colour(g->move_history[0]) : 0; }

int first_shown(const Game* g, int rows) {
    RecordCache& own = app.record;
    if (own.scroll.ply != g->ply || own.scroll.length != g->length) own.scroll = RecordScroll{0, g->ply, g->length};
    return record_scrolled_first(rows, g->ply, g->length, first_colour(g), &own.scroll.rows);
}

void draw_rows_and_mark(Game* g) {
    RecordCache& own = app.record;
    al_set_target_backbuffer(app.record_display);
    al_clear_to_color(al_map_rgba_f(1, 1, 1, 1));
    const int rows = record_rows(al_get_display_height(app.record_display));
    if (rows <= 2) return;
    make_texts(g);

    const ALLEGRO_COLOR black = al_map_rgba_f(0, 0, 0, 1);
    // The moves still ahead of the shown position are grey; the shown position's move stands on light blue.
    const ALLEGRO_COLOR ahead = al_map_rgba_f(0.6f, 0.6f, 0.6f, 1);
    const ALLEGRO_COLOR shown_move = al_map_rgb(200, 222, 255);
    const int b = first_colour(g);
    const int first = first_shown(g, rows);
    const int last = g->length < first + 2 * rows ? g->length : first + 2 * rows;
    for (int i = first; i < last; ++i) {
        const float y = float(record_row_y(i, first, b));
        const float x = float(record_move_x(i, b));
        if (i == g->ply - 1) al_draw_filled_rectangle(x - 3, y, x + 77, y + RECORD_ROW_HEIGHT, shown_move);
        if (record_is_white(i, b) || i == first)
            al_draw_textf(app.figurine_font, i < g->ply ? black : ahead, 8, y, 0, "% 3d.", record_move_number(i, b));
        al_draw_text(app.figurine_font, i < g->ply ? black : ahead, x, y, 0, own.texts.moves[size_t(i)].c_str());
    }
    // The result under the last row, after a mark of how the game ended where the moves do not show it: a
    // stalemate's "=" and the draw rules' "½". A mate has its "#" in the mating move already. The title says how
    // the shown position ended the game. Stepped back, the result is the line's, in grey.
    const float y = float(record_mark_y(g->length, first, b));
    const int time_loser = app.view.engine.time_loser;
    const bool at_end = g->ply == g->length;
    const GameEnd end = at_end ? game_end(g) : own.texts.end;
    const ALLEGRO_COLOR mark = at_end ? black : ahead;
    if (time_loser >= 0) {
        al_draw_text(app.text_font, black, 42, y, 0, time_loser == 0 ? "0-1" : "1-0");
        al_set_window_title(app.record_display,
                            time_loser == 0 ? "Vela - White lost on time" : "Vela - Black lost on time");
    } else if (end != GameEnd::NONE) {
        if (end != GameEnd::CHECKMATE)
            al_draw_text(app.text_font, mark, 24, y, 0, end == GameEnd::STALEMATE ? "=" : "\xC2\xBD");
        al_draw_text(app.text_font, mark, 42, y, 0, game_end_result(end, at_end ? g->side : own.texts.end_side));
        if (at_end) al_set_window_title(app.record_display, game_end_title(end));
    } else if (g->length > 0) {
        al_draw_text(app.text_font, mark, 42, y, 0, "*");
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

void reset_record_title() { al_set_window_title(app.record_display, "Vela"); }

bool scroll_record(int dz) {
    RecordCache& own = app.record;
    const int before = own.scroll.rows;
    own.scroll.rows += dz;
    const int rows = record_rows(al_get_display_height(app.record_display));
    if (rows > 2) first_shown(app.game, rows);  // clamps the scroll to the line
    return own.scroll.rows != before;
}

int record_ply_at(int x, int y) {
    const int rows = record_rows(al_get_display_height(app.record_display));
    if (rows <= 2) return -1;
    const int i = record_index_at(x, y, first_shown(app.game, rows), first_colour(app.game), app.game->length);
    return i < 0 ? -1 : i + 1;
}
