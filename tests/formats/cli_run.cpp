/*
 * Shell commands are started through popen: standard output is read from the pipe, standard error
 * from a temporary file afterwards, and run_cli only builds a command line for run_shell.
 */
#include "formats/cli_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string build_program(const char* name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / name).string();
}

CliRun run_shell(const std::string& command_line) {
    // The process id keeps test processes that run side by side from sharing one file.
    const std::string err_path = testing::TempDir() + "vela_cli_err_" + std::to_string(getpid());
    // The braces make the redirection cover every stage of a pipe, not only its last command.
    const std::string command = "{ " + command_line + "; } 2> " + err_path;
    CliRun run{};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(err_path);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    std::remove(err_path.c_str());
    return run;
}

CliRun run_cli(const std::string& args, const std::string& before, int seconds) {
    return run_shell(before + "timeout " + std::to_string(seconds) + " " + build_program("vela-cli") + " " + args);
}
