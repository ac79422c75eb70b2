#ifndef VELA_APP_WINDOW_LAYOUT_H
#define VELA_APP_WINDOW_LAYOUT_H

// Where the windows go. The board and Iterations windows are placed relative to the game-record window; when
// the window manager put the record window where that layout would leave part of a window off the monitor,
// the record window is moved so that all three fit, keeping their relative layout. The inspector, opened
// later, goes beside them where it fits whole.

struct Point {
    int x, y;
};
struct Area {
    int x1, y1, x2, y2;  // x2 and y2 exclusive
};

constexpr int RECORD_W = 200, RECORD_H = 432;
constexpr int ITERATIONS_W = 636, ITERATIONS_H = 140;
// The board window holds the board (432 pixels square at first) and the evaluation bar beside it.
constexpr int BOARD_W = 432 + 40, BOARD_H = 432;
constexpr int BOARD_LEFT = BOARD_W + 4;  // from the board window's left edge to the record window's
constexpr int INSPECTOR_W = 480, INSPECTOR_H = 480;

constexpr Point board_position(Point record) { return {record.x - BOARD_LEFT, record.y}; }
// menu_h: what a menu bar adds above the board window's drawing surface.
constexpr Point iterations_position(Point record, int menu_h = 0) {
    return {record.x - BOARD_LEFT, record.y + 456 + menu_h};
}
constexpr Point inspector_position(Point record) { return {record.x + 204, record.y}; }
constexpr Point inspector_left_position(Point record) { return {board_position(record).x - 4 - INSPECTOR_W, record.y}; }

// The record window's position at which the three windows fit on the monitor. When the monitor is too small
// for all of them, the left and top edges are kept on it.
Point fit_record_position(Point record, Area monitor, int menu_h = 0);

// Where the three windows go around a board window of that outer size (its drawing surface and menu bar) whose
// top-left corner is at `board`: the record window right of it, the Iterations window under it, so that a board
// grown by the player covers neither. When they would leave the monitor the board window moves left or up to
// make room, as far as the monitor allows; on a monitor too small for all three they are kept on it, overlapping.
struct Placement {
    Point board, record, iterations;
};
Placement place_around_board(Point board, int board_w, int board_h, Area monitor);

// Where the inspector opens: right of the record window when it fits whole there, else left of the board
// window, else moved from the first place onto the monitor (over the other windows). When the monitor is
// smaller than the inspector, its left and top edges are kept on it.
Point fit_inspector_position(Point record, Area monitor);

#endif
