// The console programs' own options: --help and --version answer on standard output with status 0, anything
// else that looks like an option is a usage error (status 2) said on standard error.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "uci/engine_process.h"

namespace {

struct Outcome {
    int status = -1;
    std::vector<std::string> out;
    std::string err;
};

Outcome run(const char* program, const std::vector<std::string>& arguments) {
    const std::string err_path = testing::TempDir() + "vela_command_line_" + std::to_string(getpid());
    std::vector<std::string> argv = {build_program(program)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Outcome r;
    {
        Engine process(EngineStart{argv, err_path, ""});
        process.close_input();
        std::string line;
        // Long enough for a bench under the sanitizers on a busy machine; the end of output ends it at once.
        while (process.read_line(&line, 30000)) r.out.push_back(line);
        r.status = process.wait_exit();
    }
    std::ifstream in(err_path);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    unlink(err_path.c_str());
    return r;
}

TEST(CommandLine, HelpVersionAndUnknownOptions) {
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        int status;
        const char* first_out;  // the first line on standard output; none: nothing there
        const char* in_err;     // a text standard error holds; none: it stays empty
    };
    const std::string uci_version = std::string("vela-uci ") + VELA_VERSION;
    const std::string cli_version = std::string("vela-cli ") + VELA_VERSION;
    const Case cases[] = {
        {"vela-uci", {"--help"}, 0, "usage: vela-uci [--help | --version]", nullptr},
        {"vela-uci", {"--version"}, 0, uci_version.c_str(), nullptr},
        {"vela-uci", {"--verbose"}, 2, nullptr, "vela-uci: unknown option \"--verbose\"\nusage: vela-uci"},
        {"vela-uci", {"--help", "--verbose"}, 2, nullptr, "unknown option \"--verbose\""},
        {"vela-uci", {"uci"}, 2, nullptr, "unknown option \"uci\""},
        {"vela-cli", {"--help"}, 0, "usage: vela-cli COMMAND [ARGUMENTS]", nullptr},
        {"vela-cli", {"--version"}, 0, cli_version.c_str(), nullptr},
        {"vela-cli", {"--verbose"}, 2, nullptr, "vela-cli: unknown option \"--verbose\"\nusage: vela-cli"},
        {"vela-cli", {"verbose"}, 2, nullptr, "vela-cli: unknown command \"verbose\"\nusage: vela-cli"},
        {"vela-cli", {}, 2, nullptr, "usage: vela-cli COMMAND"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.program, c.arguments);
        const std::string what = std::string(c.program) + " " + (c.arguments.empty() ? "" : c.arguments[0]);
        EXPECT_EQ(r.status, c.status) << what;
        if (c.first_out) {
            ASSERT_FALSE(r.out.empty()) << what;
            EXPECT_EQ(r.out[0], c.first_out) << what;
        } else {
            EXPECT_TRUE(r.out.empty()) << what << ": " << (r.out.empty() ? "" : r.out[0]);
        }
        if (c.in_err) {
            EXPECT_NE(r.err.find(c.in_err), std::string::npos) << what << ": " << r.err;
        } else {
            EXPECT_EQ(r.err, "") << what;
        }
    }
}

}  // namespace

namespace {

// --style picks the search of "search" and "bench": both styles find the mate, a style's bench total repeats
// and differs from the other's, and an unknown style is a usage error said by name.
TEST(CommandLine, StyleChoosesTheSearch) {
    const char* mate = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
    for (const char* style : {"classic", "strong", "Strong"}) {
        const Outcome r = run("vela-cli", {"search", "--style", style, "--depth", "4", mate});
        EXPECT_EQ(r.status, 0) << style << ": " << r.err;
        ASSERT_FALSE(r.out.empty()) << style;
        EXPECT_EQ(r.out.back(), "bestmove d1d8") << style;
    }
    auto bench_total = [](const char* style) {
        const Outcome r = run("vela-cli", {"bench", "--style", style, "4"});
        EXPECT_EQ(r.status, 0) << style << ": " << r.err;
        for (const std::string& line : r.out)
            if (line.rfind("Nodes searched: ", 0) == 0) return line;
        ADD_FAILURE() << style << ": no total";
        return std::string();
    };
    const std::string strong = bench_total("strong");
    EXPECT_EQ(bench_total("strong"), strong);
    EXPECT_NE(bench_total("classic"), strong);

    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"search", "--style", "fast", mate}, {"bench", "--style", "fast"}}) {
        const Outcome r = run("vela-cli", arguments);
        EXPECT_EQ(r.status, 2) << arguments[0];
        EXPECT_NE(r.err.find("vela-cli: no search style \"fast\": classic or strong"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
