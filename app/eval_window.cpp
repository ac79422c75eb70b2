/*
 * Shows one piece kind's square table and the pawn marks on a board that fills a resizable window.
 * The size kept in app.inspector is the side last settled on, and resize_inspector uses it to tell
 * which side the user dragged. A resize also starts a countdown that inspector_tick runs down,
 * drawing once per tick. draw_inspector takes its cell from the display itself and derives every
 * length and the number font from it. Within a square the order is background, pawn marks, piece
 * and numbers, each covering the one before.
 */
#include "app/eval_window.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cstdio>

#include "app/app_state.h"
#include "app/window_layout.h"
#include "board/board.h"
#include "core/data_files.h"
#include "eval/eval.h"
#include "eval/tables.h"
#include "game/game.h"

// Stops the build when the two constants for the starting size drift apart.
static_assert(INSPECTOR_START_SIZE == DEFAULT_INSPECTOR_SIZE);

namespace {

// This array and the names below share one index, app.view.inspector_mode, which must stay within
// 0..4; pawns have no mode.
constexpr int MODE_KIND[5] = {KNIGHT, BISHOP, ROOK, QUEEN, KING};
constexpr const char* MODE_NAME[5] = {"knight", "bishop", "rook", "queen", "king"};

ALLEGRO_COLOR rgb(float r, float g, float b) { return al_map_rgba_f(r, g, b, 1); }

// Keeps one font for the current cell size and loads another only when the size changes. At the
// default cell of 60 it borrows app.text_font; a cell of 120 loads the font at (12 * 120 + 30) /
// 60 = 24.
ALLEGRO_FONT* number_font(int cell) {
    InspectorCache& own = app.inspector;
    if (own.numbers.cell == cell && own.numbers.font) return own.numbers.font;
    // app.text_font is only borrowed and used elsewhere too, so it must not be destroyed here.
    if (own.numbers.font && own.numbers.font != app.text_font) al_destroy_font(own.numbers.font);
    own.numbers.cell = cell;
    own.numbers.font = cell == DEFAULT_INSPECTOR_CELL
                           ? app.text_font
                           : al_load_font(find_data_file("gfx/DejaVuSansMono.ttf").c_str(), inspector_scaled(12, cell),
                                          ALLEGRO_TTF_NO_KERNING);
    // After a failed load the text font stands in. The cell is already recorded, so the load is
    // not tried again at every drawing, only after another change of size.
    if (!own.numbers.font) own.numbers.font = app.text_font;
    return own.numbers.font;
}

}  // namespace

void open_inspector() {
    // The flags apply to every display created afterwards, so the old ones are put back once this
    // window exists.
    const int flags = al_get_new_display_flags();
    al_set_new_display_flags(flags | ALLEGRO_RESIZABLE);
    app.inspector.inspector_size = DEFAULT_INSPECTOR_SIZE;
    app.inspector_display = create_display_at(app.inspector_place, INSPECTOR_W, INSPECTOR_H);
    al_set_new_display_flags(flags);
    if (app.inspector_display)
        al_register_event_source(app.event_queue, al_get_display_event_source(app.inspector_display));
}

void resize_inspector(int w, int h) {
    InspectorCache& own = app.inspector;
    // When both sides changed, the height decides: 500 x 520 from 480 gives 520, already a
    // multiple of 8.
    own.inspector_size = inspector_size_for(w, h, own.inspector_size);
    own.redraws_after_resize = 20;
    // A window that is already square and of whole cells needs no correction; this also ends the
    // matter when the corrected size is reported back.
    if (w == own.inspector_size && h == own.inspector_size) return;
    al_resize_display(app.inspector_display, own.inspector_size, own.inspector_size);
    // The display takes the new size at once, without a resize event to acknowledge.
    al_set_target_backbuffer(app.inspector_display);
    al_acknowledge_resize(app.inspector_display);
}

void inspector_tick(Game* g) {
    InspectorCache& own = app.inspector;
    if (own.redraws_after_resize <= 0 || !app.inspector_display) return;
    --own.redraws_after_resize;
    draw_inspector(g);
}

