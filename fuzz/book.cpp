// Any bytes as an opening book, probed in a few positions through every reader the windows and the engine use.
// The entries a position can give are bounded by the records in the file, so a longer walk is a fault.

#include <string>

#include "board/movegen.h"
#include "book/book.h"
#include "formats/fen.h"
#include "fuzz_support.h"
#include "game/game.h"

namespace {

constexpr const char* POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game* game = fuzz_game();
    OpeningBook* book = book_open(fuzz_file(data, size));
    if (!book) fuzz_fail("a readable file did not open as a book", "");
    const size_t records = size / BOOK_RECORD_SIZE;

    for (const char* fen : POSITIONS) {
        if (!load_position(game, fen)) fuzz_fail("seed position refused", fen);
        MoveList list;
        generate_moves(&list, game->board, game->side);

        size_t walked = 0;
        for (BookEntry* entry = book_probe(book, game->board, game->side); entry; entry = book_next(book)) {
            const Move move = book_move_to_move(&list, entry->move);
            bool listed = move == NULL_MOVE;
            for (int i = 0; i < list.count; ++i) listed |= list.moves[i] == move;
            if (!listed) fuzz_fail("book move not among the generated moves", fen);
            book_release(entry);
            if (++walked > records) fuzz_fail("more entries than records", fen);
        }

        char small[40];
        book_moves_text(book, game->board, game->side, small, sizeof small);
        book_moves_text(book, game->board, game->side);
        BookMove moves[8];
        const int n = book_entries(book, game->board, game->side, moves, 8);
        if (n < 0 || n > 8 || size_t(n) > records) fuzz_fail("book_entries count out of range", fen);
    }
    book_close(book);
    return 0;
}
