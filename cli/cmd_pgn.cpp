// PGN files from the console: one game's moves, the list of the games, a game's tree of moves and notes, or a
// game written out again.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/movegen.h"
#include "board/notation.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "formats/pgn_write.h"
#include "game/game.h"

namespace {

// A tag value as one field of a tab-separated line.
std::string field(const Game* game, const char* name) {
    // A missing or empty tag becomes "?", so no column is left blank. The replacement below works
    // on a copy, since a tab or line end inside a value would shift the columns or split the line.
    const char* value = game_tag(game, name);
    std::string text = value && *value ? value : "?";
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

// Reads the whole file through one reader and one game, which is filled again for each entry, so a
// line must be printed before the next game is read.
int list_games(const char* path) {
    const char* reason = "the file cannot be opened";
    PgnReader* reader = pgn_open_file(path, &reason);
    Game* game = reader ? game_alloc() : nullptr;
    if (game) game->tt_size = 1;  // never searched
    if (!game || !game_new_game(game)) {
        std::fprintf(stderr, "vela-cli: cannot import \"%s\": %s\n", path, game ? "out of memory" : reason);
        game_free(game);
        pgn_close(reader);
        return 1;
    }
    PgnGame info;
    int n = 0;
    while (pgn_next_game(reader, game, &info)) {
        // Refused games are counted and listed too, so the numbers follow the reader's order in
        // the file.
        ++n;
        std::printf("%d\t%s\t%s\t%s\t%s\t%d\n", n, field(game, "White").c_str(), field(game, "Black").c_str(),
                    field(game, "Result").c_str(), field(game, "Date").c_str(), game->length);
        // Notes go to standard error, which leaves standard output with exactly one line per game.
        if (!info.note.empty())
            std::fprintf(stderr, "vela-cli: game %d %s: %s\n", n, info.refused ? "is refused" : "stops early",
                         info.note.c_str());
    }
    // The error is fetched while the reader is still open. Lines already printed stay, but a read
    // error makes the exit status 1 even after some games were listed.
    const char* error = pgn_read_error(reader);
    game_free(game);
    pgn_close(reader);
    if (error || n == 0) {
        std::fprintf(stderr, "vela-cli: cannot import \"%s\": %s\n", path, error ? error : "the file holds no game");
        return 1;
    }
    return 0;
}

// Prints the names that are set, the moves on one line separated by spaces and without move
// numbers, then the game's position.
void print_moves(Game* game) {
    if (game->white_name) std::printf("White: %s\n", game->white_name);
    if (game->black_name) std::printf("Black: %s\n", game->black_name);
    // Each move is written with the list of its own position, which decides the disambiguation.
    for (int i = 0; i < game->ply; ++i) {
        // Entry i of the board stack is the position before move i. The side comes from the move's
        // own colour, not from whether i is even, so a game that starts with Black to move is
        // written correctly.
        const Move move = game->move_history[i];
        MoveList list;
        generate_moves(&list, &game->board_stack[i], side_of(move_colour(move)));
        std::printf("%s%s", i ? " " : "", move_to_san(move, &list));
    }
    std::printf("\n%s", position_text(game));
}

}  // namespace

int cmd_pgn(int argc, char** argv) {
    bool list = false, exporting = false, tree = false;
    int number = 1;
    const char* path = nullptr;
    // Options and the path may come in any order. A second path, an unknown option or a final
    // "--game" without its number falls through to the usage error.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            list = true;
        } else if (std::strcmp(argv[i], "--export") == 0) {
            exporting = true;
        } else if (std::strcmp(argv[i], "--tree") == 0) {
            tree = true;
        } else if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // Trailing characters, as in "3x", are refused; an empty word reads as 0 and fails the
            // lower bound. The upper bound keeps the conversion to int in range.
            if (*end || n < 1 || n > 1000000000) return usage();
            number = int(n);
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return usage();
        }
    }
    // --list stands alone, and --export and --tree exclude each other. "--game 1" beside --list
    // passes, because 1 is also the default.
    if (!path || (list && (exporting || tree || number != 1)) || (exporting && tree)) return usage();
    if (list) return list_games(path);

    PgnImport result = import_pgn_file(path, number);
    // Only a missing game is a failure. A reason may also come with a game, which is handled next.
    if (!result.game) {
        std::fprintf(stderr, "vela-cli: cannot import \"%s\": %s\n", path, result.reason.c_str());
        return 1;
    }
    // A game read in part is still a game: the reason goes to standard error and the exit status stays 0.
    if (!result.reason.empty())
        std::fprintf(stderr, "vela-cli: \"%s\", game %d stops early: %s\n", path, number, result.reason.c_str());
    if (exporting)
        std::fputs(pgn_text(result.game).c_str(), stdout);
    else if (tree)
        std::fputs(pgn_tree_text(result.game).c_str(), stdout);
    else
        print_moves(result.game);
    game_free(result.game);
    return 0;
}
