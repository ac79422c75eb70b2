/*
 * Draws a dark panel over the board's squares and lists on it, in two columns, the key table's
 * rows that have a help text.
 */
#include "app/help_overlay.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "app/app_state.h"
#include "app/key_rows.h"

void draw_help(const BoardView& v, ALLEGRO_FONT* font, int line) {
    if (!app.view.help_shown) return;
    const float x0 = float(v.margin), y0 = float(v.margin), side = float(8 * v.unit);
    al_draw_filled_rectangle(x0, y0, x0 + side, y0 + side, al_map_rgba_f(0.05f, 0.05f, 0.08f, 0.9f));
    const ALLEGRO_COLOR key_colour = al_map_rgb(255, 220, 120), text_colour = al_map_rgb(235, 235, 235);
    int rows = 0;
    for (int r = 0; r < KEY_ROW_COUNT; ++r) rows += KEY_ROWS[r].help != nullptr;
    // Two rows more than are listed: the title and an empty line under it. 30 rows of 20 pixels on
    // a side of 800 make a block 640 high, starting 80 below y0.
    const float top = y0 + (side - float(line * (rows + 2))) / 2;
    const float key_x = x0 + side * 0.025f, text_x = x0 + side * 0.285f;
    al_draw_text(font, key_colour, x0 + side / 2, top, ALLEGRO_ALIGN_CENTRE, "Vela's keys");
    int i = 0;
    for (int r = 0; r < KEY_ROW_COUNT; ++r) {
        const KeyRow& row = KEY_ROWS[r];
        if (!row.help) continue;
        // i counts the drawn rows alone, so a skipped row leaves no gap.
        const float y = top + float(line * (i++ + 2));
        al_draw_text(font, key_colour, key_x, y, 0, row.keys);
        al_draw_text(font, text_colour, text_x, y, 0, row.help);
    }
}
