/*
 * Draws the graph in a display of its own and turns clicks on it into plies. app.graph_display
 * tells whether the window is open: opening does nothing when it is set, closing and drawing do
 * nothing when it is null. Each drawing computes the points afresh and paints in layers, strips
 * and lone bars first, then the middle line, the shown position and the dots, so that the later
 * ones stay on top. Drawing and clicking use the same margin and width, so a click finds the point
 * drawn there.
 */
#include "app/eval_graph_window.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/eval_graph.h"
#include "app/game_review.h"
#include "app/tree_commands.h"
#include "game/game.h"

namespace {

ALLEGRO_COLOR rgb(int r, int g, int b) { return al_map_rgb(uint8_t(r), uint8_t(g), uint8_t(b)); }

// The flat colours the window tests read back.
const int BACKGROUND[3] = {0xF0, 0xF0, 0xF0};
const int WHITE_AREA[3] = {0xFF, 0xFF, 0xFF};
const int BLACK_AREA[3] = {0x50, 0x50, 0x50};
const int SHOWN_LINE[3] = {0x28, 0x5A, 0xF0};
const int MISTAKE_DOT[3] = {0xF0, 0x8C, 0x00};
const int BLUNDER_DOT[3] = {0xDC, 0x14, 0x14};

ALLEGRO_COLOR colour(const int (&c)[3]) { return rgb(c[0], c[1], c[2]); }

int graph_top() { return GRAPH_TEXT_H; }
int graph_bottom() { return GRAPH_H - 1; }
int graph_mid() { return (graph_top() + graph_bottom()) / 2; }
int graph_width() { return GRAPH_W - 2 * GRAPH_MARGIN; }
// Screen y grows downwards, so the height is subtracted. The middle is (16 + 159) / 2 = 87 and the
// reach 87 - 16 - 3 = 68 pixels: a score of 250 has height 0.5 and stands at y 53, a won mate at y
// 19, three pixels below the top.
float point_y(int white) { return float(graph_mid() - graph_height(white) * (graph_mid() - graph_top() - 3)); }
// The graph is 420 - 12 = 408 pixels wide, so the first point stands at x 6 and the last at 6 +
// 407 = 413.
float point_x(int ply, int plies) { return float(GRAPH_MARGIN + graph_x(ply, plies, graph_width())); }

// The title names the window and, while a review runs, how far it is.
std::string window_title() {
    std::string title = "Vela - Evaluation graph";
    if (app.review.running)
        title += " (" + std::to_string(app.review.done) + " of " + std::to_string(app.review.total) + ")";
    return title;
}

const GameAnalysis* shown_analysis() { return app.review.has_written ? &app.review.written : nullptr; }

// What stands above the graph: the review's progress, or the last analysis' accuracy, or how to start one.
std::string caption(const Game* g) {
    // A status text from the review takes precedence over the accuracy of the analysis already
    // written.
    std::string status = review_status();
    if (!status.empty()) return status;
    const GameAnalysis* a = shown_analysis();
    // The analysis outlives a change of game, so it is checked against the line before its figures
    // are shown.
    if (a && graph_analysis_fits(g, *a)) {
        // A side none of whose moves could be judged (a stopped analysis) has no accuracy.
        auto accuracy = [&](Colour c) {
            char text[16];
            if (a->accuracy[c] < 0) return std::string("-");
            std::snprintf(text, sizeof text, "%.0f%%", a->accuracy[c]);
            return std::string(text);
        };
        return "Accuracy: White " + accuracy(WHITE) + ", Black " + accuracy(BLACK) + (a->complete ? "" : " (in part)");
    }
    return "Engine scores of the game; G analyses it";
}

}  // namespace

void graph_window_open() {
    if (app.graph_display) return;
    Point record{0, 0};
    al_get_window_position(app.record_display, &record.x, &record.y);
    app.graph_display = create_display_at(Point{record.x + RECORD_W + 4, record.y}, GRAPH_W, GRAPH_H);
    if (!app.graph_display) return;
    al_set_window_title(app.graph_display, window_title().c_str());
    al_register_event_source(app.event_queue, al_get_display_event_source(app.graph_display));
}

void graph_window_close() {
    if (!app.graph_display) return;
    // The queue lets go of the display's events while the display still exists; clearing the
    // pointer afterwards makes later calls return early.
    al_unregister_event_source(app.event_queue, al_get_display_event_source(app.graph_display));
    al_destroy_display(app.graph_display);
    app.graph_display = nullptr;
}

