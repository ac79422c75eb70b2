/*
 * Formats moves, scores and search figures as protocol text. Lines for standard output go through
 * send, while the report text goes straight to standard error. The castling notation is one flag
 * for the whole process, read at each uci_text call, so a change affects the moves written after
 * it.
 */
#include "uci/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "board/uci_text.h"
#include "search/search.h"

void send(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // A pipe is fully buffered by stdio, so without the flush the other program could wait for a
    // line still held here.
    std::fflush(stdout);
}

void send_info_string(const std::string& text) { send("info string " + text); }

namespace {
bool king_takes_rook = false;
}  // namespace

void set_chess960_text(bool on) { king_takes_rook = on; }
bool chess960_text() { return king_takes_rook; }

std::string uci_text(Move move) {
    char text[8];
    return move_to_uci(move, text, king_takes_rook);
}

std::string score_text(int score) {
    char text[32];
    if (!is_mate_score(score)) {
        std::snprintf(text, sizeof text, "cp %d", score);
    } else {
        // A score of MATE - 4 gives 5 plies and "mate 3"; -(MATE - 3) gives 4 plies and "mate -2".
        const int plies = MATE - std::abs(score) + 1;
        const int moves = (plies + 1) / 2;
        std::snprintf(text, sizeof text, "mate %d", score > 0 ? moves : -moves);
    }
    return text;
}

void send_iteration_info(const Iteration& it, uint64_t nodes, int time_ms, int multipv, int hashfull) {
    char head[224];
    char rank[24] = "";
    char full[24] = "";
    if (multipv > 0) std::snprintf(rank, sizeof rank, " multipv %d", multipv);
    if (hashfull >= 0) std::snprintf(full, sizeof full, " hashfull %d", hashfull);
    // Under a millisecond counts as one, which avoids dividing by zero; 5000 nodes in 20 ms give
    // 250000.
    const uint64_t nps = nodes * 1000 / uint64_t(time_ms > 0 ? time_ms : 1);
    std::snprintf(head, sizeof head, "info depth %d seldepth %d%s score %s nodes %llu nps %llu%s time %d", it.depth,
                  it.seldepth > it.depth ? it.seldepth : it.depth, rank, score_text(it.score).c_str(),
                  static_cast<unsigned long long>(nodes), static_cast<unsigned long long>(nps), full, time_ms);
    // The moves are added to a string because their number has no bound that the fixed buffer
    // could hold.
    std::string line = head;
    if (!it.pv.empty()) {
        line += " pv";
        for (Move m : it.pv) {
            line += ' ';
            line += uci_text(m);
        }
    }
    send(line);
}

int engine_text_to_stderr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(stderr, format, args);
    va_end(args);
    return n;
}
