#include "app/eval_window.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <cstdio>

#include "app/shell.h"
#include "app/board_window.h"
#include "app/window_layout.h"
#include "board/board.h"
#include "eval/eval.h"
#include "eval/tables.h"
#include "game/game.h"

using namespace shell;

namespace {

constexpr int CELL = 60;
constexpr int MODE_KIND[5] = {KNIGHT, BISHOP, ROOK, QUEEN, KING};
constexpr const char* MODE_NAME[5] = {"knight", "bishop", "rook", "queen", "king"};

ALLEGRO_COLOR rgb(float r, float g, float b) { return al_map_rgba_f(r, g, b, 1); }

}  // namespace

void open_inspector() {
    inspector_display = create_display_at(inspector_place, INSPECTOR_W, INSPECTOR_H);
    if (inspector_display) al_register_event_source(event_queue, al_get_display_event_source(inspector_display));
}

void draw_inspector(Game* g) {
    al_set_target_backbuffer(inspector_display);
    const ALLEGRO_COLOR white = rgb(1, 1, 1), black = rgb(0, 0, 0), red = rgb(1, 0, 0);
    al_clear_to_color(white);
    const PawnEntry* pawns = current_pawn_entry(g);
    const int kind = MODE_KIND[inspector_mode];
    const int8_t* white_table = current_piece_square_table(g, kind, WHITE);
    const int8_t* black_table = current_piece_square_table(g, kind, BLACK);

    char title[256];
    std::snprintf(title, sizeof title, "Vela Piece square table - %s", MODE_NAME[inspector_mode]);
    al_set_window_title(inspector_display, title);

    const Board* b = g->board;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            // Turned as the board is: h1 at the top left.
            const int s = board_flipped() ? (7 - column) + 8 * row : column + 8 * (7 - row);
            const int file_bit = 1 << (s % 8);
            const float x = float(CELL * column), y = float(CELL * row);
            al_draw_filled_rectangle(x, y, x + CELL, y + CELL,
                                     (column + row) % 2 == 0 ? rgb(0.5f, 0.5f, 1) : rgb(0.25f, 0.25f, 0.5f));
            const bool has_piece = (occupied(b) & square_bit[s]) != 0;
            int colour = (b->by_colour[BLACK] & square_bit[s]) ? 1 : 0;
            ALLEGRO_COLOR tint = white;
            if (pawns) {
                // A half-open file is marked at its side's edge: White's at the bottom unless the board is turned.
                const float white_edge = board_flipped() ? 0 : 478, black_edge = board_flipped() ? 478 : 0;
                if (pawns->white_half_open & file_bit) al_draw_rectangle(x, white_edge, x + CELL, white_edge + 1, white, 1);
                if (pawns->black_half_open & file_bit) al_draw_rectangle(x, black_edge, x + CELL, black_edge + 1, white, 1);
                if (pawns->open_files & file_bit) al_draw_rectangle(x, 0, x + CELL - 1, 479, white, 2);
                const float cx = (column + 0.5f) * CELL, cy = (row + 0.5f) * CELL;
                if (pawns->white_strong & square_bit[s]) al_draw_filled_circle(cx, cy, 30, white);
                if (pawns->black_strong & square_bit[s]) al_draw_filled_circle(cx, cy, 30, black);
                if (pawns->white_outposts & square_bit[s]) al_draw_rectangle(x, y, x + CELL - 1, y + CELL - 1, white, 2);
                if (pawns->black_outposts & square_bit[s]) al_draw_rectangle(x, y, x + CELL - 1, y + CELL - 1, black, 2);
                if (pawns->weak & square_bit[s]) {
                    if (colour == WHITE) {
                        tint = red;
                    } else {
                        tint = rgb(0.5f, 0, 0);
                        colour = WHITE;
                    }
                }
                if (pawns->doubled & square_bit[s]) al_draw_rectangle(x, y, x + CELL - 1, y + CELL - 1, red, 2);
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
                ALLEGRO_BITMAP* piece = piece_bitmaps[colour][kind_on(b, s)];
                if (piece)
                    al_draw_tinted_scaled_bitmap(piece, tint, 0, 0, al_get_bitmap_width(piece),
                                                 al_get_bitmap_height(piece), x, y, CELL, CELL, 0);
            }
            if (white_table && black_table) {
                al_draw_textf(text_font, red, x + CELL, y, ALLEGRO_ALIGN_RIGHT, "%d", int(black_table[s]));
                al_draw_textf(text_font, red, x, y + 46, 0, "%d", int(white_table[s]));
            }
        }
    al_flip_display();
}
