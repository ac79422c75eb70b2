#include "app/archive_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// The text with every run of white space as one space and none at either end: games compared this way are
// the same whatever line breaks a writer chose.
std::string squeezed(const std::string& text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The last `count` bytes of an open file of `size` bytes (fewer when it is shorter).
bool read_tail(int fd, off_t size, size_t count, std::string* tail) {
    const off_t start = size > off_t(count) ? size - off_t(count) : 0;
    tail->assign(size_t(size - start), '\0');
    size_t done = 0;
    while (done < tail->size()) {
        const ssize_t n = pread(fd, tail->data() + done, tail->size() - done, start + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The archive's last game is `pgn` when its squeezed tail ends with the squeezed game, and that begins where a
// game begins: at its first tag, after the archive's start or the movetext of the game before (not after
// another tag). The tail read is longer than the game, so that what stands before it is seen.
bool ends_with_game(int fd, off_t size, const std::string& pgn) {
    const std::string game = squeezed(pgn);
    if (game.empty() || game[0] != '[') return false;
    std::string tail;
    if (!read_tail(fd, size, 2 * pgn.size() + 64, &tail)) return false;
    const std::string seen = squeezed(tail);
    if (seen.size() < game.size() || seen.compare(seen.size() - game.size(), game.size(), game) != 0) return false;
    if (seen.size() == game.size()) return off_t(tail.size()) == size;
    const size_t before = seen.size() - game.size();
    return before >= 2 && seen[before - 1] == ' ' && seen[before - 2] != ']';
}

// Opens the archive for appending and takes its lock: every program that writes it waits here for the others.
int open_locked_archive(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        close(fd);
        return -1;
    }
    return fd;
}

// Appends under the lock unless `skip_known` and the archive ends with the game; *known tells which.
bool locked_append(const std::string& path, const std::string& pgn, bool skip_known, bool* known) {
    *known = false;
    const int fd = open_locked_archive(path, O_RDWR | O_APPEND | O_CREAT);
    if (fd < 0) return false;
    struct stat st;
    std::string tail;
    bool ok = fstat(fd, &st) == 0 && read_tail(fd, st.st_size, 2, &tail);
    if (ok && skip_known && ends_with_game(fd, st.st_size, pgn)) {
        *known = true;
        close(fd);
        return true;
    }
    if (ok) {
        // A blank line after what is there, whatever it ends with; the appended text ends its last line.
        std::string text;
        if (!tail.empty() && tail.back() != '\n')
            text = "\n\n";
        else if (!tail.empty() && (tail.size() < 2 || tail[0] != '\n'))
            text = "\n";
        text += pgn;
        if (text.empty() || text.back() != '\n') text += '\n';
        ok = write_all(fd, text) && fsync(fd) == 0;
        // A write cut short (a full disk) is taken away again, so that the next game starts on a clean line.
        if (!ok && ftruncate(fd, st.st_size) == 0) fsync(fd);
    }
    close(fd);  // gives up the lock
    return ok;
}

// current-PID-N.pgn: a game set aside by CurrentFile::set_aside.
bool is_set_aside_name(const std::string& name) {
    const size_t dash = name.rfind('-');
    return dash != std::string::npos && dash > 8 && name.compare(0, 8, "current-") == 0 && name.find('-', 8) == dash;
}

bool is_current_name(const std::string& name) {
    if (name == OLD_CURRENT_NAME) return true;
    const std::string start = "current-", end = ".pgn";
    return name.size() > start.size() + end.size() && name.compare(0, start.size(), start) == 0 &&
           name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// The lock of a current file whose program is gone, on the file the name stands for now (an owner that wrote
// it again meanwhile has put a new, locked file under the name); -1 when its program lives or it is gone.
int lock_if_abandoned(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat held, named;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &held) != 0 || stat(path.c_str(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string archive_folder(const char* xdg_data_home, const char* home) {
    if (xdg_data_home && xdg_data_home[0] == '/') return std::string(xdg_data_home) + "/vela";
    if (home && *home) return std::string(home) + "/.local/share/vela";
    return "";
}

bool make_folders(const std::string& folder) {
    if (folder.empty()) return false;
    // Makes each prefix that ends at a slash or at the end, parents first: "/a/b" gives "/a", then
    // "/a/b". Starting at 1 skips the empty prefix before a leading slash.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // EEXIST is also what mkdir reports for a plain file, so the result must prove to be a
    // writable directory.
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(folder.c_str(), W_OK) == 0;
}

bool read_whole_file(const std::string& path, std::string* text, bool missing_ok) {
    text->clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return missing_ok && errno == ENOENT;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool write_whole_file(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Flushing comes first because fsync only reaches data that has left the stdio buffer. With
    // `ok` on the right, each step runs even after a failure, so the file is closed in any case.
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

bool append_game(const std::string& archive_path, const std::string& pgn) {
    bool known = false;
    return locked_append(archive_path, pgn, false, &known);
}

bool archive_ends_with(const std::string& archive_path, const std::string& pgn) {
    const int fd = open_locked_archive(archive_path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    const bool known = fstat(fd, &st) == 0 && ends_with_game(fd, st.st_size, pgn);
    close(fd);
    return known;
}

// ---- CurrentFile ----

CurrentFile::CurrentFile(CurrentFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

CurrentFile& CurrentFile::operator=(CurrentFile&& other) noexcept {
    if (this != &other) {
        close_fd();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

CurrentFile::~CurrentFile() { close_fd(); }

void CurrentFile::close_fd() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void CurrentFile::name_in(const std::string& folder, long pid) {
    close_fd();
    path_ = folder + "/current-" + std::to_string(pid) + ".pgn";
}

bool CurrentFile::write(const std::string& text) {
    if (path_.empty()) return false;
    const std::string temporary = path_ + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = write_all(fd, text) && fsync(fd) == 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                    rename(temporary.c_str(), path_.c_str()) == 0;
    if (!ok) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    close_fd();  // the old file, no longer under the name
    fd_ = fd;
    return true;
}

void CurrentFile::remove() {
    if (fd_ < 0) return;
    unlink(path_.c_str());
    close_fd();
}

bool CurrentFile::set_aside(CurrentFile* aside) {
    if (fd_ < 0) return false;
    const std::string stem = path_.substr(0, path_.size() - 4);  // without ".pgn"
    for (int n = 1; n < 1000; ++n) {
        const std::string name = stem + "-" + std::to_string(n) + ".pgn";
        struct stat st;
        if (lstat(name.c_str(), &st) == 0) continue;
        if (rename(path_.c_str(), name.c_str()) != 0) return false;
        *aside = CurrentFile{};
        aside->path_ = name;
        aside->fd_ = std::exchange(fd_, -1);
        return true;
    }
    return false;
}

// ---- Recovery ----

void recover_current(const std::string& folder, RecoveredGames* found) {
    *found = RecoveredGames{};
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    struct Left {
        int64_t written;
        std::string path;
    };
    std::vector<Left> left;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st;
        const std::string path = folder + "/" + name;
        if (is_current_name(name) && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            left.push_back(Left{int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, path});
    }
    closedir(dir);
    std::sort(left.begin(), left.end(), [](const Left& a, const Left& b) {
        return a.written != b.written ? a.written < b.written : a.path < b.path;
    });
    const std::string archive = folder + "/" + ARCHIVE_NAME;
    for (const Left& file : left) {
        const int fd = lock_if_abandoned(file.path);
        if (fd < 0) continue;
        std::string text;
        bool known = false;
        bool kept = read_whole_file(file.path, &text, false);
        if (kept && squeezed(text).empty())
            known = true;
        else if (kept)
            kept = locked_append(archive, text, true, &known);
        if (kept) {
            // Removed while still locked: no other start-up can take it meanwhile.
            unlink(file.path.c_str());
            const bool aside = is_set_aside_name(file.path.substr(folder.size() + 1));
            if (!squeezed(text).empty()) (known ? found->known : aside ? found->kept_aside : found->kept) += 1;
        } else {
            found->stuck.push_back(file.path);
        }
        close(fd);
    }
}

std::vector<size_t> pgn_game_offsets(const std::string& text) {
    std::vector<size_t> starts;
    bool in_comment = false;  // inside { }, which may hold a line that starts with "["
    bool after_tags = false;  // the last line that was not blank held a tag
    bool in_game = false;     // move text of the last game was seen
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        size_t first = at;
        while (first < end && (text[first] == ' ' || text[first] == '\t' || text[first] == '\r')) ++first;
        const bool blank = first == end;
        if (!in_comment && !blank && text[first] == '[') {
            if (!after_tags) starts.push_back(at);
            after_tags = true;
            in_game = false;
        } else if (!blank && !(text[first] == '%' && first == at)) {
            if (!after_tags && !in_game && !in_comment) starts.push_back(at);
            after_tags = false;
            in_game = true;
            for (size_t i = first; i < end; ++i) {
                if (in_comment) {
                    if (text[i] == '}') in_comment = false;
                } else if (text[i] == '{') {
                    in_comment = true;
                } else if (text[i] == ';') {
                    break;  // the rest of the line is a comment
                }
            }
        }
        at = end + 1;
    }
    return starts;
}

std::string pgn_appended(const std::string& text, const std::string& game) {
    std::string out = text;
    if (!out.empty()) {
        if (out.back() != '\n') out += '\n';
        if (out.size() < 2 || out[out.size() - 2] != '\n') out += '\n';
    }
    return out + game;
}

std::string pgn_replaced(const std::string& text, const std::vector<size_t>& offsets, size_t index,
                         const std::string& game) {
    if (index >= offsets.size()) return pgn_appended(text, game);
    std::string out = text.substr(0, offsets[index]);
    out += game;
    if (index + 1 < offsets.size()) {
        if (out.back() != '\n') out += '\n';
        out += '\n';
        out += text.substr(offsets[index + 1]);
    }
    return out;
}
