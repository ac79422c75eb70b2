#include "app/board_window.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <cmath>
#include <cstdio>

#include "app/engine_control.h"
#include "app/engine_play.h"
#include "app/output_sink.h"
#include "app/shell.h"
#include "board/board.h"
#include "book/book.h"
#include "eval/eval.h"
#include "game/game.h"

using namespace shell;

namespace {

ALLEGRO_COLOR background() { return al_map_rgba_f(0.325f, 0.175f, 0.1125f, 1); }
ALLEGRO_COLOR light_square() { return al_map_rgba_f(0.925f, 0.925f, 0.875f, 1); }
ALLEGRO_COLOR dark_square() { return al_map_rgba_f(0.75f, 0.55f, 0.225f, 1); }
ALLEGRO_COLOR white() { return al_map_rgba_f(1, 1, 1, 1); }
ALLEGRO_COLOR grey() { return al_map_rgba_f(0.6f, 0.6f, 0.6f, 1); }
// The analysis' best move and the hint are framed on both squares, in green and in blue.
ALLEGRO_COLOR analysis_mark() { return al_map_rgb(30, 160, 60); }
ALLEGRO_COLOR hint_mark() { return al_map_rgb(40, 90, 240); }

void frame_square(int s, int u, ALLEGRO_COLOR colour) {
    const float x = float(BOARD_MARGIN + (s % 8) * u), y = float(BOARD_MARGIN + (7 - s / 8) * u);
    al_draw_rectangle(x + 2, y + 2, x + u - 2, y + u - 2, colour, 4);
}

// White's clock at the left of the top margin, Black's at the right; the one that runs in white, the other grey.
void draw_clocks(int w) {
    char white_text[16], black_text[16];
    int running = -1;
    if (!engine_play_clocks(white_text, black_text, &running)) return;
    al_draw_text(text_font, running == 0 ? white() : grey(), BOARD_MARGIN, 1, ALLEGRO_ALIGN_LEFT, white_text);
    al_draw_text(text_font, running == 1 ? white() : grey(), float(w - BOARD_MARGIN), 1, ALLEGRO_ALIGN_RIGHT,
                 black_text);
}

// The selected piece fades out and back in every 32 ticks. Allegro blends premultiplied colours, so the tint
// scales all four channels; a tint of (1, 1, 1, a) would brighten the square instead of showing it through.
ALLEGRO_COLOR selection_tint(int ticks) {
    const double v = std::cos(M_PI * (ticks % 32) / 32.0);
    const float a = float(v * v);
    return al_map_rgba_f(a, a, a, a);
}

void list_book_moves(Game* g) {
    if (!opening_book) return;
    BookEntry* entry = book_probe(opening_book, g->board, g->side);
    if (!entry) return;
    output_sink("Book moves: ");
    while (entry) {
        const int from = book_move_from(entry->move), to = book_move_to(entry->move);
        output_sink("%c%c-%c%c (%d) ", 'a' + (from & 7), '1' + (from >> 3), 'a' + (to & 7), '1' + (to >> 3),
                    int(entry->weight));
        book_release(entry);
        entry = book_next(opening_book);
    }
    output_sink("\n");
}

}  // namespace

int board_square_at(int width, int x, int y) {
    const int u = (width - 2 * BOARD_MARGIN) / 8;
    if (u <= 0 || x < BOARD_MARGIN || y < BOARD_MARGIN || x >= BOARD_MARGIN + 8 * u || y >= BOARD_MARGIN + 8 * u)
        return -1;
    return (x - BOARD_MARGIN) / u + 8 * (7 - (y - BOARD_MARGIN) / u);
}