bool graph_window_toggle() {
    if (app.graph_display)
        graph_window_close();
    else
        graph_window_open();
    return true;
}

void draw_graph_window(const Game* g) {
    if (!app.graph_display) return;
    // The title is the window system's: set only when it changes.
    static std::string shown_title;
    const std::string title = window_title();
    if (title != shown_title) al_set_window_title(app.graph_display, title.c_str());
    shown_title = title;
    al_set_target_backbuffer(app.graph_display);
    al_clear_to_color(colour(BACKGROUND));
    const std::vector<GraphPoint> points = graph_points(g, shown_analysis());
    // With no moves there is a single point and no strip; graph_x then returns 0, which avoids a
    // division by zero.
    const int plies = g->length;
    const float mid = float(graph_mid());
    // White's advantage as white above the middle, Black's as dark grey below, one strip per move.
    for (int p = 0; p < plies; ++p) {
        const GraphPoint &a = points[size_t(p)], &b = points[size_t(p + 1)];
        // A strip needs a score at both ends, so a gap in the scores stays a gap in the graph.
        if (!a.known || !b.known) continue;
        const float x0 = point_x(p, plies), x1 = point_x(p + 1, plies);
        const float y0 = point_y(a.white), y1 = point_y(b.white);
        // A smaller y is higher up, so "up" means that White is at least level; a score of 0 lies
        // on the middle and counts as up.
        const bool a_up = y0 <= mid, b_up = y1 <= mid;
        if (a_up == b_up) {
            const float vertices[] = {x0, mid, x0, y0, x1, y1, x1, mid};
            al_draw_filled_polygon(vertices, 4, colour(a_up ? WHITE_AREA : BLACK_AREA));
        } else {
            // The line crosses the middle between the two points.
            const float xc = x0 + (x1 - x0) * (mid - y0) / (y1 - y0);
            // Exactly one end lies below the middle here, so y1 - y0 is never zero. From (10, 67)
            // to (20, 107) with the middle at 87, xc is 10 + 10 * 20 / 40 = 15.
            al_draw_filled_triangle(x0, mid, x0, y0, xc, mid, colour(a_up ? WHITE_AREA : BLACK_AREA));
            al_draw_filled_triangle(xc, mid, x1, y1, x1, mid, colour(b_up ? WHITE_AREA : BLACK_AREA));
        }
    }
    // A score without a known neighbour (a stopped analysis) has no strip: a bar from the middle shows it.
    for (int p = 0; p <= plies; ++p) {
        const GraphPoint& point = points[size_t(p)];
        // The range tests come first, so the ends of the line never read outside the points.
        const bool left = p > 0 && points[size_t(p - 1)].known, right = p < plies && points[size_t(p + 1)].known;
        if (!point.known || left || right) continue;
        const float x = point_x(p, plies), y = point_y(point.white);
        al_draw_filled_rectangle(x - 1, y <= mid ? y : mid, x + 2, y <= mid ? mid : y + 1,
                                 colour(y <= mid ? WHITE_AREA : BLACK_AREA));
    }
    al_draw_line(float(GRAPH_MARGIN), mid + 0.5f, float(GRAPH_W - GRAPH_MARGIN), mid + 0.5f, rgb(0xA0, 0xA0, 0xA0), 1);
    const float shown = point_x(g->ply, plies) + 0.5f;
    al_draw_line(shown, float(graph_top()), shown, float(graph_bottom() + 1), colour(SHOWN_LINE), 2);
    // Starts at 1 because the marks belong to moves and no move led to the first position.
    for (int p = 1; p <= plies; ++p) {
        const GraphPoint& point = points[size_t(p)];
        if (!point.known || (point.mark != MARK_MISTAKE && point.mark != MARK_BLUNDER)) continue;
        al_draw_filled_circle(point_x(p, plies) + 0.5f, point_y(point.white) + 0.5f, 4,
                              colour(point.mark == MARK_BLUNDER ? BLUNDER_DOT : MISTAKE_DOT));
    }
    al_draw_text(app.text_font, rgb(0, 0, 0), 4, 2, 0, caption(g).c_str());
    al_flip_display();
}

bool graph_window_click(int x, int y) {
    if (y < graph_top()) return false;
    // Clicks in the side margins are fine: graph_ply_at clamps x, so they give the first or the
    // last ply.
    const int ply = graph_ply_at(x - GRAPH_MARGIN, app.game->length, graph_width());
    return tree_show_ply(ply);
}
