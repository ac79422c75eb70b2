#include "app/position_editor.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "app/board_window.h"
#include "app/output_sink.h"
#include "app/promotion_chooser.h"
#include "app/shell.h"
#include "board/board.h"
#include "formats/fen.h"
#include "game/game.h"

using namespace shell;

namespace {

struct Editor {
    bool open = false;
    EditedPosition position{};
    int picked = 0;  // a palette entry
};
Editor editor;

void set_initial(EditedPosition* p) {
    constexpr int back[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    for (int& c : p->cells) c = -1;
    for (int f = 0; f < 8; ++f) {
        p->cells[f] = back[f];
        p->cells[8 + f] = PAWN;
        p->cells[48 + f] = 6 + PAWN;
        p->cells[56 + f] = 6 + back[f];
    }
    p->side = 0;
}

void from_board(EditedPosition* p, const Board* b, int side) {
    for (int s = 0; s < 64; ++s) {
        p->cells[s] = -1;
        if (!(occupied(b) & square_bit[s])) continue;
        p->cells[s] = ((b->by_colour[BLACK] & square_bit[s]) ? 6 : 0) + kind_on(b, s);
    }
    p->side = side;
}

void accept() {
    const std::string text = edited_position_text(editor.position);
    const char* reason = nullptr;
    Game* loaded = load_position_text(text.c_str(), &reason);
    if (!loaded) {
        say(std::string("The position cannot be played: ") + (reason ? reason : "it is refused"));
        return;
    }
    editor.open = false;
    replace_game(loaded);
    say("A new game from the edited position: " + text);
}

}  // namespace

bool position_editor_open() { return editor.open; }

int position_editor_side() { return editor.position.side; }

void open_position_editor() {
    close_promotion_chooser();
    editor.open = true;
    from_board(&editor.position, game->board, game->side);
    say("Editing the position: pick a piece beside the board, click squares (right click clears); W/B side to "
        "move, C clear, I initial; ENTER accepts, ESC cancels");
}

bool position_editor_side_to_move(int side) {
    editor.position.side = side;
    return true;
}

bool position_editor_clear() {
    for (int& c : editor.position.cells) c = -1;
    return true;
}

bool position_editor_initial() {
    set_initial(&editor.position);
    return true;
}

bool position_editor_accept() {
    accept();
    return true;
}

bool position_editor_leave() {
    editor.open = false;
    say("The position editor was left; the game is as it was");
    return true;
}

bool position_editor_click(const BoardView& v, int x, int y, int button) {
    const int entry = editor_palette_at(v, x, y);
    if (entry >= 0) {
        editor.picked = entry;
        return true;
    }
    const int s = view_square_at(v, x, y);
    if (s < 0) return false;
    editor.position.cells[s] = button == 2 ? -1 : palette_cell(editor.picked);
    return true;
}

void draw_position_editor(const BoardView& v) {
    const float u = float(v.unit);
    for (int s = 0; s < 64; ++s) {
        const float x = float(square_left(v, s)), y = float(square_top(v, s));
        al_draw_filled_rectangle(x, y, x + u, y + u, board_square_colour(s));
        const int c = editor.position.cells[s];
        if (c < 0) continue;
        ALLEGRO_BITMAP* piece = piece_bitmaps[c / 6][c % 6];
        if (piece) al_draw_scaled_bitmap(piece, 0, 0, al_get_bitmap_width(piece), al_get_bitmap_height(piece), x, y, u, u, 0);
    }
    const PaletteBox box = palette_box(v);
    al_draw_filled_rectangle(box.x0, box.y0, box.x1, box.y0 + box.cell * EDITOR_PALETTE, al_map_rgb(214, 200, 170));
    const float side = box.x1 - box.x0 < box.cell ? box.x1 - box.x0 : box.cell;
    for (int entry = 0; entry < EDITOR_PALETTE; ++entry) {
        const float top = box.y0 + box.cell * entry;
        const float left = (box.x0 + box.x1 - side) / 2, y = top + (box.cell - side) / 2;
        if (entry == editor.picked)
            al_draw_filled_rectangle(box.x0, top, box.x1, top + box.cell, al_map_rgb(250, 214, 90));
        const int c = palette_cell(entry);
        if (c >= 0) {
            ALLEGRO_BITMAP* piece = piece_bitmaps[c / 6][c % 6];
            if (piece)
                al_draw_scaled_bitmap(piece, 0, 0, al_get_bitmap_width(piece), al_get_bitmap_height(piece), left, y,
                                      side, side, 0);
        } else {
            // The eraser: a red cross.
            const float m = side * 0.25f;
            const ALLEGRO_COLOR red = al_map_rgb(200, 40, 30);
            al_draw_line(left + m, y + m, left + side - m, y + side - m, red, side / 10);
            al_draw_line(left + side - m, y + m, left + m, y + side - m, red, side / 10);
        }
    }
    al_draw_rectangle(box.x0 + 0.5f, box.y0 + 0.5f, box.x1 - 0.5f, box.y0 + box.cell * EDITOR_PALETTE - 0.5f,
                      al_map_rgb(60, 40, 30), 1);
}
