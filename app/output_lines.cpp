/*
 * Collects the engine's texts into lines and works out which of them a window shows. A text
 * without a line end leaves its slot open and the next text is appended there; a line end moves on
 * to the next slot, round the ring.
 */
#include "app/output_lines.h"

#include <algorithm>
#include <cstring>

void output_lines_init(OutputLines* lines) {
    for (int i = 0; i < OUTPUT_SLOTS; ++i) {
        lines->used[i] = false;
        lines->text[i].clear();
    }
    lines->index = 0;
    lines->count = 0;
    lines->ended = false;
    lines->scroll = 0;
    lines->visible = 10;
}

bool output_lines_add(OutputLines* lines, const char* text) {
    const int s = lines->index;
    // After a wrap the slot still holds an old line. It is cleared only when a new line begins,
    // not when one is being continued.
    if (lines->ended && lines->used[s]) lines->text[s].clear();
    const char* end = std::strchr(text, '\n');
    const size_t length = std::min(size_t(end ? end - text : std::strlen(text)), size_t(OUTPUT_TEXT_MAX));
    lines->ended = end != nullptr;
    if (lines->used[s]) {
        std::string& line = lines->text[s];
        line.append(text, length);
        if (line.size() > size_t(OUTPUT_JOINED_MAX)) line.resize(OUTPUT_JOINED_MAX);
    } else {
        lines->used[s] = true;
        lines->text[s].assign(text, length);
    }
    if (!lines->ended) return false;
    lines->count += 1;
    lines->index = (lines->index + 1) % OUTPUT_SLOTS;
    return true;
}

int output_lines_row_slot(const OutputLines* lines, int row) {
    const int base = std::max(lines->count - lines->visible, 0);
    // With 250 lines, 20 visible and no scroll, the base is 230, and the top row is slot 330 % 100
    // = 30. The second modulo keeps a negative remainder out of the index.
    const int slot = ((base + OUTPUT_SLOTS + row - lines->scroll) % OUTPUT_SLOTS + OUTPUT_SLOTS) % OUTPUT_SLOTS;
    return lines->used[slot] ? slot : -1;
}

bool output_lines_scroll(OutputLines* lines, int dz) {
    int next = lines->scroll + dz;
    if (next > OUTPUT_SLOTS - 1) next = OUTPUT_SLOTS - 1;
    if (next > lines->count - lines->visible) next = lines->count - lines->visible;
    if (next < 0) next = 0;
    if (next == lines->scroll) return false;
    lines->scroll = next;
    return true;
}
