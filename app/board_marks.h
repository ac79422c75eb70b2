#ifndef VELA_APP_BOARD_MARKS_H
#define VELA_APP_BOARD_MARKS_H

// The drawings that study files keep inside comments: "[%cal Ge2e4,Rd1d8]" arrows and "[%csl Ra1,Yh8]"
// squares, a colour letter (G green, R red, Y yellow, B blue) before the squares. No display is needed here.

#include <string>
#include <vector>

#include "game/move_tree.h"

enum class MarkColour { GREEN, RED, YELLOW, BLUE };

struct BoardMark {
    MarkColour colour;
    int from;  // a1 = 0
    int to;    // the arrow's head; the same square for a marked square
};

struct BoardMarks {
    std::vector<BoardMark> arrows;
    std::vector<BoardMark> squares;
};

// Adds the arrows and squares of one comment text; entries that are not a colour and squares are passed over,
// and a square marked twice, or an arrow drawn twice, is kept once (the last colour wins).
void read_board_marks(const std::string& text, BoardMarks* marks);
// The marks of the comments among notes[from, to).
BoardMarks board_marks_of(const std::vector<MoveNote>& notes, size_t from, size_t to);
// The comment as a reader sees it: the arrow, square and evaluation commands taken out (the board and the
// graph draw them), the white space left single.
std::string comment_without_marks(const std::string& text);
// The arrow, square and evaluation commands of the text as they are written, one space between them: what an
// edited comment keeps of the old one.
std::string board_mark_commands(const std::string& text);

#endif
