#include "app/record_tree_view.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "app/app_state.h"
#include "app/record_rows.h"
#include "app/record_tree.h"
#include "game/game.h"

namespace {

// The items and their rows, made again when the tree or the width changed.
void bring_up_to_date(Game* g, int width) {
    RecordTreeCache& own = app.tree.record;
    const uint64_t key = record_tree_key(g);
    if (key == own.key && width == own.width) return;
    if (key != own.key) own.items = record_items(g);
    own.key = key;
    own.width = width;
    const auto measure = [](const std::string& text, bool move_font) {
        return al_get_text_width(move_font ? app.figurine_font : app.text_font, text.c_str());
    };
    own.layout = layout_record(own.items, width, measure);
}

bool is_shown(const RecordItem& item, const Game* g) {
    if (item.kind != RecordItemKind::MOVE) return false;
    const TreePath& path = app.tree.shown.path;
    return path.empty() ? item.path.empty() && item.ply == g->ply : item.path == path;
}

// The rows of the shown move and of the comments after it; 0 at the line's first position.
void shown_rows(const Game* g, int* first, int* last) {
    const RecordTreeCache& own = app.tree.record;
    *first = *last = 0;
    const std::vector<RecordPiece>& pieces = own.layout.pieces;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != RecordPieceKind::MOVE || !is_shown(own.items[size_t(pieces[i].item)], g)) continue;
        *first = *last = pieces[i].row;
        for (size_t k = i + 1; k < pieces.size(); ++k) {
            if (pieces[k].kind != RecordPieceKind::COMMENT && pieces[k].kind != RecordPieceKind::NAG) break;
            *last = pieces[k].row;
        }
        return;
    }
}

}  // namespace

int draw_record_tree(Game* g, int height) {
    RecordTreeCache& own = app.tree.record;
    bring_up_to_date(g, al_get_display_width(app.record_display));
    const int rows = height / RECORD_ROW_HEIGHT;
    // The result's row counts with the list.
    int first = 0, last = 0;
    shown_rows(g, &first, &last);
    own.top = record_top_row(own.top, first, last, own.layout.rows + 1, rows);
    own.list_top = 0;

    const ALLEGRO_COLOR black = al_map_rgba_f(0, 0, 0, 1);
    // The main line's moves still ahead of the shown position are light grey, as they always were; variations
    // off the way to it a darker grey; comments and signs a light blue-grey.
    const ALLEGRO_COLOR ahead = al_map_rgba_f(0.6f, 0.6f, 0.6f, 1);
    const ALLEGRO_COLOR aside = al_map_rgb(120, 120, 120);
    const ALLEGRO_COLOR comment = al_map_rgb(84, 112, 150);
    const ALLEGRO_COLOR shown_move = al_map_rgb(200, 222, 255);
    const TreePath& path = app.tree.shown.path;
    for (const RecordPiece& p : own.layout.pieces) {
        const int row = p.row - own.top;
        if (row < 0 || row >= rows) continue;
        const RecordItem& item = own.items[size_t(p.item)];
        const float y = float(row * RECORD_ROW_HEIGHT);
        const bool main = item.depth == 0;
        ALLEGRO_COLOR ink = comment;
        ALLEGRO_FONT* font = app.text_font;
        if (p.kind == RecordPieceKind::MOVE || p.kind == RecordPieceKind::NUMBER) {
            font = app.figurine_font;
            ink = record_move_played(item, path, g->ply) ? black : main ? ahead : aside;
        } else if (p.kind == RecordPieceKind::PAREN) {
            ink = aside;
        }
        if (p.kind == RecordPieceKind::MOVE && is_shown(item, g)) {
            const float x0 = float(p.x - 3), x1 = main ? float(p.x + 77) : float(p.x + p.width + 3);
            al_draw_filled_rectangle(x0, y, x1, y + RECORD_ROW_HEIGHT, shown_move);
        }
        // Comments in the text font sit a pixel lower, on the moves' line.
        al_draw_text(font, ink, float(p.x), font == app.text_font ? y + 1 : y, 0, p.text.c_str());
    }
    const int result_row = (own.layout.rows > 0 ? own.layout.rows : 1) - own.top;
    return result_row * RECORD_ROW_HEIGHT;
}

bool record_tree_move_at(int x, int y, int* ply, TreePath* path) {
    const RecordTreeCache& own = app.tree.record;
    if (y < own.list_top) return false;
    const int row = own.top + (y - own.list_top) / RECORD_ROW_HEIGHT;
    for (const RecordPiece& p : own.layout.pieces) {
        if (p.row != row || (p.kind != RecordPieceKind::MOVE && p.kind != RecordPieceKind::NUMBER)) continue;
        const RecordItem& item = own.items[size_t(p.item)];
        // A main-line move takes its whole column, as it always did; its number is no target.
        if (item.depth == 0 && (p.kind != RecordPieceKind::MOVE || x < p.x - 2 || x >= p.x + 78)) continue;
        if (item.depth > 0 && (x < p.x - 3 || x >= p.x + p.width + 3)) continue;
        *ply = item.ply;
        *path = item.path;
        return true;
    }
    return false;
}
