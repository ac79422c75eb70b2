#include "cli/uci_protocol.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/uci_text.h"
#include "book/book.h"
#include "formats/fen.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/driver.h"
#include "search/random.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

constexpr int MAX_DEPTH = 60;
// What the windows give the engine per move; a "go" without any limit gets the same.
constexpr int DEFAULT_MOVE_MS = 5000;
// Kept back from the remaining time for the poll's granularity and the pipe to the other program.
constexpr int SAFETY_MARGIN_MS = 50;
constexpr int BOOK_CAPACITY = 64;

// ---- Output: one protocol line at a time, flushed ----

void send(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void send_info_string(const std::string& text) { send("info string " + text); }

// The search's report text, kept off standard output.
__attribute__((format(printf, 1, 2))) int engine_text_to_stderr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(stderr, format, args);
    va_end(args);
    return n;
}

// ---- Input: complete lines from fd 0, read with read(2) only ----

struct Input {
    std::string pending;  // bytes read after the last complete line
    bool at_end = false;
};

// Reads what is there (or, when `wait`, blocks for it). False when nothing was read.
bool read_input(Input* in, bool wait) {
    if (in->at_end) return false;
    if (!wait) {
        pollfd p{0, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return false;
    }
    char buffer[4096];
    ssize_t n;
    do n = ::read(0, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        in->at_end = true;
        return false;
    }
    in->pending.append(buffer, size_t(n));
    return true;
}

// The next complete line already read, without its line end; at the end of input the unfinished rest counts.
bool take_line(Input* in, std::string* line) {
    const size_t end = in->pending.find('\n');
    if (end == std::string::npos) {
        if (!in->at_end || in->pending.empty()) return false;
        *line = in->pending;
        in->pending.clear();
    } else {
        *line = in->pending.substr(0, end);
        in->pending.erase(0, end + 1);
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

std::string first_word(const std::string& line) {
    const std::vector<std::string> words = split_words(line);
    return words.empty() ? std::string() : words[0];
}

bool same_text_ignoring_case(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A whole decimal integer, clamped to the int range; false for anything else.
bool parse_int(const std::string& text, int* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    if (errno == ERANGE || v > INT_MAX) *value = v < 0 ? INT_MIN : INT_MAX;
    else *value = v < INT_MIN ? INT_MIN : int(v);
    return true;
}

// ---- The line of play of a position, without the engine's tables ----
//
// A "position" command is built in a spare line and replaces the current one only when all of it is valid,
// so a refused command leaves the last valid position as it was.

void line_free(Game* line) {
    if (!line) return;
    std::free(line->fifty_counter);
    std::free(line->move_history);
    std::free(line->board_stack);
    std::free(line);
}

// None when any part cannot be allocated.
Game* line_alloc() {
    Game* line = game_alloc();
    if (!line) return nullptr;
    line->capacity = GAME_CAPACITY;
    line->fifty_counter = static_cast<uint8_t*>(std::calloc(GAME_CAPACITY, sizeof(uint8_t)));
    line->move_history = static_cast<Move*>(std::calloc(GAME_CAPACITY, sizeof(Move)));
    line->board_stack = static_cast<Board*>(std::calloc(GAME_CAPACITY, sizeof(Board)));
    line->board = line->board_stack;
    if (line->fifty_counter && line->move_history && line->board_stack) return line;
    line_free(line);
    return nullptr;
}

void line_set_initial(Game* line) {
    line->ply = line->length = 0;
    line->board = line->board_stack;
    board_clear(line->board);
    board_set_initial(line->board);
    line->side = SIDE_WHITE;
    line->fifty_counter[0] = 0;
    std::memset(line->repetition_count, 0, sizeof line->repetition_count);
    line->repetition_count[line->board->key & 0xFFFF] = 1;
}

// The engine's Game takes the line: its Boards, moves, counters and side to move. Its tables stay.
void copy_line(Game* to, const Game* from) {
    const int ply = from->ply;
    std::memcpy(to->board_stack, from->board_stack, sizeof(Board) * size_t(ply + 1));
    std::memcpy(to->move_history, from->move_history, sizeof(Move) * size_t(ply));
    std::memcpy(to->fifty_counter, from->fifty_counter, size_t(ply + 1));
    std::memcpy(to->repetition_count, from->repetition_count, sizeof to->repetition_count);
    to->ply = to->length = ply;
    to->board = to->board_stack + ply;
    to->side = from->side;
}

// The current position alone, as if the line had begun there with a fresh half-move clock.
void keep_only_current_position(Game* game) {
    game->board_stack[0] = *game->board;
    game->board = game->board_stack;
    game->ply = game->length = 0;
    game->fifty_counter[0] = 0;
    std::memset(game->repetition_count, 0, sizeof game->repetition_count);
    game->repetition_count[game->board->key & 0xFFFF] = 1;
}

std::string uci_text(Move move) {
    char text[8];
    return move_to_uci(move, text);
}

// Centipawns, or mate in moves (negative when the side to move is being mated).
std::string score_text(int score) {
    char text[32];
    if (!is_mate_score(score)) {
        std::snprintf(text, sizeof text, "cp %d", score);
    } else {
        const int plies = MATE - std::abs(score) + 1;
        const int moves = (plies + 1) / 2;
        std::snprintf(text, sizeof text, "mate %d", score > 0 ? moves : -moves);
    }
    return text;
}

// ---- The session ----

struct Limits {
    bool use_clock = false;  // the poll ends the search at the Game's time_limit
    bool infinite = false;   // "bestmove" waits for "stop" even when the search ends by itself
    uint32_t nodes = 0;      // 0: no node limit
    int depth = MAX_DEPTH;
};

struct Iteration {
    int depth = 0;  // 0 while no iteration of the current search has completed
    int seldepth = 0;
    int score = 0;
    std::vector<Move> pv;
};

struct Session {
    Game* game = nullptr;  // the engine's Game: the search runs on it
    Game* line = nullptr;  // the current position
    Game* spare = nullptr;
    int hash_mb = UCI_HASH_DEFAULT_MB;
    bool own_book = false;
    std::string book_file = "bigbook.bin";
    OpeningBook* book = nullptr;
    bool book_tried = false;  // opening was tried for the current file
    Input input;
    std::deque<std::string> queued;  // lines that arrived during a search, handled after it
    bool stop_requested = false;
    bool quit_requested = false;
    Limits limits;
    Iteration last;
};

Session* session;  // the one session; the search's poll and report hook reach it here

void send_iteration_info(const Iteration& it, uint32_t nodes, int time_ms) {
    char head[160];
    const uint64_t nps = uint64_t(nodes) * 1000 / uint64_t(time_ms > 0 ? time_ms : 1);
    std::snprintf(head, sizeof head, "info depth %d seldepth %d score %s nodes %u nps %llu time %d", it.depth,
                  it.seldepth > it.depth ? it.seldepth : it.depth, score_text(it.score).c_str(), unsigned(nodes),
                  static_cast<unsigned long long>(nps), time_ms);
    std::string line = head;
    if (!it.pv.empty()) {
        line += " pv";
        for (Move m : it.pv) {
            line += ' ';
            line += uci_text(m);
        }
    }
    send(line);
}

// The driver's figures after each completed iteration. Its PV lives in the Game and changes as the search goes
// on, so it is copied here.
void on_iteration(Game*, const IterationReport* report) {
    Iteration& it = session->last;
    it.depth = report->depth + 1;  // the root move counts, as in the driver's own report lines
    it.seldepth = report->seldepth;
    it.score = report->score;
    it.pv.assign(report->pv, report->pv + (report->pv_length > 0 ? report->pv_length : 0));
    send_iteration_info(it, report->nodes, report->time_ms);
}

// Handles the lines that have arrived: "isready" at once, "stop" and "quit" as requests to end the search,
// anything else kept for after it.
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
        else if (!word.empty())
            s->queued.push_back(line);
    }
    if (s->input.at_end) s->quit_requested = true;
}

bool uci_poll(Game* game) {
    Session* s = session;
    watch_input(s);
    if (s->stop_requested || s->quit_requested) return true;
    if (s->limits.use_clock && time_up(game)) return true;
    return s->limits.nodes && move_count >= s->limits.nodes;
}

// After a search that ended by itself in "go infinite": "bestmove" waits for "stop" or "quit".
void wait_for_stop(Session* s) {
    while (!s->stop_requested && !s->quit_requested) {
        watch_input(s);
        if (s->stop_requested || s->quit_requested) break;
        read_input(&s->input, true);
    }
}

// ---- Options ----

void send_identity() {
    send("id name Vela");
    send("id author the Vela developers");
    send("option name Hash type spin default " + std::to_string(UCI_HASH_DEFAULT_MB) + " min " +
         std::to_string(UCI_HASH_MIN_MB) + " max " + std::to_string(UCI_HASH_MAX_MB));
    send("option name OwnBook type check default false");
    send("option name BookFile type string default bigbook.bin");
    send("uciok");
}

void set_hash(Session* s, int megabytes) {
    const unsigned slots = uci_hash_slots(megabytes);
    if (slots == s->game->tt_size && s->game->tt) return;
    TranspositionTable* table = tt_create(slots);
    if (!table) {
        send_info_string("cannot allocate " + std::to_string(megabytes) + " MB for the hash table; it keeps " +
                         std::to_string(s->hash_mb) + " MB");
        return;
    }
    tt_free(s->game->tt);
    s->game->tt = table;
    s->game->tt_size = slots;
    s->hash_mb = megabytes;
}

void close_book(Session* s) {
    book_close(s->book);
    s->book = nullptr;
    s->book_tried = false;
}

void cmd_setoption(Session* s, const std::vector<std::string>& words, const std::string& line) {
    // setoption name <name, possibly of several words> [value <the rest of the line>]
    if (words.size() < 3 || words[1] != "name") {
        send_info_string("setoption needs: setoption name NAME [value VALUE]");
        return;
    }
    std::string name;
    size_t i = 2;
    for (; i < words.size() && words[i] != "value"; ++i) name += (name.empty() ? "" : " ") + words[i];
    const bool has_value = i < words.size();
    std::string value;
    if (has_value) {
        // The value is the rest of the line as written, so a file name keeps its inner spaces.
        size_t at = line.find(" value");
        while (at != std::string::npos && at + 6 < line.size() && line[at + 6] != ' ' && line[at + 6] != '\t')
            at = line.find(" value", at + 1);
        value = at == std::string::npos ? std::string() : line.substr(at + 6);
        const size_t start = value.find_first_not_of(" \t");
        value = start == std::string::npos ? std::string() : value.substr(start);
        const size_t end = value.find_last_not_of(" \t");
        if (end != std::string::npos) value.erase(end + 1);
    }

    if (same_text_ignoring_case(name, "Hash")) {
        int mb;
        if (!parse_int(value, &mb)) {
            send_info_string("Hash needs a whole number of megabytes, not \"" + value + "\"");
            return;
        }
        if (mb < UCI_HASH_MIN_MB || mb > UCI_HASH_MAX_MB) {
            const int clamped = mb < UCI_HASH_MIN_MB ? UCI_HASH_MIN_MB : UCI_HASH_MAX_MB;
            send_info_string("Hash " + value + " is out of range; using " + std::to_string(clamped));
            mb = clamped;
        }
        set_hash(s, mb);
    } else if (same_text_ignoring_case(name, "OwnBook")) {
        if (same_text_ignoring_case(value, "true")) s->own_book = true;
        else if (same_text_ignoring_case(value, "false")) s->own_book = false;
        else send_info_string("OwnBook needs true or false, not \"" + value + "\"");
    } else if (same_text_ignoring_case(name, "BookFile")) {
        if (value.empty()) {
            send_info_string("BookFile needs a file name");
            return;
        }
        close_book(s);
        s->book_file = value;
    } else {
        send_info_string("unknown option \"" + name + "\"");
    }
}

// ---- Positions ----

void cmd_position(Session* s, const std::vector<std::string>& words) {
    Game* trial = s->spare;
    size_t i = 1;
    if (i < words.size() && words[i] == "startpos") {
        line_set_initial(trial);
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        std::string fen;
        for (++i; i < words.size() && words[i] != "moves"; ++i) fen += (fen.empty() ? "" : " ") + words[i];
        if (fen.empty()) {
            send_info_string("position fen needs a FEN; the position is unchanged");
            return;
        }
        // The reader keeps the old half-move clock when the FEN has none.
        trial->fifty_counter[0] = 0;
        const char* reason = "unreadable position";
        if (!load_position(trial, fen.c_str(), &reason)) {
            send_info_string("cannot use the position \"" + fen + "\": " + reason + "; the position is unchanged");
            return;
        }
    } else {
        send_info_string("position needs startpos or fen; the position is unchanged");
        return;
    }

    if (i < words.size()) {
        if (words[i] != "moves") {
            send_info_string("position: \"" + words[i] + "\" where moves was expected; the position is unchanged");
            return;
        }
        for (++i; i < words.size(); ++i) {
            if (trial->ply >= GAME_PLY_LIMIT) {
                send_info_string("position: the game is longer than " + std::to_string(GAME_PLY_LIMIT) +
                                 " plies; the position is unchanged");
                return;
            }
            MoveList list;
            generate_moves(&list, trial->board, trial->side);
            const Move m = find_uci_move(&list, words[i].c_str());
            if (!m || !game_play_move(trial, m)) {
                send_info_string("illegal move \"" + words[i] + "\" in position; the position is unchanged");
                return;
            }
        }
    }
    trial->length = trial->ply;
    s->spare = s->line;
    s->line = trial;
}

// False only when the engine's Game has never been set up and cannot be. A Game that already held a game
// keeps it, tables and all, when no new one can be made.
bool new_game(Session* s) {
    bool made = game_new_game(s->game);  // keeps tt_size, so the Hash option stays
    const uint32_t wanted = s->game->tt_size, fallback = uci_hash_slots(UCI_HASH_DEFAULT_MB);
    if (!made && wanted != fallback) {
        s->game->tt_size = fallback;
        made = game_new_game(s->game);
        if (made) {
            send_info_string("cannot allocate the hash table again; it falls back to " +
                             std::to_string(UCI_HASH_DEFAULT_MB) + " MB");
            s->hash_mb = UCI_HASH_DEFAULT_MB;
        } else {
            s->game->tt_size = wanted;
        }
    }
    if (!made) {
        if (!s->game->board_stack) return false;
        send_info_string("cannot allocate a new game; the last one's tables stay");
    }
    s->game->output = engine_text_to_stderr;
    line_set_initial(s->line);
    return true;
}

// ---- Searching ----

struct GoArguments {
    int time[2] = {-1, -1};
    int increment[2] = {0, 0};
    int moves_to_go = 0;
    int movetime = -1;
    int depth = 0;
    int nodes = 0;
    bool infinite = false;
};

bool read_go_arguments(const std::vector<std::string>& words, GoArguments* go) {
    struct Field {
        const char* name;
        int* value;
    };
    const Field fields[] = {{"wtime", &go->time[WHITE]},       {"btime", &go->time[BLACK]},
                            {"winc", &go->increment[WHITE]},   {"binc", &go->increment[BLACK]},
                            {"movestogo", &go->moves_to_go},   {"movetime", &go->movetime},
                            {"depth", &go->depth},             {"nodes", &go->nodes}};
    bool fine = true;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "infinite") {
            go->infinite = true;
            continue;
        }
        if (words[i] == "searchmoves") {
            send_info_string("go: searchmoves is not supported; every move is searched");
            fine = false;
            while (i + 1 < words.size() && words[i + 1].size() >= 4 && words[i + 1][0] >= 'a' && words[i + 1][0] <= 'h')
                ++i;
            continue;
        }
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (words[i] == f.name) field = &f;
        if (!field) {
            send_info_string("go: \"" + words[i] + "\" is not understood and is ignored");
            fine = false;
            continue;
        }
        int v;
        if (i + 1 >= words.size() || !parse_int(words[i + 1], &v)) {
            send_info_string(std::string("go: ") + field->name + " needs a whole number; ignored");
            fine = false;
            continue;
        }
        *field->value = v;
        ++i;
    }
    return fine;
}

