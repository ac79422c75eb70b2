#ifndef VELA_APP_HELP_OVERLAY_H
#define VELA_APP_HELP_OVERLAY_H

// H: the table of keys over the board window until the next key or click.

#include "app/board_view.h"

struct HelpRow {
    const char* keys;
    const char* text;
};
extern const HelpRow HELP_ROWS[];
extern const int HELP_ROW_COUNT;

bool help_shown();
void show_help();
void hide_help();
// Over the board, which the caller has drawn, with a font of `line` pixels' height.
void draw_help(const BoardView& view, int line_height);

#endif
