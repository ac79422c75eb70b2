/*
 * Finds and makes the archive folder, and reads and rewrites whole text files in it. An append
 * goes through read_whole_file and then write_whole_file, so adding one game rewrites the entire
 * archive. Failures come back as false, and append_game stops before writing when its read fails.
 */
#include "app/archive_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

std::string archive_folder(const char* xdg_data_home, const char* home) {
    if (xdg_data_home && *xdg_data_home) return std::string(xdg_data_home) + "/vela";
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
    std::string text;
    if (!read_whole_file(archive_path, &text, true)) return false;
    if (!text.empty()) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        text += "\n\n";
    }
    text += pgn;
    if (text.empty() || text.back() != '\n') text += '\n';
    return write_whole_file(archive_path, text);
}

bool recover_current(const std::string& folder, bool* recovered) {
    *recovered = false;
    const std::string current = folder + "/" + CURRENT_NAME;
    std::string text;
    if (!read_whole_file(current, &text, true)) return false;
    if (text.empty()) {
        std::remove(current.c_str());
        return true;
    }
    // The archive must hold the game before current.pgn is removed; in the other order, a failure
    // between the two would lose it.
    if (!append_game(folder + "/" + ARCHIVE_NAME, text)) return false;
    *recovered = true;
    return std::remove(current.c_str()) == 0;
}