// A book move of the position, chosen at random in proportion to the weights; 0 when the book has none.
Move book_choice(Session* s, Game* game) {
    if (!s->book && !s->book_tried) {
        s->book_tried = true;
        s->book = book_open(s->book_file.c_str());
        if (!s->book) send_info_string("cannot open the book \"" + s->book_file + "\"; searching instead");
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
    if (total == 0) return NULL_MOVE;
    uint32_t r = random_next() % total;
    for (int i = 0; i < count; ++i) {
        if (r < weights[i]) return candidates[i];
        r -= weights[i];
    }
    return candidates[count - 1];
}

// Runs the driver on the engine's Game at the current position; the move it played, or 0.
Move run_search(Session* s, int max_depth) {
    Game* game = s->game;
    copy_line(game, s->line);
    const int ply = game->ply;
    game->poll = uci_poll;
    if (!start_search(game, max_depth)) {
        // The driver declares a draw by rule (or a line at its length limit) without moving. The other program
        // still needs a move, so the position is searched on its own.
        keep_only_current_position(game);
        if (!start_search(game, max_depth)) return NULL_MOVE;
        return game->move_history[0];
    }
    return game->move_history[ply];
}

void cmd_go(Session* s, const std::vector<std::string>& words) {
    GoArguments go;
    read_go_arguments(words, &go);
    Game* game = s->game;
    copy_line(game, s->line);
    const int us = side_colour(game);

    s->stop_requested = false;
    s->limits = Limits{};
    s->limits.infinite = go.infinite;
    s->limits.nodes = go.nodes > 0 ? uint32_t(go.nodes) : 0;
    if (go.depth > 0) s->limits.depth = go.depth < MAX_DEPTH ? go.depth : MAX_DEPTH;
    int limit_ms = INT_MAX;
    if (!go.infinite) {
        if (go.movetime >= 0) limit_ms = go.movetime;
        else if (go.time[us] >= 0) limit_ms = uci_move_time(go.time[us], go.increment[us], go.moves_to_go);
        else if (go.depth <= 0 && go.nodes <= 0) limit_ms = DEFAULT_MOVE_MS;
    }
    s->limits.use_clock = limit_ms != INT_MAX;
    set_time_limit(game, limit_ms);

    MoveList legal;
    Move best = NULL_MOVE;
    const int64_t start = now_us();
    if (game_legal_moves(game, &legal) == 0) {
        send(std::string("info depth 0 score ") + (game->board->in_check ? "mate 0" : "cp 0"));
    } else if (s->own_book && !go.infinite && (best = book_choice(s, game)) != NULL_MOVE) {
        send_info_string("book move " + uci_text(best));
    } else {
        s->last = Iteration{};
        iteration_hook = on_iteration;
        best = run_search(s, s->limits.depth);
        iteration_hook = nullptr;
        // The driver can only play a move of the root list; the test guards the reply all the same.
        bool listed = false;
        for (int i = 0; i < legal.count; ++i) listed = listed || legal.moves[i] == best;
        if (!listed) best = legal.moves[0];
        Iteration final_line = s->last;
        if (final_line.depth == 0 || final_line.pv.empty() || final_line.pv[0] != best) {
            // No completed iteration stands behind the move: show the move alone.
            final_line.pv.assign(1, best);
        }
        const int time_ms = int((now_us() - start) / 1000);
        if (final_line.depth == 0) {
            send("info depth 1 nodes " + std::to_string(move_count) + " time " + std::to_string(time_ms) + " pv " +
                 uci_text(best));
        } else {
            send_iteration_info(final_line, move_count, time_ms);
        }
    }
    if (go.infinite) wait_for_stop(s);
    send("bestmove " + (best ? uci_text(best) : std::string("0000")));
    s->stop_requested = false;
}

// ---- The command loop ----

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
        send("readyok");
    } else if (command == "ucinewgame") {
        new_game(s);
    } else if (command == "setoption") {
        cmd_setoption(s, words, line);
    } else if (command == "position") {
        cmd_position(s, words);
    } else if (command == "go") {
        cmd_go(s, words);
    } else if (command == "stop" || command == "debug") {
        // Nothing runs between searches, so a late "stop" has nothing to end; debug output is not offered.
    } else if (command == "quit") {
        s->quit_requested = true;
    } else {
        send_info_string("unknown command \"" + command + "\"");
    }
}

}  // namespace

