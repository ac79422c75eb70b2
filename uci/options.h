#ifndef VELA_UCI_OPTIONS_H
#define VELA_UCI_OPTIONS_H

// The options the engine offers ("uci" lists them) and "setoption", which changes them.

#include <string>
#include <vector>

struct Session;

constexpr int UCI_HASH_DEFAULT_MB = 16;
constexpr int UCI_HASH_MIN_MB = 1;
constexpr int UCI_HASH_MAX_MB = 4096;

struct Options {
    int hash_mb = UCI_HASH_DEFAULT_MB;
    bool own_book = false;
    std::string book_file = "bigbook.bin";
};

// The identity lines, the option lines and "uciok".
void send_identity();
void cmd_setoption(Session* s, const std::vector<std::string>& words, const std::string& line);

// The largest power of two of 16-byte slots that fits in the megabytes.
unsigned uci_hash_slots(int megabytes);

#endif
