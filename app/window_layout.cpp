/*
 * Places the windows by arithmetic on rectangles, without moving any itself. Each fit corrects the
 * right and bottom edges first and the left and top edges last, so the latter win when the monitor
 * is too small.
 */
#include "app/window_layout.h"

Point fit_record_position(Point record, Area monitor, int menu_h) {
    // Bounding box of the three windows, relative to the record window.
    const int left = -BOARD_LEFT, top = 0, right = RECORD_W, bottom = 456 + menu_h + ITERATIONS_H;
    Point p = record;
    // With no menu bar the box reaches 476 left of the record window and 596 below its top. On a
    // monitor starting at x 0, a record window at x 100 would put the board at -376, so it moves
    // to 476.
    if (p.x + right > monitor.x2) p.x = monitor.x2 - right;
    if (p.y + bottom > monitor.y2) p.y = monitor.y2 - bottom;
    if (p.x + left < monitor.x1) p.x = monitor.x1 - left;
    if (p.y + top < monitor.y1) p.y = monitor.y1 - top;
    return p;
}

namespace {

bool fits(Point p, int w, int h, Area monitor) {
    // The far edges are exclusive, so a window 480 wide at x 800 just fits a monitor ending at
    // 1280.
    return p.x >= monitor.x1 && p.y >= monitor.y1 && p.x + w <= monitor.x2 && p.y + h <= monitor.y2;
}

}  // namespace

Point fit_inspector_position(Point record, Area monitor) {
    const Point right = inspector_position(record), left = inspector_left_position(record);
    if (fits(right, INSPECTOR_W, INSPECTOR_H, monitor)) return right;
    if (fits(left, INSPECTOR_W, INSPECTOR_H, monitor)) return left;
    Point p = right;
    if (p.x + INSPECTOR_W > monitor.x2) p.x = monitor.x2 - INSPECTOR_W;
    if (p.y + INSPECTOR_H > monitor.y2) p.y = monitor.y2 - INSPECTOR_H;
    if (p.x < monitor.x1) p.x = monitor.x1;
    if (p.y < monitor.y1) p.y = monitor.y1;
    return p;
}

Placement place_around_board(Point board, int board_w, int board_h, Area monitor) {
    // The gaps of the first layout: 4 pixels right of the board window, 24 under it (a window manager's title).
    constexpr int GAP_RIGHT = BOARD_LEFT - BOARD_W, GAP_BELOW = 456 - BOARD_H;
    const int width = board_w + GAP_RIGHT + RECORD_W, height = board_h + GAP_BELOW + ITERATIONS_H;
    Point b = board;
    if (b.x + width > monitor.x2) b.x = monitor.x2 - width;
    if (b.y + height > monitor.y2) b.y = monitor.y2 - height;
    if (b.x < monitor.x1) b.x = monitor.x1;
    if (b.y < monitor.y1) b.y = monitor.y1;
    // Taken from the corrected board position, so the gaps hold unless the checks below must move
    // a window.
    Point record{b.x + board_w + GAP_RIGHT, b.y}, iterations{b.x, b.y + board_h + GAP_BELOW};
    if (record.x + RECORD_W > monitor.x2) record.x = monitor.x2 - RECORD_W;
    if (iterations.y + ITERATIONS_H > monitor.y2) iterations.y = monitor.y2 - ITERATIONS_H;
    if (record.x < monitor.x1) record.x = monitor.x1;
    if (iterations.y < monitor.y1) iterations.y = monitor.y1;
    return Placement{b, record, iterations};
}
