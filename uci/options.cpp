#include "uci/options.h"

#include <cstdint>

#include "game/game.h"
#include "search/search_call.h"
#include "search/strong/strong_search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/book_choice.h"
#include "uci/output.h"
#include "uci/session.h"
#include "uci/words.h"

#ifndef VELA_VERSION
#error "VELA_VERSION is the project's version, defined by the build (CMakeLists.txt)"
#endif

static_assert(sizeof UCI_STYLE_NAMES / sizeof UCI_STYLE_NAMES[0] == UCI_STYLE_COUNT);
static_assert(int(SearchStyle::CLASSIC) == 0 && int(SearchStyle::STRONG) == 1, "UCI_STYLE_NAMES' order");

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
    s->strong.reset();  // the next Strong search makes its engine anew, of this size
}

// The value is the rest of the line as written after the word "value", so a file name keeps its inner spaces.
std::string value_text(const std::string& line) {
    // The word must be followed by a blank or the line's end, so " values" is passed over.
    // "setoption name BookFile value my book.bin" gives "my book.bin".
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

bool read_check(const char* name, const std::string& value, bool* to) {
    const bool yes = same_text_ignoring_case(value, "true");
    if (!yes && !same_text_ignoring_case(value, "false")) {
        send_info_string(std::string(name) + " needs true or false, not \"" + value + "\"");
        return false;
    }
    *to = yes;
    return true;
}

// One of the choices, by its name in any case; false (with the choices said) when it is none of them.
bool read_combo(const char* name, const std::string& value, const char* const* choices, int count, int* to) {
    std::string listed;
    for (int k = 0; k < count; ++k) {
        if (same_text_ignoring_case(value, choices[k])) {
            *to = k;
            return true;
        }
        listed += std::string(k == 0 ? "" : k + 1 == count ? " or " : ", ") + choices[k];
    }
    send_info_string(std::string(name) + " needs " + listed + ", not \"" + value + "\"");
    return false;
}

// A whole number, brought into its range with a note when outside it; false when there is none.
bool read_spin(const char* name, const std::string& value, int low, int high, int* to) {
    int v;
    if (!parse_int(value, &v)) {
        send_info_string(std::string(name) + " needs a whole number, not \"" + value + "\"");
        return false;
    }
    if (v < low || v > high) {
        // A number out of range still counts as success: Hash 9000 becomes 4096 and the caller
        // goes on with that. When parse_int fails, the result is false and *to is untouched, so
        // callers must not read it unless it was set before.
        const int clamped = v < low ? low : high;
        send_info_string(std::string(name) + " " + value + " is out of range; using " + std::to_string(clamped));
        v = clamped;
    }
    *to = v;
    return true;
}

// ---- What a change does: called after the option's field took its new value ----

// The table is made again at the new size; the option keeps its old value when the size is the same or the
// memory cannot be had.
void hash_changed(Session* s, const Options& before) {
    const int megabytes = s->options.hash_mb;
    s->options.hash_mb = before.hash_mb;
    const unsigned slots = uci_hash_slots(megabytes);
    if (slots == s->game->tt_size && s->game->tt) return;
    replace_table(s, slots, megabytes);
}
void clear_hash(Session* s, const Options&) { replace_table(s, s->game->tt_size, s->options.hash_mb); }
void book_changed(Session* s, const Options&) { close_book(s); }
void report_changed(Session* s, const Options&) { apply_report(s); }
void chess960_changed(Session* s, const Options&) { set_chess960_text(s->options.chess960); }

enum class OptionType { SPIN, BUTTON, CHECK, STRING, COMBO };

// One option. A spin's range ends at `high`, or at what `highest` says when that is set; a string takes any
// value but none, which is refused with "NAME needs <empty_refusal>"; a combo's field holds the index of its
// choice among `choices`, and number_default is the index of the default.
struct OptionRow {
    const char* name;
    OptionType type;
    int Options::*number = nullptr;
    bool Options::*flag = nullptr;
    std::string Options::*text = nullptr;
    int number_default = 0;
    int low = 0, high = 0;
    int (*highest)() = nullptr;
    bool flag_default = false;
    const char* text_default = "";
    const char* empty_refusal = "";
    const char* const* choices = nullptr;
    int choice_count = 0;
    void (*changed)(Session*, const Options& before) = nullptr;
};

// In the order "uci" lists them.
// clang-format off: one row per line, as the table is read
const OptionRow OPTION_TABLE[] = {
    {.name = "Hash",
     .type = OptionType::SPIN,
     .number = &Options::hash_mb,
     .number_default = UCI_HASH_DEFAULT_MB,
     .low = UCI_HASH_MIN_MB,
     .high = UCI_HASH_MAX_MB,
     .changed = hash_changed},
    {.name = "Clear Hash", .type = OptionType::BUTTON, .changed = clear_hash},
    {.name = "OwnBook", .type = OptionType::CHECK, .flag = &Options::own_book},
    {.name = "BookFile",
     .type = OptionType::STRING,
     .text = &Options::book_file,
     .text_default = "bigbook.bin",
     .empty_refusal = "a file name",
     .changed = book_changed},
    {.name = "Report", .type = OptionType::CHECK, .flag = &Options::report, .changed = report_changed},
    {.name = "MultiPV",
     .type = OptionType::SPIN,
     .number = &Options::multipv,
     .number_default = 1,
     .low = 1,
     .high = UCI_MULTIPV_MAX},
    {.name = "Ponder", .type = OptionType::CHECK, .flag = &Options::ponder},
    {.name = "Threads",
     .type = OptionType::SPIN,
     .number = &Options::threads,
     .number_default = 1,
     .low = 1,
     .highest = processor_count},
    {.name = "UCI_LimitStrength", .type = OptionType::CHECK, .flag = &Options::limit_strength},
    {.name = "UCI_Elo",
     .type = OptionType::SPIN,
     .number = &Options::elo,
     .number_default = UCI_ELO_MAX,
     .low = UCI_ELO_MIN,
     .high = UCI_ELO_MAX},
    {.name = "UCI_Chess960", .type = OptionType::CHECK, .flag = &Options::chess960, .changed = chess960_changed},
    {.name = "Move Overhead",
     .type = OptionType::SPIN,
     .number = &Options::move_overhead_ms,
     .number_default = UCI_OVERHEAD_DEFAULT_MS,
     .low = 0,
     .high = UCI_OVERHEAD_MAX_MS},
    // UCI is not the windows' protocol: other programs get the stronger search unless they choose Classic.
    {.name = "Style",
     .type = OptionType::COMBO,
     .number = &Options::style,
     .number_default = int(SearchStyle::STRONG),
     .choices = UCI_STYLE_NAMES,
     .choice_count = UCI_STYLE_COUNT},
};
// clang-format on

int highest(const OptionRow& row) { return row.highest ? row.highest() : row.high; }

std::string option_line(const OptionRow& row) {
    std::string line = std::string("option name ") + row.name + " type ";
    switch (row.type) {
        case OptionType::SPIN:
            return line + "spin default " + std::to_string(row.number_default) + " min " + std::to_string(row.low) +
                   " max " + std::to_string(highest(row));
        case OptionType::BUTTON: return line + "button";
        case OptionType::CHECK: return line + "check default " + (row.flag_default ? "true" : "false");
        case OptionType::STRING: return line + "string default " + row.text_default;
        case OptionType::COMBO:
            line += std::string("combo default ") + row.choices[row.number_default];
            for (int k = 0; k < row.choice_count; ++k) line += std::string(" var ") + row.choices[k];
            return line;
    }
    return line;
}

// Reads the value into the row's field; false (with the reason said) when it is not one the option takes.
bool take_value(const OptionRow& row, const std::string& value, Options* o) {
    switch (row.type) {
        case OptionType::SPIN: return read_spin(row.name, value, row.low, highest(row), &(o->*row.number));
        case OptionType::BUTTON: return true;
        case OptionType::CHECK: return read_check(row.name, value, &(o->*row.flag));
        case OptionType::STRING:
            if (value.empty()) {
                send_info_string(std::string(row.name) + " needs " + row.empty_refusal);
                return false;
            }
            o->*row.text = value;
            return true;
        case OptionType::COMBO: return read_combo(row.name, value, row.choices, row.choice_count, &(o->*row.number));
    }
    return false;
}

}  // namespace

