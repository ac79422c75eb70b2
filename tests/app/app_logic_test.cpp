// What the windows compute without a display: the Iterations window's line ring and scrolling, the rows of the
// game-record window, and the placement of the windows on the monitor.

#include <gtest/gtest.h>

#include <string>

#include "app/output_lines.h"
#include "app/record_rows.h"
#include "app/window_layout.h"

namespace {

OutputLines* fresh_lines() {
    static OutputLines lines;
    output_lines_init(&lines);
    return &lines;
}

std::string row_text(const OutputLines* lines, int row) {
    const int slot = output_lines_row_slot(lines, row);
    return slot < 0 ? "<none>" : lines->text[slot];
}

void add_numbered_lines(OutputLines* lines, int count) {
    for (int i = 0; i < count; ++i) output_lines_add(lines, ("line " + std::to_string(i) + "\n").c_str());
}

TEST(OutputLines, LinesAreJoinedUntilTheirEndAndTextAfterItIsDropped) {
    OutputLines* lines = fresh_lines();
    EXPECT_FALSE(output_lines_add(lines, "x"));
    EXPECT_FALSE(output_lines_add(lines, "y"));
    EXPECT_TRUE(output_lines_add(lines, "z\n"));
    EXPECT_TRUE(output_lines_add(lines, "first\nsecond\n"));
    EXPECT_EQ(lines->count, 2);
    EXPECT_EQ(row_text(lines, 0), "xyz");
    EXPECT_EQ(row_text(lines, 1), "first");
    EXPECT_EQ(row_text(lines, 2), "<none>");
}

TEST(OutputLines, LengthLimitsOfFreshAndReusedSlots) {
    OutputLines* lines = fresh_lines();
    const std::string long_line(300, 'a');
    output_lines_add(lines, (long_line + "\n").c_str());
    output_lines_add(lines, std::string(80, 'b').c_str());
    output_lines_add(lines, (std::string(80, 'c') + "\n").c_str());
    EXPECT_EQ(lines->text[0].size(), 300u);  // one piece in a fresh slot
    EXPECT_EQ(lines->text[1], std::string(80, 'b') + std::string(19, 'c'));

    add_numbered_lines(lines, 98);  // the ring is full: the next line goes to slot 0 again
    output_lines_add(lines, (long_line + "\n").c_str());
    EXPECT_EQ(lines->count, 101);
    EXPECT_EQ(lines->text[0], std::string(99, 'a'));
}

TEST(OutputLines, NewestLinesShownOldestOnTop) {
    OutputLines* lines = fresh_lines();
    add_numbered_lines(lines, 130);  // wrapped: lines 120..129 are the newest ten
    for (int row = 0; row < 10; ++row) EXPECT_EQ(row_text(lines, row), "line " + std::to_string(120 + row));
}

TEST(OutputLines, ScrollingStaysWithinTheStoredLines) {
    struct Case {
        int completed, visible, start, dz, want;
        bool changed;
    };
    const Case cases[] = {
        {3, 10, 0, 1, 0, false},  // fewer lines than the window holds: no scrolling either way
        {3, 10, 0, -1, 0, false},    {30, 10, 0, 25, 20, true},    // back to the oldest line, not beyond
        {30, 10, 20, 1, 20, false},  {30, 10, 20, -5, 15, true},   // towards the newest
        {30, 10, 5, -9, 0, true},    {250, 10, 0, 150, 99, true},  // never further back than the ring reaches
        {250, 21, 0, 150, 99, true},
    };
    for (const Case& c : cases) {
        OutputLines* lines = fresh_lines();
        add_numbered_lines(lines, c.completed);
        lines->visible = c.visible;
        lines->scroll = c.start;
        EXPECT_EQ(output_lines_scroll(lines, c.dz), c.changed) << c.completed << " lines, dz " << c.dz;
        EXPECT_EQ(lines->scroll, c.want) << c.completed << " lines, dz " << c.dz;
    }

    OutputLines* lines = fresh_lines();
    add_numbered_lines(lines, 30);
    lines->visible = 10;
    output_lines_scroll(lines, 20);
    EXPECT_EQ(row_text(lines, 0), "line 0");
    EXPECT_EQ(row_text(lines, 9), "line 9");
    output_lines_add(lines, "line 30\n");  // the view keeps its distance from the newest line
    EXPECT_EQ(row_text(lines, 0), "line 1");
}

TEST(RecordRows, RowsNumbersAndColumns) {
    EXPECT_EQ(record_rows(432), 27);
    EXPECT_EQ(record_rows(47), 2);  // nothing drawn below three rows

    // A line that began with Black to move: 1... e5 2. Nf3 on rows 0 and 1.
    EXPECT_EQ(record_move_number(0, 1), 1);
    EXPECT_FALSE(record_is_white(0, 1));
    EXPECT_EQ(record_row_y(0, 0, 1), 0);
    EXPECT_EQ(record_move_number(1, 1), 2);
    EXPECT_TRUE(record_is_white(1, 1));
    EXPECT_EQ(record_row_y(1, 0, 1), 16);

    // 60 full moves in 27 rows: the list starts at half-move 70 (move 36) and shows 25 rows.
    const int first = record_first(27, 120, 0);
    EXPECT_EQ(first, 70);
    EXPECT_EQ(record_move_number(first, 0), 36);
    EXPECT_EQ(record_row_y(119, first, 0), 16 * 24);
    EXPECT_EQ(record_first(27, 52, 0), 0);  // 26 full moves still fit

    EXPECT_EQ(record_mark_y(0, 0, 0), 16);  // nothing drawn: the mark goes on the second row
    EXPECT_EQ(record_mark_y(4, 0, 0), 32);  // after 1. f3 e5 2. g4 Qh4
    EXPECT_EQ(record_mark_y(3, 0, 0), 32);  // White's move ends row 1
}

TEST(WindowLayout, TheRecordWindowMovesSoThatAllThreeFit) {
    const Area screen{0, 0, 1280, 1024};
    struct Case {
        Point record, want;
    };
    const Case cases[] = {
        {{600, 100}, {600, 100}},  // already fits
        {{0, 0}, {476, 0}},        // the window manager's corner: the board window would start at -476
        {{1200, 900}, {1080, 428}},
        {{476, 428}, {476, 428}},  // exactly at the edges
    };
    for (const Case& c : cases) {
        const Point p = fit_record_position(c.record, screen);
        EXPECT_EQ(p.x, c.want.x) << c.record.x << "," << c.record.y;
        EXPECT_EQ(p.y, c.want.y) << c.record.x << "," << c.record.y;
    }
    // A second monitor to the right, and one too small: the left and top edges stay on it.
    const Point right = fit_record_position({1300, 10}, Area{1280, 0, 2560, 1024});
    EXPECT_EQ(right.x, 1280 + 476);
    const Point small = fit_record_position({0, 0}, Area{0, 0, 600, 400});
    EXPECT_EQ(board_position(small).x, 0);
    EXPECT_EQ(board_position(small).y, 0);
}

TEST(WindowLayout, TheInspectorOpensWhereItFitsWhole) {
    struct Case {
        const char* what;
        Area monitor;
        Point record, want;
    };
    const Area screen{0, 0, 1280, 1024}, small{0, 0, 1024, 768};
    const Case cases[] = {
        {"right of the record window", screen, {500, 100}, {704, 100}},
        {"exactly at the right edge", screen, {596, 0}, {800, 0}},
        {"left of the board window", screen, {1080, 0}, {120, 0}},
        {"left of the board window on a second monitor", {1280, 0, 2560, 1024}, {2360, 0}, {1400, 0}},
        // 1024 x 768 holds the three windows but not the inspector beside them: it covers the record window.
        {"moved left onto a small screen", small, fit_record_position({0, 0}, small), {544, 0}},
        {"moved up onto the screen", {0, 0, 1280, 600}, {500, 300}, {704, 120}},
        {"left and top kept on a monitor smaller than it", {100, 50, 500, 400}, {150, 60}, {100, 50}},
    };
    for (const Case& c : cases) {
        const Point p = fit_inspector_position(c.record, c.monitor);
        EXPECT_EQ(p.x, c.want.x) << c.what;
        EXPECT_EQ(p.y, c.want.y) << c.what;
    }
}

}  // namespace

