/*
 * Picks a move from an opening book that the session opens lazily and keeps between calls. The
 * book's entries for the position are filtered against the legal moves, then one is drawn by
 * weight. NULL_MOVE tells the caller to search instead.
 */
#include "uci/book_choice.h"

#include <cstdint>
#include <string>

#include "board/movegen.h"
#include "book/book.h"
#include "core/data_files.h"
#include "game/game.h"
#include "search/random.h"
#include "uci/output.h"
#include "uci/session.h"

namespace {

constexpr int BOOK_CAPACITY = 64;

// A relative name is a data file of the program's (core/data_files.h): beside the executable, under the prefix it
// was installed in and the data folders, then in the working folder.
OpeningBook* open_book(const std::string& name) {
    const std::string path = find_data_file(name);
    return book_open((path.empty() ? name : path).c_str());
}

}  // namespace

Move book_choice(Session* s, Game* game) {
    // A null book alone can't tell a failed open from one not yet tried, hence the separate flag.
    if (!s->book && !s->book_tried) {
        s->book_tried = true;
        s->book = open_book(s->options.book_file);
        if (!s->book) send_info_string("cannot open the book \"" + s->options.book_file + "\"; playing on without it");
    }
    if (!s->book) return NULL_MOVE;
    BookMove entries[BOOK_CAPACITY];
    const int n = book_entries(s->book, game->board, game->side, entries, BOOK_CAPACITY);
    MoveList legal;
    game_legal_moves(game, &legal);
    Move candidates[BOOK_CAPACITY];
    uint32_t weights[BOOK_CAPACITY];
    int count = 0;
    uint32_t total = 0;
    for (int i = 0; i < n; ++i) {
        const Move m = book_move_to_move(&legal, entries[i].move);
        if (!m || entries[i].weight == 0) continue;
        candidates[count] = m;
        weights[count] = entries[i].weight;
        total += entries[i].weight;
        ++count;
    }
    // Also covers an empty list, and keeps the modulo below from dividing by zero.
    if (total == 0) return NULL_MOVE;
    uint32_t r = random_next() % total;
    // Walks the cumulative weights: with weights 3 and 1, r = 3 fails the first test, becomes 0
    // and picks the second move.
    for (int i = 0; i < count; ++i) {
        if (r < weights[i]) return candidates[i];
        r -= weights[i];
    }
    return candidates[count - 1];
}

// Clearing both fields makes the next book_choice open whatever book_file then names.
void close_book(Session* s) {
    book_close(s->book);
    s->book = nullptr;
    s->book_tried = false;
}
