#ifndef VELA_APP_EVAL_WINDOW_H
#define VELA_APP_EVAL_WINDOW_H

// The evaluation inspector: the cached piece-square table of one piece kind and the pawn-structure marks of the
// shown position. It only reads the caches; it never builds an entry.
//
// The window is a square of eight by eight cells and can be resized; everything in it scales with the cell,
// 60 pixels at the default size of 480, so the default size draws exactly as it always did.

struct Game;

constexpr int DEFAULT_INSPECTOR_SIZE = 480;
constexpr int DEFAULT_INSPECTOR_CELL = DEFAULT_INSPECTOR_SIZE / 8;
constexpr int MIN_INSPECTOR_SIZE = 200;
constexpr int MAX_INSPECTOR_SIZE = 2000;

// A length of the default inspector scaled to cells of `cell` pixels, rounded.
constexpr int inspector_scaled(int length, int cell) {
    return (length * cell + DEFAULT_INSPECTOR_CELL / 2) / DEFAULT_INSPECTOR_CELL;
}
// A line's thickness: scaled, never thinner than one pixel.
constexpr int inspector_line(int length, int cell) {
    return inspector_scaled(length, cell) < 1 ? 1 : inspector_scaled(length, cell);
}
// The window's side for a resize to w x h: the side that changed from `current` decides, within
// MIN_INSPECTOR_SIZE..MAX_INSPECTOR_SIZE, down to whole cells so that the eight fill the window.
constexpr int inspector_size_for(int w, int h, int current) {
    const int side = h != current ? h : w;
    const int clamped = side < MIN_INSPECTOR_SIZE   ? MIN_INSPECTOR_SIZE
                        : side > MAX_INSPECTOR_SIZE ? MAX_INSPECTOR_SIZE
                                                    : side;
    return clamped / 8 * 8;
}
static_assert(inspector_size_for(480, 480, 480) == 480 && inspector_size_for(300, 480, 480) == 296);
static_assert(inspector_size_for(480, 300, 480) == 296 && inspector_size_for(900, 480, 480) == 896);
static_assert(inspector_scaled(46, 60) == 46 && inspector_line(2, 25) == 1);

void open_inspector();
void draw_inspector(Game* game);
// Keeps the window square after the window system resized it to w x h.
void resize_inspector(int w, int h);
// At each tick of the timer: draws the window again for a while after a resize.
void inspector_tick(Game* game);

#endif
