#ifndef VELA_UCI_OPTIONS_H
#define VELA_UCI_OPTIONS_H

// The options the engine offers ("uci" lists them) and "setoption", which changes them. Both come from one
// table: each option's name, type, default and range, the field of Options it sets and what a change does.

#include <string>
#include <vector>

struct Session;

constexpr int UCI_HASH_DEFAULT_MB = 16;
constexpr int UCI_HASH_MIN_MB = 1;
constexpr int UCI_HASH_MAX_MB = 4096;
constexpr int UCI_MULTIPV_MAX = 16;
constexpr int UCI_ELO_MIN = 1000;
constexpr int UCI_ELO_MAX = 2200;
constexpr int UCI_OVERHEAD_DEFAULT_MS = 10;
constexpr int UCI_OVERHEAD_MAX_MS = 5000;

// The Style option's values, in the order of SearchStyle (search/search_call.h): its field holds the index.
constexpr const char* UCI_STYLE_NAMES[] = {"Classic", "Strong"};
constexpr int UCI_STYLE_COUNT = 2;

// The value of each option, as its row of the option table (options.cpp) gives it when the session starts.
struct Options {
    Options();
    int hash_mb;
    bool own_book;
    std::string book_file;
    bool report;  // the search's report text on standard error
    int multipv;
    bool ponder;
    bool limit_strength;
    int elo;
    int threads;           // search threads, 1 to the processor count
    bool chess960;         // castling written and read as the king taking its rook
    int move_overhead_ms;  // taken off every planned time: what a move costs beyond the search
    int style;             // the search: an index of UCI_STYLE_NAMES
};

// The identity lines, the option lines and "uciok".
void send_identity();
void cmd_setoption(Session* s, const std::vector<std::string>& words, const std::string& line);
// Installs the output the Report option asks for in the engine's Game.
void apply_report(Session* s);

// The largest power of two of 16-byte slots that fits in the megabytes.
unsigned uci_hash_slots(int megabytes);

#endif