void draw_inspector(Game* g) {
    al_set_target_backbuffer(app.inspector_display);
    const ALLEGRO_COLOR white = rgb(1, 1, 1), black = rgb(0, 0, 0), red = rgb(1, 0, 0);
    al_clear_to_color(white);
    // The pawn entry and the tables may be null; the marks or the numbers are then left out and
    // the rest is still drawn.
    const PawnEntry* pawns = current_pawn_entry(g);
    const int kind = MODE_KIND[app.view.inspector_mode];
    const int8_t* white_table = current_piece_square_table(g, kind, WHITE);
    const int8_t* black_table = current_piece_square_table(g, kind, BLACK);

    char title[256];
    std::snprintf(title, sizeof title, "Vela Piece square table - %s", MODE_NAME[app.view.inspector_mode]);
    al_set_window_title(app.inspector_display, title);

    // Cells from the display's own size, so that a frame drawn before a resize is acknowledged still fits it.
    ALLEGRO_DISPLAY* d = app.inspector_display;
    // The display may not be square yet, so the shorter side decides, and the cell is kept at one
    // pixel or more.
    const int side = std::min(al_get_display_width(d), al_get_display_height(d));
    const int c = side / 8 < 1 ? 1 : side / 8;
    const float cell = float(c), board = float(8 * c);
    const float thin = float(inspector_line(1, c)), thick = float(inspector_line(2, c));
    ALLEGRO_FONT* font = number_font(c);
    const Board* b = g->board;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            // Turned as the board is: h1 at the top left.
            const int s = app.view.flipped ? (7 - column) + 8 * row : column + 8 * (7 - row);
            // Squares count from a1 = 0 along the ranks, so s % 8 is the file. The top left cell
            // is 56 (a8) normally and 7 (h1) when turned.
            const int file_bit = 1 << (s % 8);
            const float x = cell * float(column), y = cell * float(row);
            al_draw_filled_rectangle(x, y, x + cell, y + cell,
                                     (column + row) % 2 == 0 ? rgb(0.5f, 0.5f, 1) : rgb(0.25f, 0.25f, 0.5f));
            const bool has_piece = (occupied(b) & square_bit[s]) != 0;
            // Selects the piece bitmap further down, and the marks may change it; an empty square
            // gets 0.
            int colour = (b->by_colour[BLACK] & square_bit[s]) ? 1 : 0;
            ALLEGRO_COLOR tint = white;
            if (pawns) {
                // A half-open file is marked at its side's edge: White's at the bottom unless the board is turned.
                const float bottom = board - 2 * thin;
                const float white_edge = app.view.flipped ? 0 : bottom, black_edge = app.view.flipped ? bottom : 0;
                if (pawns->white_half_open & file_bit)
                    al_draw_rectangle(x, white_edge, x + cell, white_edge + thin, white, thin);
                if (pawns->black_half_open & file_bit)
                    al_draw_rectangle(x, black_edge, x + cell, black_edge + thin, white, thin);
                // The edge marks and this frame belong to a whole file but are drawn again in each
                // row, because the squares of the following rows paint over parts of them.
                if (pawns->open_files & file_bit) al_draw_rectangle(x, 0, x + cell - 1, board - 1, white, thick);
                const float cx = (float(column) + 0.5f) * cell, cy = (float(row) + 0.5f) * cell;
                if (pawns->white_strong & square_bit[s]) al_draw_filled_circle(cx, cy, cell / 2, white);
                if (pawns->black_strong & square_bit[s]) al_draw_filled_circle(cx, cy, cell / 2, black);
                if (pawns->white_outposts & square_bit[s])
                    al_draw_rectangle(x, y, x + cell - 1, y + cell - 1, white, thick);
                if (pawns->black_outposts & square_bit[s])
                    al_draw_rectangle(x, y, x + cell - 1, y + cell - 1, black, thick);
                if (pawns->weak & square_bit[s]) {
                    if (colour == WHITE) {
                        tint = red;
                    } else {
                        // A tint multiplies the bitmap's colours, so it would hardly show on a
                        // black piece. The white bitmap in a darker red is drawn instead.
                        tint = rgb(0.5f, 0, 0);
                        colour = WHITE;
                    }
                }
                if (pawns->doubled & square_bit[s]) al_draw_rectangle(x, y, x + cell - 1, y + cell - 1, red, thick);
                if (pawns->passed & square_bit[s]) {
                    if (colour == BLACK) {
                        tint = rgb(0.25f, 0.25f, 0);
                        colour = WHITE;
                    } else {
                        tint = rgb(1, 1, 0);
                    }
                }
            }
            if (has_piece) {
                ALLEGRO_BITMAP* piece = app.piece_bitmaps[colour][kind_on(b, s)];
                if (piece)
                    al_draw_tinted_scaled_bitmap(piece, tint, 0, 0, float(al_get_bitmap_width(piece)),
                                                 float(al_get_bitmap_height(piece)), x, y, cell, cell, 0);
            }
            // Black's value stands at the top right and White's at the lower left, 46 pixels down
            // in a cell of 60.
            if (white_table && black_table) {
                al_draw_textf(font, red, x + cell, y, ALLEGRO_ALIGN_RIGHT, "%d", int(black_table[s]));
                al_draw_textf(font, red, x, y + float(inspector_scaled(46, c)), 0, "%d", int(white_table[s]));
            }
        }
    al_flip_display();
}
