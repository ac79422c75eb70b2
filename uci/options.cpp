#include "uci/options.h"

#include <cstdint>

#include "game/game.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/book_choice.h"
#include "uci/output.h"
#include "uci/session.h"
#include "uci/words.h"

namespace {

// A new table of the same size: the old one's entries are gone.
void replace_table(Session* s, unsigned slots, int megabytes) {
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

void set_hash(Session* s, int megabytes) {
    const unsigned slots = uci_hash_slots(megabytes);
    if (slots == s->game->tt_size && s->game->tt) return;
    replace_table(s, slots, megabytes);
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

void read_check(const char* name, const std::string& value, bool* to) {
    if (same_text_ignoring_case(value, "true")) *to = true;
    else if (same_text_ignoring_case(value, "false")) *to = false;
    else send_info_string(std::string(name) + " needs true or false, not \"" + value + "\"");
}

// A whole number, brought into its range with a note when outside it; false when there is none.
bool read_spin(const char* name, const std::string& value, int low, int high, int* to) {
    int v;
    if (!parse_int(value, &v)) {
        send_info_string(std::string(name) + " needs a whole number, not \"" + value + "\"");
        return false;
    }
    if (v < low || v > high) {
        const int clamped = v < low ? low : high;
        send_info_string(std::string(name) + " " + value + " is out of range; using " + std::to_string(clamped));
        v = clamped;
    }
    *to = v;
    return true;
}

}  // namespace

void send_identity() {
    send("id name Vela");
    send("id author the Vela developers");
    send("option name Hash type spin default " + std::to_string(UCI_HASH_DEFAULT_MB) + " min " +
         std::to_string(UCI_HASH_MIN_MB) + " max " + std::to_string(UCI_HASH_MAX_MB));
    send("option name Clear Hash type button");
    send("option name OwnBook type check default false");
    send("option name BookFile type string default bigbook.bin");
    send("option name Report type check default false");
    send("option name MultiPV type spin default 1 min 1 max " + std::to_string(UCI_MULTIPV_MAX));
    send("option name Ponder type check default false");
    send("option name Threads type spin default 1 min 1 max " + std::to_string(processor_count()));
    send("option name UCI_LimitStrength type check default false");
    send("option name UCI_Elo type spin default " + std::to_string(UCI_ELO_MAX) + " min " +
         std::to_string(UCI_ELO_MIN) + " max " + std::to_string(UCI_ELO_MAX));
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
    Options& o = s->options;

    if (same_text_ignoring_case(name, "Hash")) {
        int mb;
        if (read_spin("Hash", value, UCI_HASH_MIN_MB, UCI_HASH_MAX_MB, &mb)) set_hash(s, mb);
    } else if (same_text_ignoring_case(name, "Clear Hash")) {
        replace_table(s, s->game->tt_size, o.hash_mb);
    } else if (same_text_ignoring_case(name, "OwnBook")) {
        read_check("OwnBook", value, &o.own_book);
    } else if (same_text_ignoring_case(name, "BookFile")) {
        if (value.empty()) {
            send_info_string("BookFile needs a file name");
            return;
        }
        close_book(s);
        o.book_file = value;
    } else if (same_text_ignoring_case(name, "Report")) {
        read_check("Report", value, &o.report);
        apply_report(s);
    } else if (same_text_ignoring_case(name, "MultiPV")) {
        read_spin("MultiPV", value, 1, UCI_MULTIPV_MAX, &o.multipv);
    } else if (same_text_ignoring_case(name, "Threads")) {
        read_spin("Threads", value, 1, processor_count(), &o.threads);
    } else if (same_text_ignoring_case(name, "Ponder")) {
        read_check("Ponder", value, &o.ponder);
    } else if (same_text_ignoring_case(name, "UCI_LimitStrength")) {
        read_check("UCI_LimitStrength", value, &o.limit_strength);
    } else if (same_text_ignoring_case(name, "UCI_Elo")) {
        read_spin("UCI_Elo", value, UCI_ELO_MIN, UCI_ELO_MAX, &o.elo);
    } else {
        send_info_string("unknown option \"" + name + "\"");
    }
}

void apply_report(Session* s) { s->game->output = s->options.report ? engine_text_to_stderr : nullptr; }

unsigned uci_hash_slots(int megabytes) {
    if (megabytes < UCI_HASH_MIN_MB) megabytes = UCI_HASH_MIN_MB;
    if (megabytes > UCI_HASH_MAX_MB) megabytes = UCI_HASH_MAX_MB;
    const uint64_t slots = (uint64_t(megabytes) << 20) / sizeof(TTSlot);
    uint64_t p = 1;
    while (p * 2 <= slots) p *= 2;
    return unsigned(p);
}
