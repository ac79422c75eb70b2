#ifndef VELA_APP_SETTINGS_H
#define VELA_APP_SETTINGS_H

// The window program's settings, kept between runs in $XDG_CONFIG_HOME/vela/settings.ini (else
// ~/.config/vela/settings.ini) and written whole whenever one changes. Without a display: the window program
// applies them at start-up and saves them.
//
// The file is lines of `key=value` under a `[vela]` header; blank lines and lines starting with # or ; are
// comments. A key it does not know is passed over (a newer version's), and a value out of its range keeps the
// default for that key; a line that is no `key=value` or a file that cannot be read makes the whole file
// unreadable: the defaults hold and the caller says so once.

#include <string>
#include <vector>

struct WindowPlace {
    bool known = false;  // no place was saved: the windows go where they go at the first start
    int x = 0, y = 0;
};

struct Settings {
    int level = 0;         // index into the levels L steps through (engine_levels.h; 0: full strength)
    int time_control = 0;  // index into the times T steps through (0: 5 s a move)
    int threads = 1;       // search threads of the engine's moves
    int piece_set = 0;
    bool turned = false;      // Black at the bottom
    bool bar_hidden = false;  // the evaluation bar not shown
    int board_size = 432;     // pixels of the board square
    WindowPlace board, record, iterations, inspector;
    std::string last_folder;  // where the file dialogs open; empty: the home folder
    std::string book_file;    // the opening book; empty: the one the program ships
    std::string player_name;  // empty: default_player_name()
};

// Bounds the readers keep values in; the window program may narrow them further (the levels it has).
constexpr int SETTINGS_MAX_LEVEL = 64, SETTINGS_MAX_TIME_CONTROL = 64, SETTINGS_MAX_THREADS = 1024;
constexpr int SETTINGS_MIN_BOARD = 96, SETTINGS_MAX_BOARD = 4096, SETTINGS_MAX_PIECE_SET = 16;

// $XDG_CONFIG_HOME/vela/settings.ini when that is an absolute folder, else $HOME/.config/vela/settings.ini;
// "" when neither is known.
std::string settings_path(const char* xdg_config_home, const char* home);

// Reads settings from text: false (with the reason, e.g. "line 3 is not key=value") when the text cannot be
// read as settings, and then *settings holds the defaults.
bool parse_settings(const std::string& text, Settings* settings, std::string* reason);
// The text of a settings file; parse_settings reads it back to the same record.
std::string settings_text(const Settings& settings);

// The file: a missing file gives the defaults and true; an unreadable one the defaults, false and a reason.
bool load_settings(const std::string& path, Settings* settings, std::string* reason);
// Writes the file whole (a temporary file renamed), making its folder; false when it cannot be written.
bool save_settings(const std::string& path, const Settings& settings);

// The player's name for the game tags: the full name of the login (the first field of its comment), else the
// login name, else "Player".
std::string default_player_name();

// Whether a window of that size at that place shows at least a grip of its top on one of the monitors, so that
// a place saved on a monitor that is gone is not used.
struct MonitorArea {
    int x1, y1, x2, y2;  // x2, y2 exclusive
};
bool window_place_usable(const WindowPlace& place, int width, const std::vector<MonitorArea>& monitors);

#endif
