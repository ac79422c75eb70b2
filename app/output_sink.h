#ifndef VELA_APP_OUTPUT_SINK_H
#define VELA_APP_OUTPUT_SINK_H

// The OutputFn of every Game the windows create: echoes the text to standard output and keeps the last lines
// for the Iterations window, which it redraws after each completed line.

#include <string>

int output_sink(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line of the program's own in the Iterations window and on standard output; the text is never a format.
void say(const std::string& text);
// Until the first line has arrived the window is plain white, as cleared at start-up.
void draw_iterations_window();
bool scroll_iterations(int dz);
// While held, completed lines are drawn once, when the hold ends: the engine's texts arrive in batches.
void hold_iterations_drawing(bool hold);

#endif