void draw_board_window(Game* g) {
    al_set_target_backbuffer(board_display);
    al_clear_to_color(background());
    const int w = al_get_display_width(board_display);
    const int u = (w - 2 * BOARD_MARGIN) / 8;

    // The evaluation is not thread-safe: while the engine thinks, the title keeps the score of the shown
    // position as it was computed when the search started.
    int score = engine_shown_score();
    if (!engine_running()) {
        g->root_board = g->board;
        score = evaluate(g, g->side, -16000, 16000);
    }
    char title[256];
    std::snprintf(title, sizeof title, g->side ? "Vela [ Black to play %.2f]" : "Vela [ White to play %.2f]",
                  score / 100.0);
    al_set_window_title(board_display, title);

    const Board* b = g->board;
    for (int s = 0; s < 64; ++s) {
        const int f = s % 8, r = s / 8;
        const float x = float(BOARD_MARGIN + f * u), y = float(BOARD_MARGIN + (7 - r) * u);
        al_draw_filled_rectangle(x, y, x + u, y + u, (f + r) % 2 ? light_square() : dark_square());
        if (s == cursor_square && cursor_bitmap)
            al_draw_scaled_bitmap(cursor_bitmap, 0, 0, al_get_bitmap_width(cursor_bitmap),
                                  al_get_bitmap_height(cursor_bitmap), x, y, u, u, 0);
        if (!(occupied(b) & square_bit[s])) continue;
        ALLEGRO_BITMAP* piece = piece_bitmaps[(b->by_colour[BLACK] & square_bit[s]) ? 1 : 0][kind_on(b, s)];
        if (!piece) continue;
        const ALLEGRO_COLOR tint = s == selected_square ? selection_tint(blink_ticks) : white();
        al_draw_tinted_scaled_bitmap(piece, tint, 0, 0, al_get_bitmap_width(piece), al_get_bitmap_height(piece), x,
                                     y, u, u, 0);
    }

    if (const Move mark = engine_play_mark()) {
        const ALLEGRO_COLOR colour = engine_play_hint_shown() ? hint_mark() : analysis_mark();
        frame_square(move_from(mark), u, colour);
        frame_square(move_to(mark), u, colour);
    }

    for (int f = 0; f < 8; ++f) {
        const char label[2] = {char('A' + f), 0};
        al_draw_text(text_font, white(), float(BOARD_MARGIN + u / 2 + f * u), float(BOARD_MARGIN + 8 * u),
                     ALLEGRO_ALIGN_CENTRE, label);
    }
    for (int r = 0; r < 8; ++r) {
        const char label[2] = {char('1' + r), 0};
        al_draw_text(text_font, white(), 8, float(BOARD_MARGIN + (7 - r) * u + u / 2 - 4), ALLEGRO_ALIGN_CENTRE,
                     label);
    }

    // A name that the file did not give is shown as "?", as PGN writes an unknown.
    if (g->white_name || g->black_name) {
        al_draw_text(text_font, white(), w / 2.0f - 16, 0, ALLEGRO_ALIGN_RIGHT, g->white_name ? g->white_name : "?");
        al_draw_text(text_font, white(), w / 2.0f, 0, ALLEGRO_ALIGN_CENTRE, "-");
        al_draw_text(text_font, white(), w / 2.0f + 16, 0, ALLEGRO_ALIGN_LEFT, g->black_name ? g->black_name : "?");
    }
    draw_clocks(w);
    al_flip_display();
    list_book_moves(g);
}

void cut_figurine_set(int n) {
    al_set_target_backbuffer(board_display);
    if (!figurine_sheet) return;
    const int cell = al_get_bitmap_width(figurine_sheet) / 6;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 6; ++k) {
            ALLEGRO_BITMAP* sub = al_create_sub_bitmap(figurine_sheet, k * cell, (2 * n + i) * cell, cell, cell);
            if (piece_bitmaps[i][k]) al_destroy_bitmap(piece_bitmaps[i][k]);
            piece_bitmaps[i][k] = sub;
        }
    for (int i = 0; i < 2; ++i) {
        if (side_icons[i]) al_destroy_bitmap(side_icons[i]);
        side_icons[i] = al_clone_bitmap(piece_bitmaps[i][KNIGHT]);
    }
}
