/*
 * Resolves a data file's name to a path by trying a ranked list of folders, built afresh on each
 * lookup, and returning the first match or an empty string.
 */
#include "core/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// Any kind of entry counts, a directory too, and it need not be readable.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Order is priority: beside the executable, its share folder, the system folders, then the working
// folder.
std::vector<std::string> data_folders() {
    std::vector<std::string> folders;
    const std::string exe = executable_folder();
    if (!exe.empty()) {
        folders.push_back(exe);
        folders.push_back(exe + "/../share/vela");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    size_t start = 0;
    // With "/a:/b" (size 5) start goes 0, 3, 6; the last entry ends at size, so start passes it
    // and the loop stops.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string dir = list.substr(start, end - start);
        // The base directory rules allow only absolute folders: a relative one would name the working folder.
        if (!dir.empty() && dir[0] == '/') folders.push_back(dir + "/vela");
        start = end + 1;
    }
    folders.push_back(".");
    return folders;
}

}  // namespace

std::string executable_folder() {
    char exe[4096];
    // readlink writes no terminating zero, so the string is built from n.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    const std::string path(exe, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string find_data_file(const std::string& name) {
    if (name.empty()) return {};
    if (name[0] == '/') return exists(name) ? name : std::string();
    for (const std::string& folder : data_folders()) {
        const std::string path = folder == "." ? name : folder + "/" + name;
        if (exists(path)) return path;
    }
    return {};
}
