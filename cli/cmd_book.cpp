// Move text and the opening book from the console: key, book, move.

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/movegen.h"
#include "board/notation.h"
#include "book/book.h"
#include "book/polyglot_key.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "core/data_files.h"
#include "formats/fen.h"
#include "game/game.h"

namespace {

constexpr const char* DEFAULT_BOOK = "bigbook.bin";

// strspn counts the leading characters found in the allowed set, so a word passes when that run
// ends at its terminator. The first test refuses the empty word, which would pass otherwise.
bool all_of(const char* word, const char* allowed) { return *word && word[std::strspn(word, allowed)] == '\0'; }

// How many of the leading words make up the position: one word holding spaces is a whole FEN; otherwise the
// placement (it has a "/") and as many of the following fields, in their order, as the words fit.
int position_words(int argc, char** argv) {
    if (argc == 0 || std::strchr(argv[0], ' ')) return argc == 0 ? 0 : 1;
    if (!std::strchr(argv[0], '/')) return 0;
    int n = 1;
    if (n < argc && (std::strcmp(argv[n], "w") == 0 || std::strcmp(argv[n], "b") == 0))
        ++n;
    else
        return n;
    if (n < argc && (std::strcmp(argv[n], "-") == 0 || all_of(argv[n], "KQkq")))
        ++n;
    else
        return n;
    const char* ep = n < argc ? argv[n] : "";
    if (std::strcmp(ep, "-") == 0 ||
        (std::strlen(ep) == 2 && ep[0] >= 'a' && ep[0] <= 'h' && (ep[1] == '3' || ep[1] == '6')))
        ++n;
    else
        return n;
    if (n < argc && all_of(argv[n], "0123456789"))
        ++n;
    else
        return n;
    if (n < argc && all_of(argv[n], "0123456789")) ++n;
    return n;
}

}  // namespace

int cmd_key(int argc, char** argv) {
    Game* game = load_cli_position(argc, argv);
    if (!game) return 1;
    std::printf("%016" PRIx64 "\n", polyglot_key(game->board, game->side));
    game_free(game);
    return 0;
}

int cmd_book(int argc, char** argv) {
    // The default book is the program's data file (core/data_files.h), found from any working folder.
    const std::string found = find_data_file(DEFAULT_BOOK);
    const char* path = found.empty() ? DEFAULT_BOOK : found.c_str();
    if (argc > 0 && std::strcmp(argv[0], "--book") == 0) {
        if (argc < 2) return usage();
        path = argv[1];
        argc -= 2;
        argv += 2;
    }
    Game* game = load_cli_position(argc, argv);
    if (!game) return 1;
    const char* reason = "the file cannot be opened";
    OpeningBook* book = book_open(path, &reason);
    if (!book) {
        std::fprintf(stderr, "vela-cli: cannot open the opening book \"%s\": %s\n", path, reason);
        game_free(game);
        return 1;
    }
    if (const char* text = book_moves_text(book, game->board, game->side)) std::fputs(text, stdout);
    book_close(book);
    game_free(game);
    return 0;
}

int cmd_move(int argc, char** argv) {
    const int words = position_words(argc, argv);
    Game* game = load_cli_position(words, argv);
    if (!game) return 1;
    for (int i = words; i < argc; ++i) {
        MoveList list;
        // The list has to come from the position before the move, since the short notation depends
        // on which other pieces could reach the same square.
        generate_moves(&list, game->board, game->side);
        const Move move = parse_move(game, argv[i]);
        char coord[MOVE_TEXT_SIZE], san[MOVE_TEXT_SIZE];
        move_to_coord(move, coord);
        move_to_san(move, &list, san);
        if (move == NULL_MOVE || !game_play_move(game, move)) {
            std::puts("no move");
            break;
        }
        game->length = game->ply;
        std::printf("%s %s\n", coord, san);
    }
    // Reached after a refused move too: the output then ends with the position after the last move
    // that could be played, and the exit status is 0.
    std::fputs(position_text(game), stdout);
    game_free(game);
    return 0;
}
