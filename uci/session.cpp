#include "uci/session.h"

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "game/game.h"
#include "search/random.h"
#include "uci/book_choice.h"
#include "uci/go.h"
#include "uci/position.h"
#include "uci/words.h"

namespace {

// The next complete line of input, with a note to the other program when it was cut at the length limit.
bool take_input_line(Session* s, std::string* line) {
    bool cut;
    if (!take_line(&s->input, line, &cut)) return false;
    if (cut)
        send_info_string("a line longer than " + std::to_string(UCI_LINE_LIMIT) +
                         " bytes: only its start is read, the rest of it is discarded");
    return true;
}

// The next line to handle: first those kept during a search, then new input. False at the end of input and
// after "quit".
bool next_line(Session* s, std::string* line) {
    if (!s->queued.empty()) {
        *line = std::move(s->queued.front());
        s->queued.pop_front();
        if (s->examined > 0) --s->examined;
        return true;
    }
    if (s->quit_requested) return false;
    while (!take_input_line(s, line)) {
        if (s->input.at_end) return false;
        read_input(&s->input, true);
    }
    return true;
}

void handle_line(Session* s, const std::string& line) {
    const std::vector<std::string> words = split_words(line);
    if (words.empty()) return;
    const std::string& command = words[0];
    if (command == "uci") {
        send_identity();
    } else if (command == "isready") {
        prepare_search(s);
        send("readyok");
    } else if (command == "ucinewgame") {
        new_game(s);
    } else if (command == "setoption") {
        cmd_setoption(s, words, line);
    } else if (command == "position") {
        cmd_position(s, words);
    } else if (command == "go") {
        cmd_go(s, words);
    } else if (command == "stop" || command == "ponderhit" || command == "debug") {
        // Nothing runs between searches: a "stop" or "ponderhit" here follows a search that has already
        // answered (by itself, or from the book), so it has nothing to change; debug output is not offered.
    } else if (command == "quit") {
        s->quit_requested = true;
    } else {
        send_info_string("unknown command \"" + command + "\"");
    }
}

}  // namespace

void watch_input(Session* s) {
    // New lines: one read at a time, so that the buffer stays within a line's limit.
    std::string line;
    while (!s->quit_requested) {
        while (!s->quit_requested && take_input_line(s, &line)) {
            const std::string word = first_word(line);
            if (word == "isready")
                send("readyok");
            else if (word == "quit")
                s->quit_requested = true;  // what follows it is never read
            else if (!word.empty())
                s->queued.push_back(std::move(line));
        }
        if (s->quit_requested) break;
        if (s->input.at_end) {
            s->quit_requested = true;
            break;
        }
        // At the end of input the unfinished rest is taken on the next round.
        if (!read_input(&s->input, false) && !s->input.at_end) break;
    }
    // The running search's requests: those before the first waiting "go".
    while (s->examined < s->queued.size()) {
        const std::string word = first_word(s->queued[s->examined]);
        if (word == "go") break;
        if (word == "stop" || word == "ponderhit") {
            (word == "stop" ? s->stop_requested : s->ponderhit) = true;
            s->queued.erase(s->queued.begin() + ptrdiff_t(s->examined));
        } else {
            ++s->examined;
        }
    }
}

int uci_session() {
    Session s;
    random_seed(uint32_t(std::time(nullptr)));
    s.game = game_alloc();
    if (s.game) s.game->tt_size = uci_hash_slots(s.options.hash_mb);
    s.line = game_alloc_line();
    s.spare = game_alloc_line();
    s.scratch = game_alloc_line();
    const bool ready = s.game && s.line && s.spare && s.scratch && new_game(&s);
    if (!ready) std::fputs("cannot allocate the engine's game\n", stderr);

    std::string line;
    while (ready && next_line(&s, &line)) handle_line(&s, line);

    close_book(&s);
    game_free(s.game);
    game_free(s.line);
    game_free(s.spare);
    game_free(s.scratch);
    return ready ? 0 : 1;
}
