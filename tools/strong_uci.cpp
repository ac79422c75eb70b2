// vela-strong-uci: a test tool, a minimal UCI loop around the Strong search style, so that matches and suites
// can drive it before the engine's own UCI front end offers the style. It knows uci, isready, ucinewgame,
// setoption (Hash, Move Overhead, Disable and Enable: parts switched off or on beside those off by default),
// position, go (wtime btime winc binc movestogo movetime depth nodes infinite), stop and quit. The search runs on its
// own thread, so that "stop" is heard.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/movegen.h"
#include "board/uci_text.h"
#include "formats/fen.h"
#include "game/game.h"
#include "search/engine.h"
#include "search/strong/strong_search.h"

namespace {

struct Tool {
    StrongEngine engine{16};
    Game* game = nullptr;
    std::thread worker;
    std::atomic<bool> stop{false};
    int64_t overhead_ms = 10;
    uint32_t disabled = STRONG_OFF_BY_DEFAULT;
    uint32_t disable = 0, enable = 0;  // the parts the options name, each a comma-separated list

    void wait() {
        if (worker.joinable()) worker.join();
    }
};

void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void info_line(void*, const char* line) { say(line); }
bool stop_asked(void* context) { return static_cast<Tool*>(context)->stop.load(std::memory_order_relaxed); }

// "nullmove,singular": the parts of the search to switch off, to measure what each gives; "none" for none.
uint32_t features_named(const std::string& list) {
    uint32_t mask = 0;
    std::istringstream in(list);
    std::string name;
    while (std::getline(in, name, ','))
        for (int f = 0; f < STRONG_FEATURE_COUNT; ++f)
            if (name == strong_feature_names[f]) mask |= 1u << f;
    return mask;
}

bool set_position(Tool& t, std::istringstream& in) {
    std::string word, fen;
    in >> word;
    if (word == "startpos") {
        fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
        in >> word;
    } else if (word == "fen") {
        while (in >> word && word != "moves") fen += (fen.empty() ? "" : " ") + word;
    } else {
        return false;
    }
    const char* reason = nullptr;
    if (!load_position(t.game, fen.c_str(), &reason)) {
        say(std::string("info string cannot use the position: ") + (reason ? reason : "unreadable"));
        return false;
    }
    if (word != "moves") return true;
    while (in >> word) {
        MoveList legal;
        game_legal_moves(t.game, &legal);
        const Move m = find_uci_move(&legal, word.c_str());
        if (!m || !game_play_move(t.game, m)) {
            say("info string illegal move " + word);
            return false;
        }
    }
    return true;
}

void go(Tool& t, std::istringstream& in) {
    StrongGo g;
    g.overhead_ms = t.overhead_ms;
    g.disabled = t.disabled;
    const bool white = side_colour(t.game) == WHITE;
    std::string word;
    long long value = 0;
    while (in >> word) {
        if (word == "infinite") {
            g.infinite = true;
            continue;
        }
        if (!(in >> value)) break;
        if (word == (white ? "wtime" : "btime"))
            g.time_left_ms = value;
        else if (word == (white ? "winc" : "binc"))
            g.increment_ms = value;
        else if (word == "movestogo")
            g.moves_to_go = int(value);
        else if (word == "movetime")
            g.move_time_ms = value;
        else if (word == "depth")
            g.depth = int(value);
        else if (word == "nodes")
            g.nodes = value;
    }
    t.stop = false;
    t.worker = std::thread([&t, g] {
        const StrongResult r = strong_uci_go(t.engine, t.game, g, info_line, stop_asked, &t);
        std::string line = std::string("bestmove ") + (r.best ? move_to_uci(r.best) : "0000");
        if (r.ponder) line += std::string(" ponder ") + move_to_uci(r.ponder);
        say(line);
    });
}

}  // namespace

int main() {
    engine_init();
    Tool t;
    t.game = game_create();
    if (!t.game) return 1;
    t.game->output = nullptr;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "uci") {
            say("id name Vela Strong (test tool)");
            say("option name Hash type spin default 16 min 1 max 4096");
            say("option name Move Overhead type spin default 10 min 0 max 5000");
            say("option name Disable type string default none");
            say("option name Enable type string default none");
            say("uciok");
        } else if (command == "isready") {
            say("readyok");
        } else if (command == "ucinewgame") {
            t.wait();
            t.engine.clear();
        } else if (command == "setoption") {
            std::string word, name, value;
            in >> word;  // name
            while (in >> word && word != "value") name += (name.empty() ? "" : " ") + word;
            in >> value;
            t.wait();
            if (name == "Hash")
                t.engine.set_hash_mb(std::atoi(value.c_str()));
            else if (name == "Move Overhead")
                t.overhead_ms = std::atoi(value.c_str());
            else if (name == "Disable" || name == "Enable")
                (name == "Disable" ? t.disable : t.enable) = features_named(value);
            t.disabled = (STRONG_OFF_BY_DEFAULT | t.disable) & ~t.enable;
        } else if (command == "position") {
            t.wait();
            set_position(t, in);
        } else if (command == "go") {
            t.wait();
            go(t, in);
        } else if (command == "stop") {
            t.stop = true;
            t.wait();
        } else if (command == "quit") {
            t.stop = true;
            break;
        }
    }
    t.stop = true;
    t.wait();
    game_free(t.game);
    return 0;
}
