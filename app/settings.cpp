/*
 * Turns a Settings record into key=value text and back, keeps that text in a file, and works out
 * defaults that depend on the login and the monitors. One table of keys drives both directions:
 * parse_settings looks up each line's key in it, and settings_text writes one line for each row.
 * Loading goes from the file's text through parse_settings into the record, and saving goes from
 * settings_text to the file. A refused value leaves its field alone, while a malformed line throws
 * away everything read.
 */
#include "app/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>

#include "app/archive_files.h"

namespace {

// Eleven characters are enough for "-2147483648". The whole text must be a number within low to
// high, and *out is written only then, so with a high of 64 the text "65" or "6x" leaves the
// caller's value as it was.
bool read_int(const std::string& text, int low, int high, int* out) {
    if (text.empty() || text.size() > 11) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *out = int(v);
    return true;
}

// A value that a settings line can hold: one line, no control characters.
std::string one_line(const std::string& value) {
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there, fail
    // the test against 32 and be dropped.
    std::string out;
    for (char c : value)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) out += c;
    return out;
}

// Each key once: how it is read and how it is written. A value out of range keeps the default.
struct Key {
    const char* name;
    // Must leave the field untouched when it refuses a value, since parse_settings gets no result
    // back from it.
    std::function<void(Settings&, const std::string&)> read;
    std::function<std::string(const Settings&)> write;
};

Key int_key(const char* name, int Settings::*field, int low, int high) {
    // The lambdas capture by value because they stay in the static table long after this call has
    // returned.
    return {name, [=](Settings& s, const std::string& v) { read_int(v, low, high, &(s.*field)); },
            [=](const Settings& s) { return std::to_string(s.*field); }};
}
Key bool_key(const char* name, bool Settings::*field) {
    return {name,
            [=](Settings& s, const std::string& v) {
                if (v == "1" || v == "true") s.*field = true;
                if (v == "0" || v == "false") s.*field = false;
            },
            [=](const Settings& s) { return std::string(s.*field ? "1" : "0"); }};
}
Key text_key(const char* name, std::string Settings::*field) {
    return {name, [=](Settings& s, const std::string& v) { s.*field = one_line(v); },
            [=](const Settings& s) { return one_line(s.*field); }};
}
// A place is "x,y", or empty when none is known.
Key place_key(const char* name, WindowPlace Settings::*field) {
    return {name,
            [=](Settings& s, const std::string& v) {
                // Both halves must be read before the field is set: "-5,40" gives a known place at
                // -5, 40, while "-5," or an empty value leaves the place as it was.
                const size_t comma = v.find(',');
                int x = 0, y = 0;
                if (comma != std::string::npos && read_int(v.substr(0, comma), -100000, 100000, &x) &&
                    read_int(v.substr(comma + 1), -100000, 100000, &y))
                    s.*field = WindowPlace{true, x, y};
            },
            [=](const Settings& s) {
                const WindowPlace& p = s.*field;
                return p.known ? std::to_string(p.x) + "," + std::to_string(p.y) : std::string();
            }};
}

const std::vector<Key>& keys() {
    // Built once, at the first call. The order here is the order of the lines in the file, and a
    // setting without a row is neither read nor written.
    static const std::vector<Key> table = {
        int_key("level", &Settings::level, 0, SETTINGS_MAX_LEVEL),
        int_key("time_control", &Settings::time_control, 0, SETTINGS_MAX_TIME_CONTROL),
        int_key("threads", &Settings::threads, 1, SETTINGS_MAX_THREADS),
        int_key("piece_set", &Settings::piece_set, 0, SETTINGS_MAX_PIECE_SET),
        bool_key("turned", &Settings::turned),
        bool_key("bar_hidden", &Settings::bar_hidden),
        int_key("board_size", &Settings::board_size, SETTINGS_MIN_BOARD, SETTINGS_MAX_BOARD),
        place_key("board_window", &Settings::board),
        place_key("record_window", &Settings::record),
        place_key("iterations_window", &Settings::iterations),
        place_key("inspector_window", &Settings::inspector),
        text_key("last_folder", &Settings::last_folder),
        text_key("book_file", &Settings::book_file),
        text_key("player_name", &Settings::player_name),
    };
    return table;
}

