#ifndef VELA_APP_ARCHIVE_FILES_H
#define VELA_APP_ARCHIVE_FILES_H

// The files of the archive of games, without a display: the folder they live in, the archive `games.pgn` that
// games are appended to, and each running program's current file `current-PID.pgn`, the game being played,
// rewritten whole after every change so that a run that ends abnormally leaves it behind.
//
// Several programs may share one folder. Each holds a lock (flock) on its own current file for as long as it
// lives, so a current file whose lock can be taken belongs to a program that is gone. The archive is only ever
// appended to, under its own lock, by one write of a whole game; a write that fails is cut off again, so that
// what was there before stays exactly as it was.

#include <string>
#include <vector>

constexpr const char* ARCHIVE_NAME = "games.pgn";
// The one current file of earlier versions, recovered as the others are.
constexpr const char* OLD_CURRENT_NAME = "current.pgn";

// $XDG_DATA_HOME/vela when that is an absolute path, else $HOME/.local/share/vela; "" when there is neither.
// A relative XDG_DATA_HOME is ignored, as the XDG rules say.
std::string archive_folder(const char* xdg_data_home, const char* home);
// Makes the folder and its parents as needed; false when it cannot be made.
bool make_folders(const std::string& folder);
// The whole file, or false when it cannot be read (a missing file reads as "" and true when `missing_ok`).
bool read_whole_file(const std::string& path, std::string* text, bool missing_ok);
// Writes the file whole through a temporary file in its folder; false when it cannot be written.
bool write_whole_file(const std::string& path, const std::string& text);
// Appends one game's PGN text to the archive, a blank line apart from the game before it. False when it cannot
// be written; the archive is then as it was.
bool append_game(const std::string& archive_path, const std::string& pgn);
// True when the archive's last game is this one: the same text, whitespace aside.
bool archive_ends_with(const std::string& archive_path, const std::string& pgn);

// A current file of this program, locked while it is open. Closing it (or the program's end) gives up the
// lock and leaves the file where it is.
class CurrentFile {
public:
    CurrentFile() = default;
    CurrentFile(CurrentFile&& other) noexcept;
    CurrentFile& operator=(CurrentFile&& other) noexcept;
    CurrentFile(const CurrentFile&) = delete;
    CurrentFile& operator=(const CurrentFile&) = delete;
    ~CurrentFile();

    // folder/current-PID.pgn; nothing is written yet.
    void name_in(const std::string& folder, long pid);
    const std::string& path() const { return path_; }
    bool exists() const { return fd_ >= 0; }
    // The whole text through a temporary file, which is locked before it takes the file's name, so that the
    // name always stands for a locked file. False when it cannot be written; the file is then as it was.
    bool write(const std::string& text);
    // Removes the file; nothing when there is none.
    void remove();
    // The file moves aside, still locked, to a name of its own (current-PID-N.pgn), and this one holds none;
    // a game that cannot be archived waits there for the next chance. False when it cannot be moved.
    bool set_aside(CurrentFile* aside);

private:
    void close_fd();
    std::string path_;
    int fd_ = -1;
};

// What the start-up found of programs that are gone.
struct RecoveredGames {
    int kept = 0;                    // games of runs that ended abnormally, appended to the archive
    int kept_aside = 0;              // games set aside for want of room (current-PID-N.pgn), appended now
    int known = 0;                   // games the archive ended with already (a run ended between the two steps)
    std::vector<std::string> stuck;  // current files that could not be archived and stay
};
// Every current file of the folder whose lock can be taken (current.pgn, current-*.pgn) goes to the end of the
// archive, in the order they were written, unless the archive ends with its game already, and is removed.
void recover_current(const std::string& folder, RecoveredGames* found);

#endif
