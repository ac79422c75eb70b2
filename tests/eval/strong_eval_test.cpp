// The Strong evaluation: the same score for a position and its colour flip, and a trace that accounts for it.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "eval/strong/strong_eval.h"
#include "formats/fen.h"
#include "game/game.h"
#include "support.h"

namespace {

// The position with the board turned upside down and the colours swapped: ranks reversed, cases swapped,
// the other side to move, castling rights and the en-passant square carried over.
std::string flipped(const std::string& fen) {
    std::string placement, side, castling, ep;
    size_t at = 0;
    auto field = [&](std::string& out) {
        const size_t next = fen.find(' ', at);
        out = fen.substr(at, next - at);
        at = next == std::string::npos ? fen.size() : next + 1;
    };
    field(placement);
    field(side);
    field(castling);
    field(ep);
    std::string ranks[8], out;
    int r = 0;
    for (char c : placement) {
        if (c == '/')
            ++r;
        else
            ranks[r] += c;
    }
    for (int i = 7; i >= 0; --i) out += ranks[i] + (i ? "/" : "");
    for (char& c : out) c = std::isupper(uint8_t(c)) ? char(std::tolower(c)) : char(std::toupper(c));
    std::string rights;
    for (char c : castling)
        rights += c == '-' ? '-' : std::isupper(uint8_t(c)) ? char(std::tolower(c)) : char(std::toupper(c));
    if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
    return out + (side == "w" ? " b " : " w ") + rights + " " + ep + " 0 1";
}

int score_of(const std::string& fen) {
    GamePtr game = owned_game_at(fen.c_str());
    return strong_evaluate(*game->board, side_colour(game.get()));
}

const char* const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/6p1/6Pp/ppp5/3pn2P/1P3K2/1PP2P2/3N4 b - - 0 1",
    "2kr3r/pp1q1ppp/5n2/1Nb5/2Pp1B2/7Q/P4PPP/1R3RK1 w - - 0 1",
    "8/8/1p6/1Pk5/2P5/3K4/8/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/4KB2 w - - 0 1",
    "3b4/5kp1/1p1p1p1p/pP1PpP1P/P1P1P3/3KN3/8/8 w - - 0 1",
};

TEST(StrongEval, SameScoreForTheColourFlip) {
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        EXPECT_EQ(score_of(fen), score_of(flipped(fen)));
    }
}

TEST(StrongEval, TraceAccountsForTheScore) {
    const StrongWeights& w = strong_default_weights();
    std::vector<double> weights(w.v.begin(), w.v.end());
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        GamePtr game = owned_game_at(fen);
        StrongTrace trace;
        const int score = strong_evaluate(*game->board, side_colour(game.get()), w, &trace);
        const int white_view = side_colour(game.get()) == WHITE ? score : -score;
        EXPECT_NEAR(strong_traced_score(trace, weights.data()), white_view, 2.0);
        EXPECT_EQ(trace.count[strong_terms::TEMPO], side_colour(game.get()) == WHITE ? 1 : -1);
    }
}

TEST(StrongEval, KnowsMaterialAndBareMinorDraws) {
    EXPECT_GT(score_of("4k3/8/8/8/8/8/8/3QK3 w - - 0 1"), 800);
    EXPECT_LT(score_of("4k3/8/8/8/8/8/8/3QK3 b - - 0 1"), -800);
    // A lone bishop cannot win: the score stays small.
    EXPECT_LT(std::abs(score_of("4k3/8/8/8/8/8/8/4KB2 w - - 0 1")), 120);
    // A passed pawn on the sixth is worth more than one on the third.
    EXPECT_GT(score_of("4k3/8/P7/8/8/8/8/4K3 w - - 0 1"), score_of("4k3/8/8/8/8/P7/8/4K3 w - - 0 1"));
}

}  // namespace
