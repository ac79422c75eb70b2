#include "uci/session.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "game/game.h"
#include "search/random.h"
#include "uci/book_choice.h"
#include "uci/go.h"
#include "uci/position.h"
#include "uci/words.h"

namespace {

// The next line to handle: first those kept during a search, then new input. False at the end of input.
bool next_line(Session* s, std::string* line) {
    if (!s->queued.empty()) {
        *line = s->queued.front();
        s->queued.pop_front();
        return true;
    }
    while (!take_line(&s->input, line)) {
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
        // Nothing runs between searches, so a late "stop" or "ponderhit" has nothing to change; debug output is
        // not offered.
    } else if (command == "quit") {
        s->quit_requested = true;
    } else {
        send_info_string("unknown command \"" + command + "\"");
    }
}

}  // namespace

void watch_input(Session* s) {
    while (read_input(&s->input, false)) {}
    std::string line;
    while (take_line(&s->input, &line)) {
        const std::string word = first_word(line);
        if (word == "isready")
            send("readyok");
        else if (word == "stop")
            s->stop_requested = true;
        else if (word == "quit")
            s->quit_requested = true;
        else if (word == "ponderhit")
            s->ponderhit = true;
        else if (!word.empty())
            s->queued.push_back(line);
    }
    if (s->input.at_end) s->quit_requested = true;
}

int uci_session() {
    Session s;
    random_seed(uint32_t(std::time(nullptr)));
    s.game = game_alloc();
    if (s.game) s.game->tt_size = uci_hash_slots(UCI_HASH_DEFAULT_MB);
    s.line = game_alloc_line();
    s.spare = game_alloc_line();
    s.scratch = game_alloc_line();
    const bool ready = s.game && s.line && s.spare && s.scratch && new_game(&s);
    if (!ready) std::fputs("cannot allocate the engine's game\n", stderr);

    std::string line;
    while (ready && !s.quit_requested && next_line(&s, &line)) handle_line(&s, line);

    close_book(&s);
    game_free(s.game);
    game_free(s.line);
    game_free(s.spare);
    game_free(s.scratch);
    return ready ? 0 : 1;
}
