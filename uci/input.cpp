/*
 * Collects bytes from descriptor 0 in a pending buffer and cuts lines off its front, one per call.
 */
#include "uci/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

bool read_input(Input* in, bool wait) {
    if (in->at_end) return false;
    if (!wait) {
        pollfd p{0, POLLIN, 0};
        // A hang-up or an error also counts as ready, so that the read below meets it and sets
        // at_end.
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return false;
    }
    char buffer[4096];
    ssize_t n;
    do n = ::read(0, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        in->at_end = true;
        return false;
    }
    in->pending.append(buffer, size_t(n));
    return true;
}

bool take_line(Input* in, std::string* line) {
    const size_t end = in->pending.find('\n');
    if (end == std::string::npos) {
        // With at_end set, an unfinished rest is handed out once, then the buffer is empty.
        if (!in->at_end || in->pending.empty()) return false;
        *line = in->pending;
        in->pending.clear();
    } else {
        *line = in->pending.substr(0, end);
        in->pending.erase(0, end + 1);
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}
