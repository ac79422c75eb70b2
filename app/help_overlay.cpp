/*
 * Shows the table of keys as a dark panel over the 64 squares while one flag is set. show_help and
 * hide_help only change the flag, so the board window has to be drawn again, squares first, before
 * the change is seen. draw_help takes keys and descriptions from HELP_ROWS and sets them in two
 * columns.
 */
#include "app/help_overlay.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "app/board_window.h"

const HelpRow HELP_ROWS[] = {
    {"click, drag", "a piece to its square plays a move"},
    {"arrows ENTER", "the cursor; the squares of a move"},
    {"Q R B N", "the piece of a promotion (ESC: none)"},
    {"SPACE / M", "the engine moves / moves now"},
    {"E", "the engine plays the side to move"},
    {"A / ?", "analysis on and off / a hint"},
    {"L / T", "the engine's strength / time and clocks"},
    {"BACKSPACE TAB", "take back a move / play it again"},
    {"HOME / DELETE", "the start of the line / a new game"},
    {"F5 / F6", "open / save a position or game"},
    {"N / P", "the next / previous record or game"},
    {"R", "the archive of games, at its last"},
    {"X", "the position editor"},
    {"F", "turn the board round"},
    {"CTRL+C", "copy the position (FEN)"},
    {"CTRL+SHIFT+C", "copy the game (PGN)"},
    {"CTRL+V", "paste a position or a game"},
    {"F1-F4 F7", "the evaluation inspector"},
    {", / .", "the piece set"},
    {"click a move", "in the record: go to that position"},
    {"H", "this table"},
    {"ESC", "quit"},
};
// Counted from the array, so a new row needs no other change here, but the panel does not grow:
// the rows must still fit in its height.
const int HELP_ROW_COUNT = int(sizeof HELP_ROWS / sizeof HELP_ROWS[0]);

namespace {

bool shown = false;

}  // namespace

bool help_shown() { return shown; }
void show_help() { shown = true; }
void hide_help() { shown = false; }

void draw_help(const BoardView& v, int line) {
    if (!shown) return;
    ALLEGRO_FONT* font = board_label_font();
    const float x0 = float(v.margin), y0 = float(v.margin), side = float(8 * v.unit);
    al_draw_filled_rectangle(x0, y0, x0 + side, y0 + side, al_map_rgba_f(0.05f, 0.05f, 0.08f, 0.9f));
    const ALLEGRO_COLOR key_colour = al_map_rgb(255, 220, 120), text_colour = al_map_rgb(235, 235, 235);
    // Centres the text: one line for the title, one left blank, then the rows. With 22 rows, a
    // line of 14 and a side of 400 the text takes 24 * 14 = 336, so it starts 32 below the panel's
    // top.
    const float top = y0 + (side - float(line * (HELP_ROW_COUNT + 2))) / 2;
    const float key_x = x0 + side * 0.025f, text_x = x0 + side * 0.285f;
    al_draw_text(font, key_colour, x0 + side / 2, top, ALLEGRO_ALIGN_CENTRE, "Vela's keys");
    for (int i = 0; i < HELP_ROW_COUNT; ++i) {
        const float y = top + float(line * (i + 2));
        al_draw_text(font, key_colour, key_x, y, 0, HELP_ROWS[i].keys);
        al_draw_text(font, text_colour, text_x, y, 0, HELP_ROWS[i].text);
    }
}
