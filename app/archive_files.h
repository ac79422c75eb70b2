#ifndef VELA_APP_ARCHIVE_FILES_H
#define VELA_APP_ARCHIVE_FILES_H

// The files of the archive of games, without a display: the folder they live in, the archive `games.pgn` that
// games are appended to, and `current.pgn`, the game being played, rewritten after every change so that a run
// that ends abnormally leaves it behind. Every file is written whole (a temporary file renamed).

#include <string>

constexpr const char* ARCHIVE_NAME = "games.pgn";
constexpr const char* CURRENT_NAME = "current.pgn";

// $XDG_DATA_HOME/vela when that is set and not empty, else $HOME/.local/share/vela; "" when neither is set.
std::string archive_folder(const char* xdg_data_home, const char* home);
// Makes the folder and its parents as needed; false when it cannot be made.
bool make_folders(const std::string& folder);
// The whole file, or false when it cannot be read (a missing file reads as "" and true when `missing_ok`).
bool read_whole_file(const std::string& path, std::string* text, bool missing_ok);
// Writes the file whole through a temporary file in its folder; false when it cannot be written.
bool write_whole_file(const std::string& path, const std::string& text);
// Appends one game's PGN text to the archive, a blank line apart from the game before it.
bool append_game(const std::string& archive_path, const std::string& pgn);
// A current.pgn left behind goes to the end of the archive and is removed. True when there was none or it
// was kept; *recovered tells whether there was one.
bool recover_current(const std::string& folder, bool* recovered);

#endif
