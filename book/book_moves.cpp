#include "book/book.h"

#include <cstdio>
#include <cstring>

#include "board/castling.h"
#include "board/movegen.h"
#include "book/polyglot_key.h"

namespace {

// Appends the text when the whole of it fits beside the final line end; false when it does not.
bool append(char* buffer, size_t size, size_t* used, const char* text) {
    const size_t n = std::strlen(text);
    if (*used + n + 2 > size) return false;
    std::memcpy(buffer + *used, text, n + 1);
    *used += n;
    return true;
}

}  // namespace

char* book_moves_text(OpeningBook* book, const Board* board, Side side, char* buffer, size_t size) {
    static char static_buffer[4096];
    if (!buffer) {
        buffer = static_buffer;
        size = sizeof static_buffer;
    }
    BookEntry* entry = book_probe(book, board, side);
    if (!entry || size == 0) {
        book_release(entry);
        return nullptr;
    }
    size_t used = 0;
    buffer[0] = '\0';
    bool fits = append(buffer, size, &used, "Book moves: ");
    // Every entry is read even when the text is full, so that the book ends up past this position.
    for (; entry; entry = book_next(book)) {
        const int from = book_move_from(entry->move), to = book_move_to(entry->move);
        char item[32];
        std::snprintf(item, sizeof item, "%c%c-%c%c (%d) ", 'a' + file_of(from), '1' + rank_of(from), 'a' + file_of(to),
                      '1' + rank_of(to), int(entry->weight));
        if (fits) fits = append(buffer, size, &used, item);
        book_release(entry);
    }
    if (used + 2 <= size) {
        buffer[used] = '\n';
        buffer[used + 1] = '\0';
    }
    return buffer;
}

int book_entries(OpeningBook* book, const Board* board, Side side, BookMove* out, int capacity) {
    if (!book) return 0;
    const uint64_t saved_key = book->last_key;
    const int32_t saved_index = book->last_index;
    // A remembered key unlike this position's makes the probe start from the position's first entry.
    book->last_key = ~polyglot_key(board, side);
    int count = 0;
    BookEntry* entry = book_probe(book, board, side);
    for (; entry; entry = book_next(book)) {
        if (count < capacity) out[count++] = BookMove{entry->move, entry->weight};
        book_release(entry);
    }
    book->last_key = saved_key;
    book->last_index = saved_index;
    return count;
}

Move book_move_to_move(const MoveList* list, uint16_t move) {
    if (!list) return NULL_MOVE;
    const int from = book_move_from(move), to = book_move_to(move), promotion = book_move_promotion(move);
    for (int i = 0; i < list->count; ++i) {
        const Move m = list->moves[i];
        if (move_from(m) != from) continue;
        // Castling is written as the king taking its own rook.
        const int target = move_is_castle(m) ? castle_rook_from(m) : move_to(m);
        if (target == to && move_promotion(m) == promotion) return m;
    }
    return NULL_MOVE;
}
