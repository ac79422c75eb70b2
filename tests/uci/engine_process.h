#ifndef VELA_TESTS_UCI_ENGINE_PROCESS_H
#define VELA_TESTS_UCI_ENGINE_PROCESS_H

// The UCI engine as a child process spoken to through pipes, as a chess program would, and what the protocol
// tests ask of the positions it answers in.

#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Generous: these only keep a broken engine from hanging the test, they measure nothing.
constexpr int REPLY_MS = 20000;

// A program of the build folder, the parent of this test program's folder.
std::string build_program(const char* name);

struct EngineStart {
    std::vector<std::string> argv;  // none: vela-uci
    std::string stderr_path;        // where standard error goes; none: a file of the Engine's own
    std::string working_folder;     // none: this process's
};

// The child's standard error is kept in a file and printed when the test has failed by the time the Engine
// goes, so that what the engine said about a fault is seen beside the failure.
class Engine {
public:
    explicit Engine(const EngineStart& start);
    explicit Engine(const std::vector<std::string>& argv) : Engine(EngineStart{argv, "", ""}) {}
    Engine() : Engine(EngineStart{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void send(const std::string& line);
    void close_input();
    // The next line, or false when none comes within the time.
    bool read_line(std::string* line, int timeout_ms);
    // Every line up to and including the first that begins with the word; fails the test when it does not come.
    std::vector<std::string> read_until(const std::string& word, int timeout_ms = REPLY_MS);
    // The exit status after the engine ended by itself, or -1.
    int wait_exit(int timeout_ms = REPLY_MS);

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool reaped_ = false;
    std::string buffer_;
    std::string stderr_path_;
    bool own_stderr_ = false;  // the file is the Engine's, removed when it goes
};

// The word after `key` in the line, or none.
std::string word_after(const std::string& line, const std::string& key);
// The words after `key` to the end of the line.
std::vector<std::string> words_after(const std::string& line, const std::string& key);
// The legal moves, in coordinate form, after the moves from the FEN.
std::set<std::string> legal_after(const char* fen, const std::vector<std::string>& moves);
// Whether the moves are legal in turn after the moves from the FEN.
bool line_is_legal(const char* fen, std::vector<std::string> moves, const std::vector<std::string>& line);
std::string bestmove_of(const std::vector<std::string>& lines);
// The last line that begins with "info" and is not an "info string".
std::string last_info(const std::vector<std::string>& lines);
// "position startpos moves ..." for the moves.
std::string startpos_with(const std::vector<std::string>& moves);

#endif
