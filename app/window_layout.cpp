#include "app/window_layout.h"

Point fit_record_position(Point record, Area monitor) {
    // Bounding box of the three windows, relative to the record window.
    const int left = -436, top = 0, right = RECORD_W, bottom = 456 + ITERATIONS_H;
    Point p = record;
    if (p.x + right > monitor.x2) p.x = monitor.x2 - right;
    if (p.y + bottom > monitor.y2) p.y = monitor.y2 - bottom;
    if (p.x + left < monitor.x1) p.x = monitor.x1 - left;
    if (p.y + top < monitor.y1) p.y = monitor.y1 - top;
    return p;
}
