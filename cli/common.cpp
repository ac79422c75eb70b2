/*
 * Turns command words into positions and numbers for the vela-cli commands and reports what cannot
 * be used. The loaders print their own message on standard error and return null, so a caller only
 * has to return status 1; a game they do return belongs to the caller, who frees it with
 * game_free. Numbers are checked for form and range before anything is stored, and a bad command
 * line ends in usage(), whose result is the exit status.
 */
#include "cli/common.h"

#include <cstdio>
#include <cstdlib>

#include "formats/fen.h"
#include "game/game.h"

// The words "8/8/8/8/8/8/8/K1k5", "w" and "-" become one text with single spaces between them. No
// words give an empty text.
std::string join_words(int argc, char** argv) {
    std::string text;
    for (int i = 0; i < argc; ++i) {
        if (i) text += ' ';
        text += argv[i];
    }
    return text;
}

// No words mean the initial position, so a command that requires a position must check the count
// before calling.
Game* load_cli_position(int argc, char** argv) {
    if (argc == 0) {
        Game* game = game_create();
        if (!game) std::fprintf(stderr, "vela-cli: cannot allocate a game\n");
        return game;
    }
    const std::string text = join_words(argc, argv);
    // A default reason, so the message has something to print if the loader fails without setting
    // one.
    const char* reason = "unreadable position";
    Game* game = load_position_text(text.c_str(), &reason);
    if (!game) std::fprintf(stderr, "vela-cli: cannot use the position \"%s\": %s\n", text.c_str(), reason);
    return game;
}

// Takes the FEN as one text and names the position by its number in the message, which finds it in
// the bench list faster than the FEN would.
Game* load_bench_position(int number, const char* fen) {
    const char* reason = "unreadable position";
    Game* game = load_position_text(fen, &reason);
    if (!game) std::fprintf(stderr, "vela-cli: bench position %d refused: %s\n", number, reason);
    return game;
}

// The stream is a parameter because --help is a normal answer on standard output, while a usage
// error goes to standard error. The text is kept by hand: a new command or option must be added
// here as well.
void print_usage(std::FILE* to) {
    std::fputs(
        "usage: vela-cli COMMAND [ARGUMENTS]\n"
        "       vela-cli --help | --version\n"
        "  perft DEPTH [FEN]                      moves counted per root move, then the total\n"
        "  fen FEN                                the position read back as FEN\n"
        "  fen --960 N                            Chess960 start position N (0 to 959; 518 is the standard one)\n"
        "  board FEN                              diagnostic dumps of the position\n"
        "  key FEN                                the opening-book key of the position\n"
        "  book [--book FILE] FEN                 the book moves of the position\n"
        "  pgn [--game N] FILE                    import game N (from 1) of a PGN file and show the moves\n"
        "  pgn --list FILE                        one line per game: number, White, Black, Result, Date, moves\n"
        "  pgn --export [--game N] FILE           the game as the windows save it\n"
        "  pgn --tree [--game N] FILE             the game's moves, variations and notes, one a line\n"
        "  move FEN TEXT...                       parse and play moves given as text\n"
        "  eval FEN                               the static evaluation and its terms\n"
        "  evalbench                              evaluation speed and cache hit rates\n"
        "  search [--time MS] [--depth D] [--seed S] FEN\n"
        "                                         search the position as the windows do\n"
        "  bench [DEPTH]                          fixed-depth search of a fixed set of positions\n"
        "  analyse [--time MS | --depth D] [--threads N] [--game N] [--all] FILE\n"
        "                                         the game(s) reviewed by the engine, as annotated PGN\n"
        "  search --style classic|strong [--time MS] [--depth D] FEN\n"
        "                                         search the position with that style (classic: as above)\n"
        "  bench --style classic|strong [DEPTH]   the same bench with that style, and its own node total\n"
        "  uci                                    speak the UCI protocol on standard input and output\n",
        to);
}

// Returns the status so that a command can report and leave in one statement, "return usage();".
int usage() {
    print_usage(stderr);
    return 2;
}

bool read_number(const char* text, long low, long high, long* value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Refuses a text without digits (end has not moved), trailing characters as in "12x", and
    // values outside the range. On overflow strtol returns the nearest limit of long, which the
    // range test refuses as long as low and high lie inside those limits.
    if (end == text || *end || v < low || v > high) return false;
    *value = v;
    return true;
}

// Goes through the long version, so the same texts are refused. The limits given must fit in an
// int, because the accepted value is converted without another check.
bool read_number(const char* text, long low, long high, int* value) {
    long v = 0;
    if (!read_number(text, low, high, &v)) return false;
    *value = int(v);
    return true;
}
