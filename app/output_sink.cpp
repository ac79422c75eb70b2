/*
 * Formats each text once and passes it to standard output and to the line store in the shared app
 * state, then draws the window or, during a hold, leaves that to its end. The first text creates
 * the store, so drawing and scrolling also cope without one.
 */
#include "app/output_sink.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "app/app_state.h"
#include "app/output_lines.h"

namespace {

constexpr int LINE_HEIGHT = 14;

}  // namespace

int output_sink(const char* format, ...) {
    IterationsState& own = app.iterations;
    char buffer[OUTPUT_TEXT_MAX + 1];
    va_list args;
    va_start(args, format);
    // Longer text is cut to OUTPUT_TEXT_MAX characters for both outputs, yet n stays the full
    // length, as printf would return it.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return n;
    std::fputs(buffer, stdout);
    if (!own.output_lines) {
        own.output_lines = std::make_unique<OutputLines>();
        output_lines_init(own.output_lines.get());
    }
    if (output_lines_add(own.output_lines.get(), buffer)) {
        if (own.drawing_held)
            own.draw_due = true;
        else
            draw_iterations_window();
    }
    return n;
}

void hold_iterations_drawing(bool hold) {
    IterationsState& own = app.iterations;
    own.drawing_held = hold;
    // Only a line completed during the hold sets draw_due, so a hold without one ends without
    // drawing.
    if (hold || !own.draw_due) return;
    own.draw_due = false;
    draw_iterations_window();
}

void say(const std::string& text) { output_sink("%s\n", text.c_str()); }

void draw_iterations_window() {
    if (!app.iterations_display) return;
    ALLEGRO_STATE state;
    // The target bitmap changes below; without the restore the caller would go on drawing into
    // this window.
    al_store_state(&state, ALLEGRO_STATE_ALL);
    al_set_target_backbuffer(app.iterations_display);
    al_clear_to_color(al_map_rgb_f(1, 1, 1));
    if (OutputLines* lines = app.iterations.output_lines.get()) {
        // Must precede the loop, as output_lines_row_slot reads it; a height of 300 gives 21 rows.
        lines->visible = al_get_display_height(app.iterations_display) / LINE_HEIGHT;
        for (int i = 0; i < lines->visible; ++i) {
            const int slot = output_lines_row_slot(lines, i);
            if (slot >= 0)
                al_draw_text(app.text_font, al_map_rgb_f(0, 0, 0), 1, float(LINE_HEIGHT * i), 0,
                             lines->text[slot].c_str());
        }
    }
    al_flip_display();
    al_restore_state(&state);
}

bool scroll_iterations(int dz) {
    OutputLines* lines = app.iterations.output_lines.get();
    return lines && output_lines_scroll(lines, dz);
}
