/*
 * Runs a console program as a child process and talks to it line by line through two pipes, with
 * its standard error going to a file. The constructor starts the child, send and read_line carry
 * the dialogue, and wait_exit or the destructor collects the process. The free functions pick
 * words out of the collected lines and replay moves on a Game in the test process, so that the
 * child's answers can be checked against the rules.
 */
#include "uci/engine_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "board/movegen.h"
#include "board/uci_text.h"
#include "game/game.h"
#include "support.h"

std::string build_program(const char* name) {
    // Goes up from the running test binary to the folder above its own: a test at /b/tests/t finds
    // the program at /b/name.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / name).string();
}

Engine::Engine(const EngineStart& start) {
    std::vector<std::string> argv =
        start.argv.empty() ? std::vector<std::string>{build_program("vela-uci")} : start.argv;
    // Without this, writing to a child that has already exited would kill the test program; now
    // write fails and send reports it.
    signal(SIGPIPE, SIG_IGN);
    stderr_path_ = start.stderr_path;
    // Only a file made here is marked as owned and removed at the end; a path given by the caller
    // stays for the caller to read. If no file can be made, the path stays empty and the child
    // writes to /dev/null.
    if (stderr_path_.empty()) {
        std::string path = testing::TempDir() + "vela_uci_stderr_XXXXXX";
        const int fd = mkstemp(path.data());
        if (fd >= 0) {
            close(fd);
            stderr_path_ = path;
            own_stderr_ = true;
        }
    }
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        const int err = stderr_path_.empty() ? open("/dev/null", O_WRONLY)
                                             : open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        // The child must not hold the write end of its own input, or it would never see the end of
        // input after close_input.
        close(to_child[1]);
        close(from_child[0]);
        if (!start.working_folder.empty() && chdir(start.working_folder.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test program, and wait_exit then returns 127.
        _exit(127);
    }
    close(to_child[0]);
    // While this process held a write end, read would not report the end of output once the child
    // is gone.
    close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
}

Engine::~Engine() {
    if (in_ >= 0) close(in_);
    // A process that wait_exit has collected must not be signalled, as its number may belong to
    // another by now. Otherwise the kill is followed by a wait, so that no zombie is left.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (testing::Test::HasFailure() && !stderr_path_.empty()) {
        std::ifstream in(stderr_path_, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t size = text.size();
        constexpr size_t SHOWN = 8000;  // the end of a long report
        if (size > SHOWN) text = "...\n" + text.substr(size - SHOWN);
        std::printf("---- the engine's standard error (%zu bytes) ----\n%s%s---- end ----\n", size, text.c_str(),
                    text.empty() || text.back() == '\n' ? "" : "\n");
        std::fflush(stdout);
    }
    if (own_stderr_) std::remove(stderr_path_.c_str());
}

void Engine::send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(in_, text.data(), text.size()), ssize_t(text.size()));
}

void Engine::close_input() {
    close(in_);
    in_ = -1;
}

// One read may bring several lines or part of one, so buffer_ keeps what follows the returned line
// for the next call. The buffer is searched before the time is checked, so a line already received
// is returned even with no time left. The deadline covers the whole line, however many reads it
// takes. Returns false on timeout, end of output or a read error.
bool Engine::read_line(std::string* line, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            *line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return true;
        }
        const int left = int(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) return false;
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, size_t(n));
    }
}

// The timeout applies to each line, not to the whole wait. The word must be the entire line or its
// first word: "bestmove" ends at "bestmove e2e4" but not at "bestmoves". If it never comes, the
// test is marked as failed and the lines read so far are returned.
std::vector<std::string> Engine::read_until(const std::string& word, int timeout_ms) {
    std::vector<std::string> lines;
    std::string line;
    while (read_line(&line, timeout_ms)) {
        lines.push_back(line);
        if (line == word || line.rfind(word + " ", 0) == 0) return lines;
    }
    ADD_FAILURE() << "no \"" << word << "\" from the engine";
    return lines;
}

// Looks every 10 ms without blocking. The result is -1 both when time runs out and when a signal
// ended the child.
int Engine::wait_exit(int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        usleep(10000);
    }
    return -1;
}

std::string word_after(const std::string& line, const std::string& key) {
    // The added spaces make the key match whole words only, at either end of the line too. The
    // leading one shifts the text by one, so the position found is that of the key in the unpadded
    // line: for "depth" in "info depth 12" it is 5, and the value starts at 5 + 5 + 1 = 11.
    const size_t at = (" " + line + " ").find(" " + key + " ");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 1;
    const size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> words_after(const std::string& line, const std::string& key) {
    std::vector<std::string> words;
    const size_t at = (" " + line + " ").find(" " + key + " ");
    if (at == std::string::npos) return words;
    size_t i = at + key.size() + 1;
    while (i < line.size()) {
        const size_t end = line.find(' ', i);
        const size_t stop = end == std::string::npos ? line.size() : end;
        // Two spaces in a row give an empty stretch, which is not a word.
        if (stop > i) words.push_back(line.substr(i, stop - i));
        i = stop + 1;
    }
    return words;
}

namespace {

bool play_text(Game* game, const std::string& text) {
    MoveList list;
    generate_moves(&list, game->board, game->side);
    const Move m = find_uci_move(&list, text.c_str());
    return m && game_play_move(game, m);
}

}  // namespace

// A move that cannot be played fails the test, but the remaining ones are still tried.
std::set<std::string> legal_after(const char* fen, const std::vector<std::string>& moves) {
    GamePtr game = owned_game_at(fen);
    std::set<std::string> legal;
    if (!game) return legal;
    // The helper's own Game has a line of at most GAME_PLY_LIMIT plies; longer games are checked by their end.
    for (const std::string& text : moves) EXPECT_TRUE(play_text(game.get(), text)) << text;
    MoveList list;
    game_legal_moves(game.get(), &list);
    for (int i = 0; i < list.count; ++i) legal.insert(move_to_uci(list.moves[i]));
    return legal;
}

// Here an illegal move, in the game or in the line, gives false and does not fail the test by
// itself.
bool line_is_legal(const char* fen, std::vector<std::string> moves, const std::vector<std::string>& line) {
    GamePtr game = owned_game_at(fen);
    if (!game) return false;
    for (const std::string& text : moves)
        if (!play_text(game.get(), text)) return false;
    for (const std::string& text : line)
        if (!play_text(game.get(), text)) return false;
    return true;
}

// Looks at the last line only, which is where read_until stops.
std::string bestmove_of(const std::vector<std::string>& lines) {
    return lines.empty() ? "" : word_after(lines.back(), "bestmove");
}

std::string last_info(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind("info ", 0) == 0 && it->rfind("info string", 0) != 0) return *it;
    return "";
}

std::string startpos_with(const std::vector<std::string>& moves) {
    std::string command = "position startpos";
    if (!moves.empty()) command += " moves";
    for (const std::string& m : moves) command += " " + m;
    return command;
}
