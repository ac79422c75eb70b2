#ifndef VELA_APP_OUTPUT_LINES_H
#define VELA_APP_OUTPUT_LINES_H

// The line store behind the Iterations window: the last OUTPUT_SLOTS completed lines in a ring, and how far
// the view is scrolled back from the newest. Kept apart from the drawing so it can be tested without a display.
//
// Completed line k (counting from 0) is in slot k mod OUTPUT_SLOTS. A line arriving in one piece in a slot that
// was never used keeps up to OUTPUT_TEXT_MAX characters; a line built from several texts, and every line stored
// after the ring has wrapped, keeps at most OUTPUT_JOINED_MAX.

#include <string>

constexpr int OUTPUT_SLOTS = 100;
constexpr int OUTPUT_TEXT_MAX = 4095;
constexpr int OUTPUT_JOINED_MAX = 99;

struct OutputLines {
    bool used[OUTPUT_SLOTS];
    std::string text[OUTPUT_SLOTS];
    int index;    // slot of the line being filled
    int count;    // lines completed so far, not bounded by OUTPUT_SLOTS
    bool ended;   // the last text received ended a line
    int scroll;   // lines the view is scrolled back from the newest
    int visible;  // lines that fit in the window, set at each draw
};

void output_lines_init(OutputLines* lines);
// Stores one text as the engine printed it (at most OUTPUT_TEXT_MAX characters); only what precedes its first
// line end is kept. True when it completed a line.
bool output_lines_add(OutputLines* lines, const char* text);
// The slot shown in row i (0 at the top) of a window of `lines->visible` rows, or -1 for an empty slot.
int output_lines_row_slot(const OutputLines* lines, int row);
// Mouse wheel: positive dz shows older lines. True when the view changed.
bool output_lines_scroll(OutputLines* lines, int dz);

#endif
