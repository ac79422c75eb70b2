/*
 * Finds the bracketed commands in comment text, turns the arrows and squares into marks, and
 * separates what a reader sees from what is kept as commands. next_command is the one scanner:
 * read_board_marks, comment_without_marks and board_mark_commands each start at 0 and resume at
 * the `end` it gave, so they agree on what a command is. No state outlives a call; marks add up in
 * the caller's BoardMarks.
 */
#include "app/board_marks.h"

#include <cstring>

namespace {

bool colour_of(char c, MarkColour* out) {
    switch (c) {
        case 'G': *out = MarkColour::GREEN; return true;
        case 'R': *out = MarkColour::RED; return true;
        case 'Y': *out = MarkColour::YELLOW; return true;
        case 'B': *out = MarkColour::BLUE; return true;
        default: return false;
    }
}

// The square written at s[i], or -1 when fewer than two characters are left or they name no
// square. "e4" gives 3 * 8 + 4 = 28. The file must be in lower case.
int square_at(const std::string& s, size_t i) {
    if (i + 2 > s.size()) return -1;
    const char f = s[i], r = s[i + 1];
    if (f < 'a' || f > 'h' || r < '1' || r > '8') return -1;
    return (r - '1') * 8 + (f - 'a');
}

// The commands that the record does not show as text: "[%cal ...]" and "[%csl ...]", drawn on the board, and
// "[%eval ...]", which the evaluation graph draws. Where each begins and ends (one past its "]").
enum class CommandKind { ARROWS, SQUARES, EVAL };
struct Command {
    size_t begin, end;
    CommandKind kind;
    size_t args;  // the first character of its arguments
};

// The first command at or after `from`; on false *out is untouched. In "[%cal Ge2e4]" begin is 0,
// args 5 (the space) and end 12. Other "[%" commands are stepped over and so stay in the text.
bool next_command(const std::string& text, size_t from, Command* out) {
    struct Name {
        const char* name;
        size_t size;
        CommandKind kind;
    };
    static constexpr Name NAMES[] = {
        {"cal", 3, CommandKind::ARROWS}, {"csl", 3, CommandKind::SQUARES}, {"eval", 4, CommandKind::EVAL}};
    for (size_t i = text.find("[%", from); i != std::string::npos; i = text.find("[%", i + 2)) {
        for (const Name& n : NAMES) {
            const size_t args = i + 2 + n.size;
            if (text.compare(i + 2, n.size, n.name) != 0) continue;
            // A longer name that begins the same, such as "[%calx", is refused; a bare "[%cal]" is
            // taken, with no arguments.
            if (args >= text.size() || (text[args] != ' ' && text[args] != ']')) continue;
            const size_t close = text.find(']', i);
            // No "]" from here on means none for a later command either, so the scan ends and the
            // unclosed text counts as ordinary.
            if (close == std::string::npos) return false;
            *out = Command{i, close + 1, n.kind, args};
            return true;
        }
    }
    return false;
}

void keep(std::vector<BoardMark>* marks, const BoardMark& mark) {
    for (BoardMark& m : *marks)
        if (m.from == mark.from && m.to == mark.to) {
            // The repeat keeps its first place in the list, and so in the drawing order.
            m.colour = mark.colour;
            return;
        }
    marks->push_back(mark);
}

}  // namespace

void read_board_marks(const std::string& text, BoardMarks* marks) {
    Command c{};
    for (size_t at = 0; next_command(text, at, &c); at = c.end) {
        if (c.kind == CommandKind::EVAL) continue;
        // Entries are separated by commas, with spaces allowed around them.
        size_t i = c.args;
        const size_t end = c.end - 1;
        while (i < end) {
            while (i < end && (text[i] == ' ' || text[i] == ',')) ++i;
            size_t j = i;
            while (j < end && text[j] != ',' && text[j] != ' ') ++j;
            const std::string entry = text.substr(i, j - i);
            // Moved on before the checks, so that a `continue` on a bad entry cannot loop for
            // ever.
            i = j;
            MarkColour colour;
            if (entry.empty() || !colour_of(entry[0], &colour)) continue;
            const int from = square_at(entry, 1);
            if (from < 0) continue;
            if (c.kind == CommandKind::ARROWS) {
                // "Ge2e4" has its squares at 1 and 3, giving 12 and 28; an arrow to its own square
                // is dropped.
                const int to = entry.size() == 5 ? square_at(entry, 3) : -1;
                if (to >= 0 && to != from) keep(&marks->arrows, BoardMark{colour, from, to});
            } else if (entry.size() == 3) {
                keep(&marks->squares, BoardMark{colour, from, from});
            }
        }
    }
}

BoardMarks board_marks_of(const std::vector<MoveNote>& notes, size_t from, size_t to) {
    BoardMarks marks;
    for (size_t i = from; i < to && i < notes.size(); ++i)
        if (!notes[i].nag) read_board_marks(notes[i].text, &marks);
    return marks;
}

std::string comment_without_marks(const std::string& text) {
    std::string kept;
    Command c{};
    size_t at = 0;
    while (next_command(text, at, &c)) {
        kept.append(text, at, c.begin - at);
        // Keeps the words on either side of the command from running together.
        kept += ' ';
        at = c.end;
    }
    kept.append(text, at, std::string::npos);
    return note_text(kept.data(), kept.size());
}

std::string board_mark_commands(const std::string& text) {
    std::string kept;
    Command c{};
    for (size_t at = 0; next_command(text, at, &c); at = c.end) {
        if (!kept.empty()) kept += ' ';
        kept.append(text, c.begin, c.end - c.begin);
    }
    return kept;
}
