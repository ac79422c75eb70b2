#ifndef VELA_UCI_OPTIONS_H
#define VELA_UCI_OPTIONS_H

// The options the engine offers ("uci" lists them) and "setoption", which changes them.

#include <string>
#include <vector>

struct Session;

constexpr int UCI_HASH_DEFAULT_MB = 16;
constexpr int UCI_HASH_MIN_MB = 1;
constexpr int UCI_HASH_MAX_MB = 4096;
constexpr int UCI_MULTIPV_MAX = 16;
constexpr int UCI_ELO_MIN = 1000;
constexpr int UCI_ELO_MAX = 2200;

struct Options {
    int hash_mb = UCI_HASH_DEFAULT_MB;
    bool own_book = false;
    std::string book_file = "bigbook.bin";
    bool report = false;  // the search's report text on standard error
    int multipv = 1;
    bool ponder = false;
    bool limit_strength = false;
    int elo = UCI_ELO_MAX;
    int threads = 1;  // search threads, 1 to the processor count
};

// The identity lines, the option lines and "uciok".
void send_identity();
void cmd_setoption(Session* s, const std::vector<std::string>& words, const std::string& line);
// Installs the output the Report option asks for in the engine's Game.
void apply_report(Session* s);

// The largest power of two of 16-byte slots that fits in the megabytes.
unsigned uci_hash_slots(int megabytes);

#endif