int uci_move_time(int remaining_ms, int increment_ms, int moves_to_go) {
    const int64_t remaining = remaining_ms > 0 ? remaining_ms : 0;
    const int64_t increment = increment_ms > 0 ? increment_ms : 0;
    const int64_t moves = moves_to_go > 0 ? (moves_to_go < 50 ? moves_to_go : 50) : 30;
    int64_t t = remaining / moves + increment * 3 / 4;
    const int64_t safe = (remaining - SAFETY_MARGIN_MS) / 2;
    if (t > safe) t = safe;
    return t < 1 ? 1 : int(t);
}

unsigned uci_hash_slots(int megabytes) {
    if (megabytes < UCI_HASH_MIN_MB) megabytes = UCI_HASH_MIN_MB;
    if (megabytes > UCI_HASH_MAX_MB) megabytes = UCI_HASH_MAX_MB;
    const uint64_t slots = (uint64_t(megabytes) << 20) / sizeof(TTEntry);
    uint64_t p = 1;
    while (p * 2 <= slots) p *= 2;
    return unsigned(p);
}

int uci_session() {
    Session s;
    session = &s;
    random_seed(uint32_t(std::time(nullptr)));
    set_default_output(engine_text_to_stderr);
    s.game = game_alloc();
    if (s.game) s.game->tt_size = uci_hash_slots(UCI_HASH_DEFAULT_MB);
    s.line = line_alloc();
    s.spare = line_alloc();
    const bool ready = s.game && s.line && s.spare && new_game(&s);
    if (!ready) std::fputs("cannot allocate the engine's game\n", stderr);

    std::string line;
    while (ready && !s.quit_requested && next_line(&s, &line)) handle_line(&s, line);

    close_book(&s);
    game_free(s.game);
    line_free(s.line);
    line_free(s.spare);
    session = nullptr;
    return ready ? 0 : 1;
}
