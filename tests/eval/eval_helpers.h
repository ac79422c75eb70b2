/*
 * Turns FEN text into scores for the evaluation tests. eval_of and trace_of each load a Game of
 * their own and evaluate it for the side to move, in a window of -16000 to 16000. mirror_fen works
 * on the text alone, so a test can load a position and its mirror separately and compare them.
 */
#ifndef VELA_TESTS_EVAL_HELPERS_H
#define VELA_TESTS_EVAL_HELPERS_H

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "eval/eval.h"
#include "eval/trace.h"
#include "formats/fen.h"
#include "game/game.h"
#include "support.h"

// A Game at the FEN with its root at the loaded position, as the evaluation expects it during a search.
inline GamePtr load(const std::string& fen) {
    Game* g = game_at(fen.c_str());
    if (g) g->root_board = g->board;
    return GamePtr(g);
}

// A FEN that does not load gives 0, the same value as a level score.
inline int eval_of(const std::string& fen) {
    GamePtr g = load(fen);
    return g ? evaluate(g.get(), g->side, -16000, 16000) : 0;
}

inline EvalTrace trace_of(const std::string& fen) {
    // Zeroed, because this is what a FEN that does not load returns.
    EvalTrace t{};
    GamePtr g = load(fen);
    if (g) evaluate_traced(g.get(), g->side, -16000, 16000, &t);
    return t;
}

// The position seen from the other side: ranks reversed, colours and the side to move exchanged.
inline std::string mirror_fen(const std::string& fen) {
    std::string fields[6];
    size_t pos = 0;
    // Fields missing at the end stay empty; the two counters then become 0 and 1 in the result.
    for (int i = 0; i < 6 && pos <= fen.size(); ++i) {
        const size_t end = fen.find(' ', pos);
        fields[i] = fen.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    std::string ranks[8], placement;
    int r = 0;
    for (char ch : fields[0]) {
        if (ch == '/')
            ++r;
        else
            ranks[r] += std::isupper(uint8_t(ch)) ? char(std::tolower(uint8_t(ch))) : char(std::toupper(uint8_t(ch)));
    }
    // ranks[0] holds rank 8, so joining from index 7 down reverses the ranks while the files keep
    // their order.
    for (int i = 7; i >= 0; --i) placement += ranks[i] + (i ? "/" : "");
    std::string castling;
    for (char ch : fields[2])
        castling += ch == '-'                   ? ch
                    : std::isupper(uint8_t(ch)) ? char(std::tolower(uint8_t(ch)))
                                                : char(std::toupper(uint8_t(ch)));
    // Swapping case breaks the usual order: Kq becomes kQ, written here as Qk. A dash matches
    // nothing and is put back below.
    std::string castling_sorted;
    for (char want : std::string("KQkq"))
        if (castling.find(want) != std::string::npos) castling_sorted += want;
    if (castling_sorted.empty()) castling_sorted = "-";
    std::string ep = fields[3];
    // For e3, '1' + ('8' - '3') gives '6', hence e6; a dash is left as it is.
    if (ep.size() == 2) ep[1] = char('1' + ('8' - ep[1]));
    return placement + " " + (fields[1] == "w" ? "b" : "w") + " " + castling_sorted + " " + ep + " " +
           (fields[4].empty() ? "0" : fields[4]) + " " + (fields[5].empty() ? "1" : fields[5]);
}

#endif
