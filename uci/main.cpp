// vela-uci: the engine for other chess programs, speaking UCI on standard input and output.

#include <cstdio>
#include <cstring>

#include "search/engine.h"
#include "uci/session.h"

namespace {

// Answers --help or --version when it is the sole argument, refuses other arguments with status 2,
// and otherwise sets up the engine and returns the session's result as the exit status.
constexpr const char* USAGE =
    "usage: vela-uci [--help | --version]\n"
    "Vela's chess engine for other chess programs: it speaks the UCI protocol on standard input and output\n"
    "until \"quit\" or the end of input.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("vela-uci " VELA_VERSION "\n", stdout);
        return 0;
    }
    if (argc > 1) {
        // A known option gets here only with something after it, so the second argument is the one
        // to name: "--help x" reports "x".
        const bool known = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0;
        std::fprintf(stderr, "vela-uci: unknown option \"%s\"\n", argv[known ? 2 : 1]);
        std::fputs(USAGE, stderr);
        return 2;
    }
    engine_init();
    return uci_session();
}
