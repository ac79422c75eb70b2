/*
 * Moves the window group or the inspector onto the monitor by clamping. Right and bottom are
 * corrected before left and top, so on a monitor that is too small the later pair wins.
 */
#include "app/window_layout.h"

Point fit_record_position(Point record, Area monitor) {
    // Bounding box of the three windows, relative to the record window.
    const int left = -BOARD_LEFT, top = 0, right = RECORD_W, bottom = 456 + ITERATIONS_H;
    Point p = record;
    // On a monitor ending at 1920, a record window at 1800 moves to 1720, since 1800 + 200 passes
    // the edge.
    if (p.x + right > monitor.x2) p.x = monitor.x2 - right;
    if (p.y + bottom > monitor.y2) p.y = monitor.y2 - bottom;
    if (p.x + left < monitor.x1) p.x = monitor.x1 - left;
    if (p.y + top < monitor.y1) p.y = monitor.y1 - top;
    return p;
}

namespace {

bool fits(Point p, int w, int h, Area monitor) {
    return p.x >= monitor.x1 && p.y >= monitor.y1 && p.x + w <= monitor.x2 && p.y + h <= monitor.y2;
}

}  // namespace

Point fit_inspector_position(Point record, Area monitor) {
    const Point right = inspector_position(record), left = inspector_left_position(record);
    if (fits(right, INSPECTOR_W, INSPECTOR_H, monitor)) return right;
    // With the record window at 1720 the right place would start at 1924, while the left one spans
    // 760 to 1240.
    if (fits(left, INSPECTOR_W, INSPECTOR_H, monitor)) return left;
    Point p = right;
    if (p.x + INSPECTOR_W > monitor.x2) p.x = monitor.x2 - INSPECTOR_W;
    if (p.y + INSPECTOR_H > monitor.y2) p.y = monitor.y2 - INSPECTOR_H;
    if (p.x < monitor.x1) p.x = monitor.x1;
    if (p.y < monitor.y1) p.y = monitor.y1;
    return p;
}