std::string trimmed(const std::string& s) {
    // The carriage return counts as blank, so lines ending in CR LF read like the others.
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

}  // namespace

std::string settings_path(const char* xdg_config_home, const char* home) {
    if (xdg_config_home && xdg_config_home[0] == '/') return std::string(xdg_config_home) + "/vela/settings.ini";
    if (home && *home) return std::string(home) + "/.config/vela/settings.ini";
    return "";
}

bool parse_settings(const std::string& text, Settings* settings, std::string* reason) {
    // Values gather in a fresh record, so *settings never holds half of a file that fails further
    // down.
    Settings read;
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        // Comments and blank lines count too, so the number in the reason matches the line in an
        // editor.
        ++number;
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
        // The first '=' splits the line, so a value may contain more of them. A line starting with
        // '=' has no key and is refused.
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            *settings = Settings{};
            if (reason) *reason = "line " + std::to_string(number) + " is not key=value";
            return false;
        }
        const std::string key = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
        // An unknown key matches no row and is gone after the next save. When a key is repeated,
        // the last value accepted wins.
        for (const Key& k : keys())
            if (key == k.name) k.read(read, value);
    }
    *settings = read;
    return true;
}

std::string settings_text(const Settings& settings) {
    std::string text = "# Vela's settings, written by the program whenever one changes.\n[vela]\n";
    for (const Key& k : keys()) text += std::string(k.name) + "=" + k.write(settings) + "\n";
    return text;
}

bool load_settings(const std::string& path, Settings* settings, std::string* reason) {
    std::string text;
    if (!read_whole_file(path, &text, true)) {
        *settings = Settings{};
        if (reason) *reason = "cannot read " + path;
        return false;
    }
    std::string why;
    // parse_settings has already put the defaults in *settings when it fails; only the path is
    // added to the reason here.
    if (!parse_settings(text, settings, &why)) {
        if (reason) *reason = path + ": " + why;
        return false;
    }
    return true;
}

bool save_settings(const std::string& path, const Settings& settings) {
    const size_t slash = path.rfind('/');
    // settings_path returns "" when no folder is known, and saving then ends here.
    if (path.empty() || slash == std::string::npos) return false;
    if (!make_folders(path.substr(0, slash))) return false;
    return write_whole_file(path, settings_text(settings));
}

std::string default_player_name() {
    if (const passwd* pw = getpwuid(getuid())) {
        if (pw->pw_gecos) {
            std::string full = pw->pw_gecos;
            // Without a comma, find gives npos and substr keeps the whole text. A first field that
            // is blank falls through to the login name.
            full = trimmed(full.substr(0, full.find(',')));
            if (!full.empty()) return one_line(full);
        }
        if (pw->pw_name && *pw->pw_name) return one_line(pw->pw_name);
    }
    return "Player";
}

bool window_place_usable(const WindowPlace& place, int width, const std::vector<MonitorArea>& monitors) {
    if (!place.known) return false;
    // The title bar's middle third, 20 pixels down: enough for the player to take the window and move it.
    const int grip_x1 = place.x + width / 3, grip_x2 = place.x + 2 * width / 3, y = place.y + 20;
    // One monitor must hold the whole grip. For a width of 300 and a monitor starting at 0, x =
    // -100 puts the grip at 0 to 100 and passes, while x = -101 fails. A grip lying across two
    // monitors fits neither.
    for (const MonitorArea& m : monitors)
        if (grip_x1 >= m.x1 && grip_x2 <= m.x2 && place.y >= m.y1 && y < m.y2) return true;
    return false;
}
