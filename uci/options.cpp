#include "uci/options.h"

#include <cstdint>

#include "game/game.h"
#include "search/tt.h"
#include "uci/book_choice.h"
#include "uci/output.h"
#include "uci/session.h"
#include "uci/words.h"

namespace {

void set_hash(Session* s, int megabytes) {
    const unsigned slots = uci_hash_slots(megabytes);
    if (slots == s->game->tt_size && s->game->tt) return;
    TranspositionTable* table = tt_create(slots);
    if (!table) {
        send_info_string("cannot allocate " + std::to_string(megabytes) + " MB for the hash table; it keeps " +
                         std::to_string(s->options.hash_mb) + " MB");
        return;
    }
    tt_free(s->game->tt);
    s->game->tt = table;
    s->game->tt_size = slots;
    s->options.hash_mb = megabytes;
}

// The value is the rest of the line as written after the word "value", so a file name keeps its inner spaces.
std::string value_text(const std::string& line) {
    size_t at = line.find(" value");
    while (at != std::string::npos && at + 6 < line.size() && line[at + 6] != ' ' && line[at + 6] != '\t')
        at = line.find(" value", at + 1);
    std::string value = at == std::string::npos ? std::string() : line.substr(at + 6);
    const size_t start = value.find_first_not_of(" \t");
    value = start == std::string::npos ? std::string() : value.substr(start);
    const size_t end = value.find_last_not_of(" \t");
    if (end != std::string::npos) value.erase(end + 1);
    return value;
}

}  // namespace

void send_identity() {
    send("id name Vela");
    send("id author the Vela developers");
    send("option name Hash type spin default " + std::to_string(UCI_HASH_DEFAULT_MB) + " min " +
         std::to_string(UCI_HASH_MIN_MB) + " max " + std::to_string(UCI_HASH_MAX_MB));
    send("option name OwnBook type check default false");
    send("option name BookFile type string default bigbook.bin");
    send("uciok");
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
    const std::string value = i < words.size() ? value_text(line) : std::string();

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
        if (same_text_ignoring_case(value, "true")) s->options.own_book = true;
        else if (same_text_ignoring_case(value, "false")) s->options.own_book = false;
        else send_info_string("OwnBook needs true or false, not \"" + value + "\"");
    } else if (same_text_ignoring_case(name, "BookFile")) {
        if (value.empty()) {
            send_info_string("BookFile needs a file name");
            return;
        }
        close_book(s);
        s->options.book_file = value;
    } else {
        send_info_string("unknown option \"" + name + "\"");
    }
}

unsigned uci_hash_slots(int megabytes) {
    if (megabytes < UCI_HASH_MIN_MB) megabytes = UCI_HASH_MIN_MB;
    if (megabytes > UCI_HASH_MAX_MB) megabytes = UCI_HASH_MAX_MB;
    const uint64_t slots = (uint64_t(megabytes) << 20) / sizeof(TTEntry);
    uint64_t p = 1;
    while (p * 2 <= slots) p *= 2;
    return unsigned(p);
}
