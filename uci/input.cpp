/*
 * Turns the bytes of a descriptor into protocol lines. read_input and add_input append to the end
 * of the buffer, and take_line cuts lines from its front until it returns false, which means more
 * bytes are needed. One read can bring several lines, so a caller has to empty take_line before it
 * blocks again.
 */
#include "uci/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr size_t READ_BYTES = 65536;

// Drops what was taken once it is at least half of the buffer: each byte is moved at most once on average.
void compact(Input* in) {
    if (in->start == in->pending.size()) {
        in->pending.clear();
    } else if (in->start < in->pending.size() / 2) {
        // Leaves the offsets alone too: with 10 of 100 bytes taken nothing moves, with 50 taken
        // the other 50 do.
        return;
    } else {
        in->pending.erase(0, in->start);
    }
    // Both callers set scanned to start first, so this cannot wrap below zero.
    in->scanned -= in->start;
    in->start = 0;
}

// Throws away the rest of a cut line as far as it has arrived; true once its line end was found.
bool skip_cut_rest(Input* in) {
    const size_t end = in->pending.find('\n', in->start);
    in->start = end == std::string::npos ? in->pending.size() : end + 1;
    in->scanned = in->start;
    in->discarding = end == std::string::npos;
    compact(in);
    return !in->discarding;
}

}  // namespace

bool read_input(Input* in, bool wait) {
    if (in->at_end) return false;
    if (!wait) {
        pollfd p{in->fd, POLLIN, 0};
        // A hang-up counts as readable, so that the read below meets the end of input and sets
        // at_end.
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return false;
    }
    const size_t old_size = in->pending.size();
    in->pending.resize(old_size + READ_BYTES);
    ssize_t n;
    do n = ::read(in->fd, in->pending.data() + old_size, READ_BYTES);
    while (n < 0 && errno == EINTR);
    in->pending.resize(old_size + size_t(n > 0 ? n : 0));
    if (n <= 0) {
        // A read error ends the input just as its real end does; at_end tells both from a poll
        // that found nothing.
        in->at_end = true;
        return false;
    }
    return true;
}

void add_input(Input* in, const char* bytes, size_t count) { in->pending.append(bytes, count); }

bool take_line(Input* in, std::string* line, bool* cut) {
    *cut = false;
    if (in->discarding && !skip_cut_rest(in)) return false;
    const size_t from = in->scanned > in->start ? in->scanned : in->start;
    const size_t end = in->pending.find('\n', from);
    const size_t waiting = in->pending.size() - in->start;
    // Tested before the length: a line of exactly the limit plus its line end exceeds the limit in
    // waiting bytes, yet is whole.
    if (end != std::string::npos && end - in->start <= UCI_LINE_LIMIT) {
        line->assign(in->pending, in->start, end - in->start);
        in->start = end + 1;
    } else if (waiting > UCI_LINE_LIMIT) {
        line->assign(in->pending, in->start, UCI_LINE_LIMIT);
        in->start += UCI_LINE_LIMIT;
        in->discarding = true;
        *cut = true;
    } else if (in->at_end && waiting > 0) {
        line->assign(in->pending, in->start, waiting);
        in->start = in->pending.size();
    } else {
        in->scanned = in->pending.size();
        return false;
    }
    in->scanned = in->start;
    // If the line end has not arrived yet, discarding stays set and the next call goes on
    // skipping.
    if (in->discarding) skip_cut_rest(in);
    compact(in);
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}
