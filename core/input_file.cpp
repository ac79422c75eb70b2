#include "core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* CANNOT_OPEN = "the file cannot be opened";
constexpr const char* CANNOT_READ = "the file cannot be read";
constexpr const char* NOT_REGULAR = "the file is not a regular file";

// Why a file of this kind is not read, or none.
const char* kind_problem(const struct stat& status, bool must_seek) {
    if (S_ISREG(status.st_mode)) return nullptr;
    if (S_ISFIFO(status.st_mode)) return must_seek ? NOT_REGULAR : nullptr;
    return S_ISDIR(status.st_mode) ? CANNOT_READ : NOT_REGULAR;
}

FILE* refuse(const char* problem, const char** reason, int fd = -1) {
    if (fd >= 0) ::close(fd);
    if (reason) *reason = problem;
    return nullptr;
}

}  // namespace

FILE* open_input_file(const char* path, bool must_seek, InputKind* kind, const char** reason) {
    struct stat status;
    if (!path || ::stat(path, &status) != 0) return refuse(CANNOT_OPEN, reason);
    // A device is refused before it is opened: opening one may already do something.
    if (const char* problem = kind_problem(status, must_seek)) return refuse(problem, reason);
    // Without O_NONBLOCK the opening of a pipe waits for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse(CANNOT_OPEN, reason);
    // The kind is asked again of what was opened: the path may name another file by now.
    if (::fstat(fd, &status) != 0) return refuse(CANNOT_READ, reason, fd);
    if (const char* problem = kind_problem(status, must_seek)) return refuse(problem, reason, fd);
    // Reading waits again, for what a pipe's writer has not written yet.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) return refuse(CANNOT_READ, reason, fd);
    FILE* file = ::fdopen(fd, "rb");
    if (!file) return refuse(CANNOT_READ, reason, fd);
    if (kind) *kind = S_ISFIFO(status.st_mode) ? InputKind::PIPE : InputKind::REGULAR;
    return file;
}