namespace {

TEST(WindowLayout, AGrownBoardPushesTheOtherWindowsAside) {
    struct Case {
        const char* what;
        Point board;
        int w, h;
        Point want_board, want_record, want_iterations;
    };
    const Area screen{0, 0, 1280, 1024};
    const Case cases[] = {
        {"the first layout", {100, 50}, 472, 457, {100, 50}, {576, 50}, {100, 531}},
        {"grown where there is room", {0, 0}, 740, 725, {0, 0}, {744, 0}, {0, 749}},
        {"grown past the right edge: the board moves left", {400, 0}, 740, 725, {336, 0}, {1080, 0}, {336, 749}},
        {"grown past the bottom: the board moves up", {0, 300}, 740, 725, {0, 135}, {744, 135}, {0, 884}},
        {"a screen too small: all kept on it", {0, 0}, 1100, 1000, {0, 0}, {1080, 0}, {0, 884}},
    };
    for (const Case& c : cases) {
        const Placement p = place_around_board(c.board, c.w, c.h, screen);
        EXPECT_EQ(p.board.x, c.want_board.x) << c.what;
        EXPECT_EQ(p.board.y, c.want_board.y) << c.what;
        EXPECT_EQ(p.record.x, c.want_record.x) << c.what;
        EXPECT_EQ(p.record.y, c.want_record.y) << c.what;
        EXPECT_EQ(p.iterations.x, c.want_iterations.x) << c.what;
        EXPECT_EQ(p.iterations.y, c.want_iterations.y) << c.what;
        // Where the screen has room, nothing overlaps the board window.
        if (c.w + 4 + RECORD_W <= 1280 && c.h + 24 + ITERATIONS_H <= 1024) {
            EXPECT_GE(p.record.x, p.board.x + c.w) << c.what;
            EXPECT_GE(p.iterations.y, p.board.y + c.h) << c.what;
        }
    }
}

}  // namespace
