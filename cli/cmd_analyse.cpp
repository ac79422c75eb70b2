// analyse: games of a PGN file reviewed by the engine and written again with evaluations, marks and better lines.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "cli/commands.h"
#include "cli/common.h"
#include "formats/pgn.h"
#include "formats/pgn_write.h"
#include "game/game.h"
#include "search/game_analysis.h"
#include "search/search_call.h"
#include "search/threads.h"

namespace {

// A bar on standard error, redrawn in place after each position.
class ProgressBar : public AnalysisListener {
public:
    explicit ProgressBar(int game) : game_(game) {}
    void progress(int done, int total, int64_t ms_left) override {
        constexpr int WIDTH = 30;
        // A total of 0 shows a full bar instead of dividing by zero. With 10 of 40 done, 300 / 40
        // fills 7 of the 30 cells. done must not exceed total, or the count of dots would go
        // negative.
        const int filled = total ? done * WIDTH / total : WIDTH;
        // Rounds up to whole seconds, so 1 ms still shows 0:01; 61500 ms becomes 62 s and shows as
        // 1:02.
        const int64_t s = (ms_left + 999) / 1000;
        std::fprintf(stderr, "\rgame %d [%s%s] %d/%d, %lld:%02lld left ", game_,
                     std::string(size_t(filled), '#').c_str(), std::string(size_t(WIDTH - filled), '.').c_str(), done,
                     total, static_cast<long long>(s / 60), static_cast<long long>(s % 60));
        std::fflush(stderr);
        shown_ = true;
    }
    ~ProgressBar() override {
        // Erases the bar's line, but only when one was drawn, so a run without progress calls
        // leaves the terminal untouched.
        if (shown_) std::fputs("\r\033[K", stderr);
    }

private:
    int game_;
    bool shown_ = false;
};

// Analyses the Game's main line and writes it out; false when memory runs out.
bool analyse_and_write(Game* game, const AnalysisSettings& settings, int number) {
    // The engine works on a copy of the line; the marks then go into the caller's own Game, which
    // is the one written out.
    Game* line = analysis_copy_line(game);
    if (!line) return false;
    GameAnalysis analysis;
    // The bar needs a terminal for its carriage returns and erase sequence. Its scope ends with
    // this branch, so it is wiped before the game text is printed.
    if (isatty(STDERR_FILENO)) {
        ProgressBar bar(number);
        analysis = analyse_line(line, settings, &bar);
    } else {
        analysis = analyse_line(line, settings, nullptr);
    }
    game_free(line);
    if (!annotate_game(game, analysis)) return false;
    std::fputs(pgn_text(game).c_str(), stdout);
    // Flushed per game, so a finished game reaches its reader before the next, possibly long,
    // analysis starts.
    std::fflush(stdout);
    return true;
}

void say_stopped(const char* path, int number, const std::string& why) {
    std::fprintf(stderr, "vela-cli: \"%s\", game %d stops early: %s; analysed as far as it was read\n", path, number,
                 why.c_str());
}

}  // namespace

int cmd_analyse(int argc, char** argv) {
    // Zero means the option was not given; each range below starts at 1, so no accepted value can
    // be mistaken for it.
    int time_ms = 0, depth = 0, threads = 0, number = 0;
    bool all = false;
    const char* path = nullptr;
    for (int i = 0; i < argc; ++i) {
        // An option that comes last without its value matches no branch below and, as it starts
        // with a dash, ends in usage(). So does a second path.
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--time") == 0 && has_value) {
            if (!read_number(argv[++i], 1, 86400000L, &time_ms)) return usage();
        } else if (std::strcmp(argv[i], "--depth") == 0 && has_value) {
            if (!read_number(argv[++i], 1, MAX_SEARCH_DEPTH, &depth)) return usage();
        } else if (std::strcmp(argv[i], "--threads") == 0 && has_value) {
            if (!read_number(argv[++i], 1, MAX_SEARCH_THREADS, &threads)) return usage();
        } else if (std::strcmp(argv[i], "--game") == 0 && has_value) {
            if (!read_number(argv[++i], 1, 1000000000L, &number)) return usage();
        } else if (std::strcmp(argv[i], "--all") == 0) {
            all = true;
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return usage();
        }
    }
    if (!path || (time_ms && depth) || (all && number)) return usage();

    AnalysisSettings settings;
    settings.time_ms = time_ms;
    // A given depth wins; with a time alone the depth is raised to its maximum so that the time
    // sets the limit; with neither, the default depth applies.
    settings.depth = depth ? depth : time_ms ? MAX_SEARCH_DEPTH : ANALYSIS_DEFAULT_DEPTH;
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    if (!threads) threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(MAX_SEARCH_THREADS)));
    // Positions in parallel, one search thread each, take as long as one search after another with every thread
    // and less processor time (README: Game analysis); VELA_ANALYSE_SPLIT=threads gives the other way, for the
    // comparison.
    const char* split = std::getenv("VELA_ANALYSE_SPLIT");
    if (split && std::strcmp(split, "threads") == 0) {
        settings.threads = threads;
    } else {
        settings.workers = threads;
    }

    if (!all) {
        if (!number) number = 1;
        PgnImport result = import_pgn_file(path, number);
        if (!result.game) {
            std::fprintf(stderr, "vela-cli: cannot import \"%s\": %s\n", path, result.reason.c_str());
            return 1;
        }
        // A reason beside an imported game means that its text broke off; what was read is still
        // analysed.
        if (!result.reason.empty()) say_stopped(path, number, result.reason);
        const bool written = analyse_and_write(result.game, settings, number);
        game_free(result.game);
        if (!written) std::fprintf(stderr, "vela-cli: cannot analyse \"%s\", game %d: out of memory\n", path, number);
        return written ? 0 : 1;
    }

    const char* reason = "the file cannot be opened";
    PgnReader* reader = pgn_open_file(path, &reason);
    Game* game = reader ? game_alloc() : nullptr;
    if (game) game->tt_size = 1;  // never searched: the analysis searches on Games of its own
    if (!game || !game_new_game(game)) {
        std::fprintf(stderr, "vela-cli: cannot import \"%s\": %s\n", path, game ? "out of memory" : reason);
        game_free(game);
        pgn_close(reader);
        return 1;
    }
    PgnGame info;
    int n = 0, written = 0;
    // One Game object serves every game of the file, so each must be written out before the next
    // is read.
    while (pgn_next_game(reader, game, &info)) {
        // Refused games are counted too, so the numbers in messages match the order in the file.
        ++n;
        if (info.refused) {
            std::fprintf(stderr, "vela-cli: \"%s\", game %d is refused: %s\n", path, n, info.note.c_str());
            continue;
        }
        if (!info.note.empty()) say_stopped(path, n, info.note);
        if (analyse_and_write(game, settings, n))
            ++written;
        else
            std::fprintf(stderr, "vela-cli: cannot analyse \"%s\", game %d: out of memory\n", path, n);
    }
    // Fetched while the reader is still open, as it is asked for the error; the message is printed
    // after closing.
    const char* error = pgn_read_error(reader);
    game_free(game);
    pgn_close(reader);
    // A read error fails the command even when earlier games were written. Otherwise one written
    // game is enough: of three games with one refused, two written gives 0. With none written, n
    // tells an empty file from one whose games all failed.
    if (error || written == 0) {
        std::fprintf(stderr, "vela-cli: cannot import \"%s\": %s\n", path,
                     error ? error
                     : n   ? "no game of the file could be analysed"
                           : "the file holds no game");
        return 1;
    }
    return 0;
}
