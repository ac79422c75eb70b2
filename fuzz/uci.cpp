// Any text as the standard input of a UCI session. Two things are bounded so that one run stays short: every
// "go" is capped at depth 2, and a Hash option above 64 MB is asked for as 8 MB.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "uci/session.h"

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string bounded(const std::string& input) {
    std::string out;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        const std::string low = lower(line);
        const size_t first = low.find_first_not_of(" \t");
        if (first != std::string::npos && low.compare(first, 2, "go") == 0) line += " depth 2";
        const size_t value = low.find("value");
        if (low.find("hash") != std::string::npos && value != std::string::npos &&
            std::atoll(low.c_str() + value + 5) > 64)
            line = "setoption name Hash value 8";
        out += line;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_init();
    const std::string input = bounded(std::string(reinterpret_cast<const char*>(data), size));
    const char* path = fuzz_file(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    const int saved_in = dup(0), saved_out = dup(1);
    const int in = open(path, O_RDONLY), out = open("/dev/null", O_WRONLY);
    if (saved_in < 0 || saved_out < 0 || in < 0 || out < 0) fuzz_fail("cannot redirect the session", path);
    dup2(in, 0);
    dup2(out, 1);
    uci_session();
    dup2(saved_in, 0);
    dup2(saved_out, 1);
    close(in);
    close(out);
    close(saved_in);
    close(saved_out);
    return 0;
}
