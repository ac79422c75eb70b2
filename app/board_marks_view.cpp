/*
 * Draws a comment's marks and the panel in which a comment is typed, onto whatever Allegro target
 * is current; the caller sets the target and flips the display. Sizes are shares of the square's
 * unit or of the font's line height, so the drawing follows both. The panel reads app.tree.comment
 * without changing it, wraps the text by characters, and turns the caret's byte offset into a row
 * and a column.
 */
#include "app/board_marks_view.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/app_state.h"

namespace {

// The four colours of study files' drawings, see-through so that the pieces show under them. Allegro blends
// premultiplied colours.
ALLEGRO_COLOR mark_colour(MarkColour c, float alpha) {
    // Green stands unless a line below replaces it, so a new MarkColour without its own line would
    // come out green.
    int r = 21, g = 120, b = 27;  // green
    if (c == MarkColour::RED) r = 200, g = 30, b = 30;
    if (c == MarkColour::YELLOW) r = 230, g = 170, b = 0;
    if (c == MarkColour::BLUE) r = 20, g = 80, b = 200;
    return al_map_rgba_f(r / 255.0f * alpha, g / 255.0f * alpha, b / 255.0f * alpha, alpha);
}

float centre_x(const BoardView& v, int s) { return float(square_left(v, s)) + v.unit / 2.0f; }
float centre_y(const BoardView& v, int s) { return float(square_top(v, s)) + v.unit / 2.0f; }

void draw_arrow(const BoardView& v, const BoardMark& a) {
    const float x0 = centre_x(v, a.from), y0 = centre_y(v, a.from), x1 = centre_x(v, a.to), y1 = centre_y(v, a.to);
    const float dx = x1 - x0, dy = y1 - y0, length = std::sqrt(dx * dx + dy * dy);
    // Guards the divisions below when both ends are the same point.
    if (length < 1) return;
    const float ux = dx / length, uy = dy / length, u = float(v.unit);
    const float head = u * 0.42f, half = u * 0.24f, shaft = u * 0.16f;
    // The head's tip a little short of the centre, the shaft ending where the head begins.
    const float tx = x1 - ux * u * 0.12f, ty = y1 - uy * u * 0.12f;
    // With a unit of 50 and the next square in the row as target, the centres are 50 apart: the
    // shaft starts at 7.5, the head's base is at 23 and its tip at 44.
    const float bx = tx - ux * head, by = ty - uy * head;
    const ALLEGRO_COLOR colour = mark_colour(a.colour, 0.75f);
    const float sx = x0 + ux * u * 0.15f, sy = y0 + uy * u * 0.15f;
    al_draw_line(sx, sy, bx, by, colour, shaft);
    // (-uy, ux) is the arrow's direction turned a quarter, which puts the base's corners on either
    // side of the shaft.
    al_draw_filled_triangle(tx, ty, bx - uy * half, by + ux * half, bx + uy * half, by - ux * half, colour);
}

// The text in rows of at most `columns` characters (the font is fixed-width), broken at spaces where it can;
// `starts` gets each row's first byte.
std::vector<size_t> wrap_rows(const std::string& text, int columns) {
    std::vector<size_t> starts{0};
    size_t row_start = 0, last_space = std::string::npos;
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted and never start a row, so no
        // character is split.
        if ((uint8_t(text[i]) & 0xC0) == 0x80) continue;
        if (count == columns) {
            // "hello world" in 8 columns overflows at byte 8, the "r"; the space at 5 gives a cut
            // at 6. A word that fills the row is cut at i.
            const size_t cut = last_space != std::string::npos && last_space > row_start ? last_space + 1 : i;
            starts.push_back(cut);
            row_start = cut;
            last_space = std::string::npos;
            count = 0;
            // The characters carried over, "wo" in that example, already count towards the new
            // row.
            for (size_t k = cut; k < i; ++k) count += (uint8_t(text[k]) & 0xC0) != 0x80;
        }
        if (text[i] == ' ') last_space = i;
        ++count;
    }
    return starts;
}

// Turns a byte range into columns, as the caret is a byte offset and a character may take several
// bytes.
int characters(const std::string& text, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from; i < to && i < text.size(); ++i) n += (uint8_t(text[i]) & 0xC0) != 0x80;
    return n;
}

}  // namespace

void draw_board_marks(const BoardView& v, const BoardMarks& marks) {
    const float u = float(v.unit);
    // Radius 0.45 with half the thickness of 0.08 puts the ring's outer edge at 0.49 of a unit,
    // just inside the square.
    for (const BoardMark& s : marks.squares)
        al_draw_circle(centre_x(v, s.from), centre_y(v, s.from), u * 0.45f, mark_colour(s.colour, 0.85f), u * 0.08f);
    for (const BoardMark& a : marks.arrows) draw_arrow(v, a);
}

void draw_comment_entry(const BoardView& v, ALLEGRO_FONT* font) {
    const CommentEntry& c = app.tree.comment;
    if (!c.open) return;
    const float side = float(8 * v.unit), x0 = float(v.margin), y1 = float(v.margin) + side;
    const float line = float(al_get_font_line_height(font)) + 2;
    const float pad = line / 2;
    // The fallback width keeps the division below from being by zero.
    const int char_w = al_get_text_width(font, "M") > 0 ? al_get_text_width(font, "M") : 7;
    const int columns = int((side - 2 * pad) / float(char_w));
    const std::vector<size_t> starts = wrap_rows(c.text, columns > 8 ? columns : 8);
    const int shown_rows = int(starts.size()) < 8 ? int(starts.size()) : 8;
    // The two extra lines are the title above the rows and the key hint below them; the panel
    // grows upward from the board's lower edge.
    const float height = pad * 2 + line * float(shown_rows + 2);
    const float y0 = y1 - height;
    al_draw_filled_rectangle(x0, y0, x0 + side, y1, al_map_rgba_f(0.05f, 0.05f, 0.08f, 0.92f));
    al_draw_text(font, al_map_rgb(255, 220, 120), x0 + pad, y0 + pad, 0, c.title.c_str());
    al_draw_text(font, al_map_rgb(170, 170, 170), x0 + side - pad, y0 + pad + line * float(shown_rows + 1),
                 ALLEGRO_ALIGN_RIGHT, "ENTER keeps it, ESC cancels");
    // The rows round the caret's, at most eight.
    size_t caret_row = 0;
    // A caret exactly at a row's start belongs to that row, not to the end of the one before.
    for (size_t r = 0; r < starts.size(); ++r)
        if (starts[r] <= c.caret) caret_row = r;
    // With 12 rows, 8 shown and the caret in row 9, first is 2 and rows 2 to 9 are drawn. The last
    // index is then caret_row or shown_rows - 1, so starts[i] stays in range.
    const size_t first = caret_row + 1 > size_t(shown_rows) ? caret_row + 1 - size_t(shown_rows) : 0;
    const ALLEGRO_COLOR ink = al_map_rgb(240, 240, 240);
    for (int r = 0; r < shown_rows; ++r) {
        const size_t i = first + size_t(r);
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : c.text.size();
        const std::string row = c.text.substr(starts[i], end - starts[i]);
        const float y = y0 + pad + line * float(r + 1);
        al_draw_text(font, ink, x0 + pad, y, 0, row.c_str());
        if (i == caret_row) {
            // One width per character holds only for a fixed-width font.
            const float x = x0 + pad + float(char_w * characters(c.text, starts[i], c.caret));
            al_draw_line(x + 0.5f, y, x + 0.5f, y + line - 2, al_map_rgb(255, 220, 120), 1);
        }
    }
}
