#include "app/record_window.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/game_end.h"
#include "app/record_rows.h"
#include "app/record_tree_view.h"
#include "app/status_line.h"
#include "game/game.h"

namespace {

constexpr int STATUS_ROW_HEIGHT = 14;

std::vector<std::string> status_rows(const EngineView& view, ALLEGRO_FONT* font, int width) {
    const auto measure = [font](const std::string& s) { return al_get_text_width(font, s.c_str()); };
    std::vector<std::string> rows = wrap_words(view.status, width, measure);
    // Continuation rows of an engine line stand further in than its first.
    const std::string indent = "   ";
    for (const std::string& line : view.engine_lines) {
        const std::vector<std::string> wrapped = wrap_words(line, width - measure(indent), measure);
        for (size_t i = 0; i < wrapped.size(); ++i) rows.push_back(i ? indent + wrapped[i] : wrapped[i]);
    }
    return rows;
}

// The height the list of moves may take: the window's less the status rows under it, which take at most half
// of it and leave the list eight rows at least (a lower window shows no status).
int list_height() {
    const int height = al_get_display_height(app.record_display);
    int panel = app.record.panel_rows * STATUS_ROW_HEIGHT + (app.record.panel_rows ? 6 : 0);
    if (panel > height / 2) panel = height / 2;
    if (panel > height - 8 * RECORD_ROW_HEIGHT) panel = 0;
    return height - panel;
}

void draw_status(int list_bottom) {
    const int height = al_get_display_height(app.record_display);
    const std::vector<std::string> rows =
        status_rows(app.view.engine, app.text_font, al_get_display_width(app.record_display) - 8);
    const ALLEGRO_COLOR ink = al_map_rgb(30, 30, 40), rule = al_map_rgb(190, 190, 200);
    al_draw_filled_rectangle(0, float(list_bottom), float(al_get_display_width(app.record_display)), float(height),
                             al_map_rgb(238, 240, 246));
    al_draw_line(0, float(list_bottom) + 0.5f, float(al_get_display_width(app.record_display)),
                 float(list_bottom) + 0.5f, rule, 1);
    float y = float(list_bottom + 4);
    for (const std::string& row : rows) {
        if (y + STATUS_ROW_HEIGHT > height) break;
        al_draw_text(app.text_font, ink, 4, y, 0, row.c_str());
        y += STATUS_ROW_HEIGHT;
    }
}

void draw_rows_and_mark(Game* g) {
    RecordCache& own = app.record;
    al_set_target_backbuffer(app.record_display);
    al_clear_to_color(al_map_rgba_f(1, 1, 1, 1));
    own.panel_rows =
        int(status_rows(app.view.engine, app.text_font, al_get_display_width(app.record_display) - 8).size());
    const int list_bottom = list_height();
    if (list_bottom < al_get_display_height(app.record_display)) draw_status(list_bottom);
    const int rows = record_rows(list_bottom);
    if (rows <= 2) {
        al_flip_display();
        return;
    }

    const ALLEGRO_COLOR black = al_map_rgba_f(0, 0, 0, 1);
    const ALLEGRO_COLOR ahead = al_map_rgba_f(0.6f, 0.6f, 0.6f, 1);
    // The result under the last row, after a mark of how the game ended where the moves do not show it: a
    // stalemate's "=" and the draw rules' "½". A mate has its "#" in the mating move already. The title says how
    // the shown position ended the game. Stepped back, the result is the line's, in grey.
    const float y = float(draw_record_tree(g, rows * RECORD_ROW_HEIGHT));
    const bool at_end = g->ply == g->length;
    const GameOutcome& outcome = app.view.engine.outcome;
    const GameEnd end = outcome.end;
    const ALLEGRO_COLOR mark = at_end ? black : ahead;
    if (end == GameEnd::TIME_FORFEIT || end == GameEnd::RESIGNATION) {
        al_draw_text(app.text_font, mark, 42, y, 0, outcome_record_result(outcome));
        if (at_end) al_set_window_title(app.record_display, ("Vela - " + outcome_text(outcome)).c_str());
    } else if (end != GameEnd::NONE) {
        if (end != GameEnd::CHECKMATE)
            al_draw_text(app.text_font, mark, 24, y, 0, end == GameEnd::STALEMATE ? "=" : "\xC2\xBD");
        al_draw_text(app.text_font, mark, 42, y, 0, outcome_record_result(outcome));
        if (at_end) al_set_window_title(app.record_display, game_end_title(end));
    } else {
        if (g->length > 0) al_draw_text(app.text_font, mark, 42, y, 0, "*");
        al_set_window_title(app.record_display, "Vela");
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