Options::Options() {
    for (const OptionRow& row : OPTION_TABLE) {
        if (row.number) this->*row.number = row.number_default;
        if (row.flag) this->*row.flag = row.flag_default;
        if (row.text) this->*row.text = row.text_default;
    }
}

void send_identity() {
    send("id name Vela " VELA_VERSION);
    send("id author the Vela developers");
    for (const OptionRow& row : OPTION_TABLE) send(option_line(row));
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
    for (const OptionRow& row : OPTION_TABLE) {
        if (!same_text_ignoring_case(name, row.name)) continue;
        const Options before = s->options;
        if (take_value(row, value, &s->options) && row.changed) row.changed(s, before);
        return;
    }
    send_info_string("unknown option \"" + name + "\"");
}

// Runs when the option is set and again in new_game, so that a Game set up anew still follows it.
void apply_report(Session* s) { s->game->output = s->options.report ? engine_text_to_stderr : nullptr; }

unsigned uci_hash_slots(int megabytes) {
    if (megabytes < UCI_HASH_MIN_MB) megabytes = UCI_HASH_MIN_MB;
    if (megabytes > UCI_HASH_MAX_MB) megabytes = UCI_HASH_MAX_MB;
    // The shift needs 64 bits, since 4096 MB is 2^32 bytes. With 16-byte slots that is 2^28 slots,
    // which fits the unsigned result; 100 MB holds 6553600 slots and is rounded down to 4194304.
    const uint64_t slots = (uint64_t(megabytes) << 20) / sizeof(TTSlot);
    uint64_t p = 1;
    while (p * 2 <= slots) p *= 2;
    return unsigned(p);
}
