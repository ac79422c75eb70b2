#include "app/board_window.h"

#include <X11/Xlib.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <allegro5/allegro_x.h>

#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "app/board_marks_view.h"
#include "app/eval_score.h"
#include "app/help_overlay.h"
#include "app/tree_commands.h"
#include "board/board.h"
#include "core/data_files.h"
#include "game/game.h"

namespace {

constexpr int BLINK_STEP_TICKS = 16;

ALLEGRO_COLOR rgb(float r, float g, float b) { return al_map_rgba_f(r, g, b, 1); }
ALLEGRO_COLOR background() { return rgb(0.325f, 0.175f, 0.1125f); }
ALLEGRO_COLOR light_square() { return rgb(0.925f, 0.925f, 0.875f); }
ALLEGRO_COLOR dark_square() { return rgb(0.75f, 0.55f, 0.225f); }
// The last move's two squares: each square colour mixed with a pale yellow, which reads on both.
ALLEGRO_COLOR light_last_move() { return al_map_rgb(245, 234, 150); }
ALLEGRO_COLOR dark_last_move() { return al_map_rgb(218, 184, 72); }
// A king in check stands on red.
ALLEGRO_COLOR light_check() { return al_map_rgb(236, 96, 88); }
ALLEGRO_COLOR dark_check() { return al_map_rgb(214, 62, 44); }
// The legal destinations of the selected piece: a dot, or a ring round a piece that can be taken.
ALLEGRO_COLOR destination_mark() { return al_map_rgba_f(0, 0, 0, 0.28f); }
ALLEGRO_COLOR white() { return rgb(1, 1, 1); }
ALLEGRO_COLOR grey() { return rgb(0.6f, 0.6f, 0.6f); }
// The analysis' best move and the hint are framed on both squares, in green and in blue.
ALLEGRO_COLOR analysis_mark() { return al_map_rgb(30, 160, 60); }
ALLEGRO_COLOR hint_mark() { return al_map_rgb(40, 90, 240); }

void load_fonts(int size) {
    BoardWindowCache& own = app.board_window;
    if (own.fonts.size == size && own.fonts.bar) return;
    if (own.fonts.labels && own.fonts.labels != app.text_font) al_destroy_font(own.fonts.labels);
    if (own.fonts.bar) al_destroy_font(own.fonts.bar);
    if (own.fonts.help && own.fonts.help != own.fonts.labels) al_destroy_font(own.fonts.help);
    own.fonts.size = size;
    own.fonts.labels = size == DEFAULT_BOARD_SIZE
                           ? app.text_font
                           : al_load_font(find_data_file("gfx/DejaVuSansMono.ttf").c_str(), board_scaled(12, size), 0);
    if (!own.fonts.labels) own.fonts.labels = app.text_font;
    own.fonts.bar = al_load_font(find_data_file("gfx/DejaVuSansMono.ttf").c_str(), -board_scaled(11, size), 0);
    if (!own.fonts.bar) own.fonts.bar = own.fonts.labels;
    // The largest size up to the labels' whose lines all fit, a pixel apart at least.
    own.fonts.help = nullptr;
    for (int px = board_scaled(12, size); px >= 6 && !own.fonts.help; --px) {
        ALLEGRO_FONT* f = al_load_font(find_data_file("gfx/DejaVuSansMono.ttf").c_str(), px, 0);
        if (f && al_get_font_line_height(f) * help_lines() <= size - 4)
            own.fonts.help = f;
        else if (f)
            al_destroy_font(f);
    }
    if (!own.fonts.help) own.fonts.help = own.fonts.labels;
}

void frame_square(const BoardView& v, int s, ALLEGRO_COLOR colour) {
    const float x = float(square_left(v, s)), y = float(square_top(v, s)), u = float(v.unit);
    const float inset = u / 25, thick = u / 12.5f;
    al_draw_rectangle(x + inset, y + inset, x + u - inset, y + u - inset, colour, thick);
}

// White's clock at the left of the top margin, Black's at the right (the other way round on a turned board);
// the one that runs in white, the other grey.
void draw_clocks(const BoardView& v) {
    const EngineView& engine = app.view.engine;
    if (!engine.clocks) return;
    const char* white_text = engine.clock_text[0];
    const char* black_text = engine.clock_text[1];
    const int running = engine.clock_running;
    ALLEGRO_FONT* font = board_label_font();
    const int left = app.view.flipped ? 1 : 0;
    al_draw_text(font, running == left ? white() : grey(), float(v.margin), 1, ALLEGRO_ALIGN_LEFT,
                 left ? black_text : white_text);
    al_draw_text(font, running == 1 - left ? white() : grey(), float(v.size - v.margin), 1, ALLEGRO_ALIGN_RIGHT,
                 left ? white_text : black_text);
}

// The selected piece is shown for BLINK_STEP_TICKS, then gone for as long. Allegro blends premultiplied colours,
// so the tint scales all four channels; a tint of (1, 1, 1, a) would brighten the square instead of showing it
// through.
ALLEGRO_COLOR selection_tint(int ticks) {
    const float a = (ticks / BLINK_STEP_TICKS) % 2 == 0 ? 1.0f : 0.0f;
    return al_map_rgba_f(a, a, a, a);
}

void draw_piece(int colour, int kind, ALLEGRO_COLOR tint, float x, float y, float u) {
    ALLEGRO_BITMAP* piece = app.piece_bitmaps[colour][kind];
    if (!piece) return;
    al_draw_tinted_scaled_bitmap(piece, tint, 0, 0, al_get_bitmap_width(piece), al_get_bitmap_height(piece), x, y, u, u,
                                 0);
}

void draw_selected_piece(const Game* g, const BoardView& v) {
    const int s = app.view.selected_square;
    if (s < 0 || !(occupied(g->board) & square_bit[s])) return;
    const int colour = (g->board->by_colour[BLACK] & square_bit[s]) ? 1 : 0;
    draw_piece(colour, kind_on(g->board, s), selection_tint(app.view.blink_ticks), float(square_left(v, s)),
               float(square_top(v, s)), float(v.unit));
}

// Only the blinking changes while nothing is dragged and no overlay covers the board.
bool blinking_alone() {
    const ViewState& view = app.view;
    return view.selected_square >= 0 && view.drag.from < 0 && !view.help_shown && !view.chooser.open &&
           !view.editor.open;
}

bool holds_mover(const Game* g, int square) {
    return square >= 0 && (g->board->by_colour[side_colour(g)] & square_bit[square]) != 0;
}

// The legal destinations of the selected piece (none without one, or when it is not the mover's).
SquareSet selected_destinations(const Game* g) {
    const int selected = app.view.selected_square;
    if (!holds_mover(g, selected)) return 0;
    MoveList legal;
    game_legal_moves(const_cast<Game*>(g), &legal);
    SquareSet to = 0;
    for (int i = 0; i < legal.count; ++i)
        if (move_from(legal.moves[i]) == selected) to |= square_bit[move_to(legal.moves[i])];
    return to;
}

// Keeps what the backbuffer shows for the blinking's frames; nothing when no bitmap can be had.
void keep_for_blinking() {
    BoardWindowCache& own = app.board_window;
    own.blink_cache.valid = false;
    if (!blinking_alone()) return;
    ALLEGRO_BITMAP* back = al_get_backbuffer(app.board_display);
    const int w = al_get_bitmap_width(back), h = al_get_bitmap_height(back);
    ALLEGRO_BITMAP* kept = own.blink_cache.bitmap;
    if (kept && (al_get_bitmap_width(kept) != w || al_get_bitmap_height(kept) != h)) {
        al_destroy_bitmap(own.blink_cache.bitmap);
        own.blink_cache.bitmap = nullptr;
    }
    if (!own.blink_cache.bitmap) own.blink_cache.bitmap = al_create_bitmap(w, h);
    if (!own.blink_cache.bitmap) return;
    al_set_target_bitmap(own.blink_cache.bitmap);
    al_draw_bitmap(back, 0, 0, 0);
    al_set_target_backbuffer(app.board_display);
    own.blink_cache.valid = true;
    own.blink_cache.whole_frames = 3;
}

void draw_squares(const Game* g, const BoardView& v) {
    const Board* b = g->board;
    SquareSet last_move = 0;
    if (g->ply > 0) {
        const Move m = g->move_history[g->ply - 1];
        last_move = square_bit[move_from(m)] | square_bit[move_to(m)];
    }
    const int mover = side_colour(g);
    const SquareSet king = pieces_of(b, mover, KING);
    const SquareSet checked = b->in_check ? king : 0;
    const SquareSet destinations = selected_destinations(g);
    const BoardDrag& drag = app.view.drag;
    const float u = float(v.unit);
    for (int s = 0; s < 64; ++s) {
        const bool light = (s % 8 + s / 8) % 2 != 0;
        const float x = float(square_left(v, s)), y = float(square_top(v, s));
        ALLEGRO_COLOR colour = light ? light_square() : dark_square();
        if (checked & square_bit[s])
            colour = light ? light_check() : dark_check();
        else if (last_move & square_bit[s])
            colour = light ? light_last_move() : dark_last_move();
        al_draw_filled_rectangle(x, y, x + u, y + u, colour);
        if (s == app.view.cursor_square && app.cursor_bitmap)
            al_draw_scaled_bitmap(app.cursor_bitmap, 0, 0, al_get_bitmap_width(app.cursor_bitmap),
                                  al_get_bitmap_height(app.cursor_bitmap), x, y, u, u, 0);
        const bool has_piece = (occupied(b) & square_bit[s]) != 0;
        if (destinations & square_bit[s]) {
            if (has_piece)
                al_draw_circle(x + u / 2, y + u / 2, u * 0.44f, destination_mark(), u * 0.08f);
            else
                al_draw_filled_circle(x + u / 2, y + u / 2, u * 0.16f, destination_mark());
        }
        // The selected piece is drawn last, over a copy of the rest that its blinking draws again.
        if (!has_piece || (s == drag.from && drag.moved) || s == app.view.selected_square) continue;
        const int colour_index = (b->by_colour[BLACK] & square_bit[s]) ? 1 : 0;
        draw_piece(colour_index, kind_on(b, s), white(), x, y, u);
    }
}

void draw_labels(const BoardView& v) {
    ALLEGRO_FONT* font = board_label_font();
    const float half_text = float(board_scaled(4, v.size));
    for (int c = 0; c < 8; ++c) {
        const int file = v.flipped ? 7 - c : c;
        const char label[2] = {char('A' + file), 0};
        al_draw_text(font, white(), float(v.margin + v.unit / 2 + c * v.unit), float(v.margin + 8 * v.unit),
                     ALLEGRO_ALIGN_CENTRE, label);
    }
    for (int r = 0; r < 8; ++r) {
        const int rank = v.flipped ? r : 7 - r;
        const char label[2] = {char('1' + rank), 0};
        al_draw_text(font, white(), float(v.margin) / 2, float(v.margin + r * v.unit + v.unit / 2) - half_text,
                     ALLEGRO_ALIGN_CENTRE, label);
    }
}

// A name that the file did not give is shown as "?", as PGN writes an unknown. White's name stands left of the
// dash and Black's right, the other way round on a turned board.
void draw_names(const Game* g, const BoardView& v) {
    if (!g->white_name && !g->black_name) return;
    if (app.view.engine.clocks) return;  // the clocks take the margin; the status line under the record names them
    ALLEGRO_FONT* font = board_label_font();
    const char* white_name = g->white_name ? g->white_name : "?";
    const char* black_name = g->black_name ? g->black_name : "?";
    const float centre = v.size / 2.0f, gap = float(board_scaled(16, v.size));
    al_draw_text(font, white(), centre - gap, 0, ALLEGRO_ALIGN_RIGHT, v.flipped ? black_name : white_name);
    al_draw_text(font, white(), centre, 0, ALLEGRO_ALIGN_CENTRE, "-");
    al_draw_text(font, white(), centre + gap, 0, ALLEGRO_ALIGN_LEFT, v.flipped ? white_name : black_name);
}

// The evaluation bar right of the board: White's share from White's side of the board, the score written at
// the end of the side ahead. Only a frame until a search has scored the position; nothing while it is hidden.
void draw_eval_bar(const Game* g, const BoardView& v) {
    BoardWindowCache& own = app.board_window;
    const float x0 = float(v.size - v.margin / 2), x1 = float(v.size + v.bar - v.margin / 2);
    const float y0 = float(v.margin), y1 = float(v.margin + 8 * v.unit);
    if (app.view.bar_hidden) return;
    int score = 0;
    if (!eval_scores_lookup(g, &score)) {
        al_draw_rectangle(x0 + 0.5f, y0 + 0.5f, x1 - 0.5f, y1 - 0.5f, al_map_rgb(120, 90, 70), 1);
        return;
    }
    const float white_part = float(eval_white_share(score)) * (y1 - y0);
    const ALLEGRO_COLOR bar_white = al_map_rgb(240, 240, 236), bar_black = al_map_rgb(36, 36, 40);
    // On a turned board White's share grows from the top.
    al_draw_filled_rectangle(x0, y0, x1, y1, bar_black);
    if (v.flipped)
        al_draw_filled_rectangle(x0, y0, x1, y0 + white_part, bar_white);
    else
        al_draw_filled_rectangle(x0, y1 - white_part, x1, y1, bar_white);
    const std::string text = eval_text(score);
    const bool white_ahead = score >= 0;
    const bool at_bottom = white_ahead != v.flipped;
    const float h = float(al_get_font_line_height(own.fonts.bar));
    const float pad = float(board_scaled(3, v.size));
    al_draw_text(own.fonts.bar, white_ahead ? bar_black : bar_white, (x0 + x1) / 2, at_bottom ? y1 - h - pad : y0 + pad,
                 ALLEGRO_ALIGN_CENTRE, text.c_str());
}

ALLEGRO_COLOR board_square_colour(int square) { return (square % 8 + square / 8) % 2 ? light_square() : dark_square(); }

// The promotion chooser over the board, which is drawn.
void draw_promotion_chooser(const BoardView& v) {
    const ChooserState& chooser = app.view.chooser;
    if (!chooser.open) return;
    // The board dimmed under the choices, which stand on a light panel with a dark frame.
    const float x0 = float(v.margin), y0 = float(v.margin), side = float(8 * v.unit);
    al_draw_filled_rectangle(x0, y0, x0 + side, y0 + side, al_map_rgba_f(0, 0, 0, 0.45f));
    const int to = move_to(chooser.move), colour = move_colour(chooser.move);
    for (int i = 0; i < PROMOTION_CHOICES; ++i) {
        const int s = promotion_square(to, i);
        const float x = float(square_left(v, s)), y = float(square_top(v, s)), u = float(v.unit);
        al_draw_filled_rectangle(x, y, x + u, y + u, al_map_rgb(245, 245, 240));
        ALLEGRO_BITMAP* piece = app.piece_bitmaps[colour][PROMOTION_KINDS[i]];
        if (piece)
            al_draw_scaled_bitmap(piece, 0, 0, al_get_bitmap_width(piece), al_get_bitmap_height(piece), x, y, u, u, 0);
    }
    const int first = promotion_square(to, 0), last = promotion_square(to, PROMOTION_CHOICES - 1);
    const float left = float(square_left(v, first));
    const float top = float(square_top(v, first) < square_top(v, last) ? square_top(v, first) : square_top(v, last));
    const float thick = v.unit / 25.0f < 1 ? 1 : v.unit / 25.0f;
    al_draw_rectangle(left, top, left + v.unit, top + PROMOTION_CHOICES * v.unit, al_map_rgb(40, 40, 40), thick);
}

// The position editor: the squares, the edited pieces and the column of pieces, in place of the game's.
void draw_position_editor(const BoardView& v) {
    const EditorState& editor = app.view.editor;
    const float u = float(v.unit);
    for (int s = 0; s < 64; ++s) {
        const float x = float(square_left(v, s)), y = float(square_top(v, s));
        al_draw_filled_rectangle(x, y, x + u, y + u, board_square_colour(s));
        const int c = editor.position.cells[s];
        if (c < 0) continue;
        ALLEGRO_BITMAP* piece = app.piece_bitmaps[c / 6][c % 6];
        if (piece)
            al_draw_scaled_bitmap(piece, 0, 0, al_get_bitmap_width(piece), al_get_bitmap_height(piece), x, y, u, u, 0);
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
            ALLEGRO_BITMAP* piece = app.piece_bitmaps[c / 6][c % 6];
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

// The board window is a GTK window (for its menus), whose place Allegro gives and takes as its frame's, while the
// other windows' places are their insides': the frame's offset is read from the drawing surface's place on the
// screen (nothing without a window manager).
void measure_frame_offset(Point frame) {
    static Display* x = XOpenDisplay(nullptr);
    const Window surface = al_get_x_window_id(app.board_display);
    if (!x || !surface) return;
    int ax = 0, ay = 0;
    Window child;
    if (!XTranslateCoordinates(x, surface, DefaultRootWindow(x), 0, 0, &ax, &ay, &child)) return;
    const int dx = ax - frame.x, dy = ay - app.menu_height - frame.y;
    if (dx >= 0 && dy >= 0 && dx < 100 && dy < 100) app.frame_offset = Point{dx, dy};
}

}  // namespace

Area monitor_at(Point p, Area none) {
    ALLEGRO_MONITOR_INFO info;
    const int adapters = al_get_num_video_adapters();
    for (int i = 0; i < adapters; ++i)
        if (al_get_monitor_info(i, &info) && p.x >= info.x1 && p.x < info.x2 && p.y >= info.y1 && p.y < info.y2)
            return Area{info.x1, info.y1, info.x2, info.y2};
    if (adapters > 0 && al_get_monitor_info(0, &info)) return Area{info.x1, info.y1, info.x2, info.y2};
    return none;
}

void place_windows_around_board() {
    Point board;
    al_get_window_position(app.board_display, &board.x, &board.y);
    measure_frame_offset(board);
    board.x += app.frame_offset.x, board.y += app.frame_offset.y;
    const int w = al_get_display_width(app.board_display),
              h = al_get_display_height(app.board_display) + app.menu_height;
    const Placement p = place_around_board(board, w, h, monitor_at(board, Area{0, 0, 1 << 20, 1 << 20}));
    if (p.board.x != board.x || p.board.y != board.y)
        al_set_window_position(app.board_display, p.board.x - app.frame_offset.x, p.board.y - app.frame_offset.y);
    al_set_window_position(app.record_display, p.record.x, p.record.y);
    if (app.iterations_display) al_set_window_position(app.iterations_display, p.iterations.x, p.iterations.y);
}

void measure_board_frame() {
    Point frame;
    al_get_window_position(app.board_display, &frame.x, &frame.y);
    measure_frame_offset(frame);
}

void set_board_size(int size) {
    size = board_size_for(board_window_width(size), size, -1);
    al_resize_display(app.board_display, board_window_width(size), size);
    al_set_target_backbuffer(app.board_display);
    al_acknowledge_resize(app.board_display);
    resize_board_window(board_window_width(size), size);
    place_windows_around_board();
}

ALLEGRO_FONT* board_label_font() {
    load_fonts(app.view.board_size);
    return app.board_window.fonts.labels;
}

void resize_board_window(int w, int h) {
    const int size = board_size_for(w, h, app.view.board_size);
    app.view.board_size = size;
    if (w != board_window_width(size) || h != size) {
        al_resize_display(app.board_display, board_window_width(size), size);
        // The display takes the new size at once, without a resize event to acknowledge: the drawing context
        // is set up for it here.
        al_set_target_backbuffer(app.board_display);
        al_acknowledge_resize(app.board_display);
    }
    // Frames drawn before the window system has given the drawing surface its new size are shown where the
    // old size put them: the ticks of the next half second draw the board again.
    app.board_window.redraws_after_resize = 20;
}

void request_board_redraw() { app.board_window.board_redraw_due = true; }

bool draw_board_blink(Game* g) {
    BoardWindowCache& own = app.board_window;
    if (!own.blink_cache.valid || !blinking_alone() || own.redraws_after_resize > 0) return draw_board_window(g);
    own.board_redraw_due = false;
    al_set_target_backbuffer(app.board_display);
    const BoardView v = current_board_view();
    // A flip may leave the back buffer as a frame before the last: the first frames after a whole drawing copy
    // all of it, so that every buffer holds it, and the rest draw the selected square alone.
    if (own.blink_cache.whole_frames > 0) {
        --own.blink_cache.whole_frames;
        al_draw_bitmap(own.blink_cache.bitmap, 0, 0, 0);
    } else {
        const int s = app.view.selected_square;
        const int x = square_left(v, s), y = square_top(v, s);
        al_set_clipping_rectangle(x, y, v.unit, v.unit);
        al_draw_bitmap_region(own.blink_cache.bitmap, float(x), float(y), float(v.unit), float(v.unit), float(x),
                              float(y), 0);
    }
    draw_selected_piece(g, v);
    al_reset_clipping_rectangle();
    al_flip_display();
    return false;
}

void board_window_tick() {
    BoardWindowCache& own = app.board_window;
    // The blinking is drawn at every sixteenth tick: the piece shown, then gone, for 0.4 s each, as a text
    // cursor blinks; each frame costs a flip of the whole window, which an idle program pays 2.5 times a second.
    if (app.view.selected_square != -1 && app.view.blink_ticks % BLINK_STEP_TICKS == 0) own.board_redraw_due = true;
    if (own.redraws_after_resize > 0) {
        --own.redraws_after_resize;
        own.board_redraw_due = true;
    }
}

bool take_board_redraw() {
    BoardWindowCache& own = app.board_window;
    const bool due = own.board_redraw_due;
    own.board_redraw_due = false;
    return due;
}

bool draw_board_window(Game* g) {
    app.board_window.board_redraw_due = false;
    al_set_target_backbuffer(app.board_display);
    al_clear_to_color(background());
    load_fonts(app.view.board_size);
    const BoardView v = current_board_view();
    const ViewState& view = app.view;
    const int score = view.engine.title_score;
    char title[256];
    std::snprintf(title, sizeof title, g->side ? "Vela [ Black to play %.2f]" : "Vela [ White to play %.2f]",
                  score / 100.0);
    if (view.editor.open) {
        al_set_window_title(app.board_display, view.editor.position.side ? "Vela [ Editing: Black to play ]"
                                                                         : "Vela [ Editing: White to play ]");
        draw_position_editor(v);
        draw_labels(v);
        draw_help(v, app.board_window.fonts.help);
        al_flip_display();
        return false;
    }
    al_set_window_title(app.board_display, title);

    draw_squares(g, v);
    draw_board_marks(v, shown_board_marks());
    // The engine works on the main line: its mark is not drawn over a variation's position.
    const Move mark = app.tree.shown.path.empty() ? view.engine.mark : NULL_MOVE;
    if (mark) {
        const ALLEGRO_COLOR colour = view.engine.mark_is_hint ? hint_mark() : analysis_mark();
        frame_square(v, move_from(mark), colour);
        frame_square(v, move_to(mark), colour);
    }
    draw_labels(v);
    draw_names(app.game, v);
    draw_clocks(v);
    draw_eval_bar(g, v);
    draw_promotion_chooser(v);

    const BoardDrag& drag = view.drag;
    if (drag.from >= 0 && drag.moved && (occupied(g->board) & square_bit[drag.from])) {
        const int colour = (g->board->by_colour[BLACK] & square_bit[drag.from]) ? 1 : 0;
        const float u = float(v.unit);
        draw_piece(colour, kind_on(g->board, drag.from), white(), drag.x - u / 2, drag.y - u / 2, u);
    }
    draw_comment_entry(v, board_label_font());
    draw_help(v, app.board_window.fonts.help);
    keep_for_blinking();
    draw_selected_piece(g, v);
    al_flip_display();
    return true;
}
