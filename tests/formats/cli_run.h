#ifndef VELA_TESTS_FORMATS_CLI_RUN_H
#define VELA_TESTS_FORMATS_CLI_RUN_H

// vela-cli run as a user runs it, for the tests of its commands: its exit status and what it printed.

#include <string>

struct CliRun {
    int status;  // -1 when it did not exit (ended by a signal)
    std::string out, err;
};

// The path of a program of the build (beside the test programs' folder).
std::string build_program(const char* name);

// Runs the shell command line; its standard error is kept apart from its standard output.
CliRun run_shell(const std::string& command);

// Runs vela-cli with the arguments (each quoted by the caller where needed), after the shell text `before`
// (a pipe into its standard input); a run that does not end within `seconds` is ended.
CliRun run_cli(const std::string& args, const std::string& before = "", int seconds = 60);

#endif
