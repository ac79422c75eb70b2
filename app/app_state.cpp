#include "app/app_state.h"

#include "game/game.h"

App app;

void regenerate_legal_moves() { generate_moves(&app.legal_moves, app.game->board, app.game->side); }

// The icons belong to the board display's context, which must be current while Allegro reads them.
void set_side_icon() {
    al_set_target_backbuffer(app.board_display);
    al_set_display_icon(app.board_display, app.side_icons[app.game->side ? 1 : 0]);
}

// A window manager puts the frame of a new window at the asked-for position, while al_get_window_position and
// al_set_window_position speak of the inside of the window, which lies below the frame's title bar. Moving
// each new window once more by its inside gives all of them the layout in which the record window's position
// was read, framed or not.
ALLEGRO_DISPLAY* create_display_at(Point p, int w, int h) {
    al_set_new_window_position(p.x, p.y);
    ALLEGRO_DISPLAY* d = al_create_display(w, h);
    if (d) al_set_window_position(d, p.x, p.y);
    return d;
}

void after_move() {
    app.game->length = app.game->ply;
    regenerate_legal_moves();
    set_side_icon();
    app.view.selected_square = -1;
}

void cut_figurine_set(int n) {
    al_set_target_backbuffer(app.board_display);
    if (!app.figurine_sheet) return;
    const int cell = al_get_bitmap_width(app.figurine_sheet) / 6;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 6; ++k) {
            ALLEGRO_BITMAP* sub = al_create_sub_bitmap(app.figurine_sheet, k * cell, (2 * n + i) * cell, cell, cell);
            if (app.piece_bitmaps[i][k]) al_destroy_bitmap(app.piece_bitmaps[i][k]);
            app.piece_bitmaps[i][k] = sub;
        }
    for (int i = 0; i < 2; ++i) {
        if (app.side_icons[i]) al_destroy_bitmap(app.side_icons[i]);
        app.side_icons[i] = al_clone_bitmap(app.piece_bitmaps[i][KNIGHT]);
    }
}
