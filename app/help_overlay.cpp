#include "app/help_overlay.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>

#include "app/app_state.h"
#include "app/key_rows.h"

int help_lines() {
    int rows = 1;
    for (int r = 0; r < KEY_ROW_COUNT; ++r) rows += KEY_ROWS[r].help != nullptr;
    return rows;
}

void draw_help(const BoardView& v, ALLEGRO_FONT* font) {
    if (!app.view.help_shown) return;
    const float width = float(v.size + v.bar), height = float(v.size);
    al_draw_filled_rectangle(0, 0, width, height, al_map_rgba_f(0.05f, 0.05f, 0.08f, 0.92f));
    const ALLEGRO_COLOR key_colour = al_map_rgb(255, 220, 120), text_colour = al_map_rgb(235, 235, 235);
    const int line = al_get_font_line_height(font);
    int widest = 0;
    for (int r = 0; r < KEY_ROW_COUNT; ++r)
        if (KEY_ROWS[r].help) widest = std::max(widest, al_get_text_width(font, KEY_ROWS[r].keys));
    const float top = std::max(0.0f, (height - float(line * help_lines())) / 2);
    const float key_x = float(line) / 2, text_x = key_x + float(widest + line);
    al_draw_text(font, key_colour, width / 2, top, ALLEGRO_ALIGN_CENTRE, "Vela's keys");
    int i = 1;
    for (int r = 0; r < KEY_ROW_COUNT; ++r) {
        const KeyRow& row = KEY_ROWS[r];
        if (!row.help) continue;
        const float y = top + float(line * i++);
        al_draw_text(font, key_colour, key_x, y, 0, row.keys);
        al_draw_text(font, text_colour, text_x, y, 0, row.help);
    }
}
