// The review of whole games: the marks stand where made-up games err (a queen left hanging, a missed mate in
// one, a won endgame thrown away) and not at the good moves around them; the tree it writes reads back to the
// same line; a second review replaces the first; a stop keeps what was done; the texts of the comments.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "formats/pgn.h"
#include "formats/pgn_write.h"
#include "game/game.h"
#include "game/move_tree.h"
#include "search/game_analysis.h"
#include "search/search.h"
#include "support.h"

namespace {

// Deep enough that every fixture's error is seen, shallow enough for a test; one worker and one thread, so that
// the result is the same on every run.
constexpr int TEST_DEPTH = 10;

struct KnownErrors {
    const char* name;
    const char* pgn;
    std::vector<std::pair<int, MoveMark>> marks;  // ply (from 0) and its mark; no other ply is a mistake or blunder
};

const KnownErrors known_errors[] = {
    // 10... Qe6 puts the queen where the bishop on c4 takes it for a bishop.
    {"QueenLeftHanging",
     "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. d3 Be7 5. O-O O-O 6. Re1 d6 7. c3 Bg4 8. h3 Bh5 9. Nbd2 Qd7 10. a4 Qe6 "
     "11. Bxe6 fxe6 12. g4 Bg6 13. Nf1 *",
     {{19, MARK_BLUNDER}}},
    // 3... Nf6 allows Qxf7#, and 4. Qf3 does not play it.
    {"MissedMateInOne",
     "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qf3 Nd4 5. Qd1 Nxe4 6. Ne2 Bc5 7. Nxd4 Bxd4 *",
     {{5, MARK_BLUNDER}, {6, MARK_BLUNDER}}},
    // A rook up against a pawn, and 4. Rg5+ gives the rook away: the king then only just catches the pawn.
    {"WonEndgameThrownAway",
     "[FEN \"8/8/6k1/p3K3/8/8/8/2R5 w - - 0 1\"]\n[SetUp \"1\"]\n\n"
     "1. Rf1 Kg7 2. Ke6 Kg6 3. Rg1+ Kh5 4. Rg5+ Kxg5 5. Kd5 a4 6. Kc4 a3 7. Kb3 a2 8. Kxa2 *",
     {{6, MARK_BLUNDER}}},
};

struct GameDeleterCall {
    void operator()(Game* game) const { game_free(game); }
};
using OwnedGame = std::unique_ptr<Game, GameDeleterCall>;

OwnedGame read_game(const std::string& pgn) {
    PgnImport r = import_pgn_text(pgn.data(), pgn.size());
    EXPECT_NE(r.game, nullptr) << r.reason;
    EXPECT_EQ(r.reason, "");
    return OwnedGame(r.game);
}

// The text with its line breaks made spaces: the writer breaks lines anywhere between words.
std::string flat(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

GameAnalysis analyse(Game* game, AnalysisSettings settings, AnalysisListener* listener = nullptr) {
    OwnedGame line(analysis_copy_line(game));
    EXPECT_NE(line, nullptr);
    return analyse_line(line.get(), settings, listener);
}

AnalysisSettings at_test_depth() {
    AnalysisSettings s;
    s.depth = TEST_DEPTH;
    return s;
}

MoveMark mark_at(const KnownErrors& k, int ply) {
    for (const auto& [at, mark] : k.marks)
        if (at == ply) return mark;
    return MARK_NONE;
}

bool near_an_error(const KnownErrors& k, int ply) {
    return std::any_of(k.marks.begin(), k.marks.end(), [&](const auto& m) { return std::abs(m.first - ply) <= 2; });
}

class KnownErrorGames : public testing::TestWithParam<KnownErrors> {};

TEST_P(KnownErrorGames, MarkedThereAndNotAtTheGoodMovesAround) {
    const KnownErrors& k = GetParam();
    OwnedGame game = read_game(k.pgn);
    const GameAnalysis a = analyse(game.get(), at_test_depth());
    ASSERT_TRUE(a.complete);
    ASSERT_EQ(a.judgements.size(), size_t(game->length));
    for (int i = 0; i < game->length; ++i) {
        const MoveJudgement& j = a.judgements[size_t(i)];
        EXPECT_TRUE(j.judged) << "ply " << i;
        const MoveMark expected = mark_at(k, i);
        if (expected != MARK_NONE) {
            EXPECT_EQ(j.mark, expected) << "ply " << i << ", loss " << j.loss;
        } else if (near_an_error(k, i)) {
            EXPECT_EQ(j.mark, MARK_NONE) << "ply " << i << ", loss " << j.loss;
        } else {
            EXPECT_TRUE(j.mark == MARK_NONE || j.mark == MARK_INACCURACY) << "ply " << i << ", loss " << j.loss;
        }
    }

    // Written into the tree and out as PGN: the reader finds the same line, an [%eval] after every move, and at
    // each error its glyph, the verdict naming the engine's move, and the engine's line as a variation.
    ASSERT_TRUE(annotate_game(game.get(), a));
    const std::string written = pgn_text(game.get());
    OwnedGame back = read_game(written);
    ASSERT_EQ(back->length, game->length);
    EXPECT_TRUE(std::equal(game->move_history, game->move_history + game->length, back->move_history));
    OwnedGame scratch(analysis_copy_line(game.get()));
    while (scratch->ply > 0) game_take_back(scratch.get());
    for (int i = 0; i < back->length; ++i, game_replay_move(scratch.get())) {
        const MoveNode* node = game_main_node(back.get(), i);
        ASSERT_NE(node, nullptr);
        std::string comment;
        std::vector<int> nags;
        for (const MoveNote& note : node->notes) {
            if (note.nag)
                nags.push_back(note.nag);
            else
                comment += note.text;
        }
        EXPECT_EQ(comment.rfind("[%eval ", 0), 0u) << "ply " << i << ": " << comment;
        const MoveMark mark = a.judgements[size_t(i)].mark;
        if (mark == MARK_NONE) {
            EXPECT_TRUE(nags.empty()) << "ply " << i;
            EXPECT_TRUE(node->variations.empty()) << "ply " << i;
            continue;
        }
        EXPECT_EQ(nags, std::vector<int>{mark}) << "ply " << i;
        const Move best = a.positions[size_t(i)].line.at(0);
        const char* verdict = mark == MARK_BLUNDER ? "Blunder. " : mark == MARK_MISTAKE ? "Mistake. " : "Inaccuracy. ";
        EXPECT_NE(comment.find(verdict + move_san(scratch.get(), best) + " was best."), std::string::npos) << comment;
        ASSERT_EQ(node->variations.size(), 1u) << "ply " << i;
        EXPECT_EQ(node->variations[0].moves.at(0).move, best);
    }
    const std::string summary = game->notes->start.at(0).text;
    EXPECT_EQ(summary.rfind("Vela analysis, depth 10. White: accuracy ", 0), 0u) << summary;
    const int white_blunders = int(std::count_if(
        k.marks.begin(), k.marks.end(), [](const auto& m) { return m.first % 2 == 0 && m.second == MARK_BLUNDER; }));
    EXPECT_NE(summary.find(std::string(white_blunders == 1 ? "1 blunder. Black" : "0 blunders. Black")),
              std::string::npos)
        << summary;

    // A second review replaces the first instead of adding to it.
    ASSERT_TRUE(annotate_game(game.get(), a));
    EXPECT_EQ(pgn_text(game.get()), written);
}

INSTANTIATE_TEST_SUITE_P(GameAnalysis, KnownErrorGames, testing::ValuesIn(known_errors),
                         [](const testing::TestParamInfo<KnownErrors>& p) { return std::string(p.param.name); });

// With a mark at every move, each verdict names the engine's move in the position before its own move, and each
// variation is the engine's line from there, read back whole (the variations were once played into the copy of
// the line that the later verdicts were made on).
TEST(GameAnalysis, EveryVerdictInItsOwnPosition) {
    OwnedGame game = read_game("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *");
    AnalysisSettings s;
    s.depth = 6;
    GameAnalysis a = analyse(game.get(), s);
    for (MoveJudgement& j : a.judgements) j.mark = MARK_BLUNDER;
    ASSERT_TRUE(annotate_game(game.get(), a));
    const std::string written = pgn_text(game.get());
    OwnedGame back = read_game(written);
    OwnedGame scratch(analysis_copy_line(game.get()));
    while (scratch->ply > 0) game_take_back(scratch.get());
    for (int i = 0; i < back->length; ++i, game_replay_move(scratch.get())) {
        const std::vector<Move>& best = a.positions[size_t(i)].line;
        const MoveNode* node = game_main_node(back.get(), i);
        ASSERT_FALSE(best.empty());
        ASSERT_NE(node, nullptr);
        std::string comment;
        for (const MoveNote& note : node->notes) comment += note.text;
        EXPECT_NE(comment.find("Blunder. " + move_san(scratch.get(), best[0]) + " was best."), std::string::npos)
            << "ply " << i << ": " << comment;
        ASSERT_EQ(node->variations.size(), 1u) << "ply " << i;
        const MoveLine& v = node->variations[0];
        EXPECT_EQ(v.stop, "") << "ply " << i;
        ASSERT_EQ(v.moves.size(), std::min<size_t>(best.size(), 10)) << "ply " << i;
        for (size_t k = 0; k < v.moves.size(); ++k) EXPECT_EQ(v.moves[k].move, best[k]) << "ply " << i;
    }
}

// The missed mate is named in the verdict and shown as the line.
TEST(GameAnalysis, MissedMateVerdictNamesTheMate) {
    OwnedGame game = read_game(known_errors[1].pgn);
    const GameAnalysis a = analyse(game.get(), at_test_depth());
    ASSERT_TRUE(annotate_game(game.get(), a));
    const std::string written = flat(pgn_text(game.get()));
    EXPECT_NE(written.find("4. Qf3 $4 {[%eval "), std::string::npos) << written;
    EXPECT_NE(written.find("Blunder. Qxf7# was best.} (4. Qxf7#)"), std::string::npos) << written;
}

// The player's comments and glyphs stay beside the analysis, without the [%eval] another program left in
// them; a variation that already begins with the engine's move is not written again. A later analysis that
// does not mark a move takes the earlier one's glyph and verdict away. A Game whose line is not the analysed
// one is refused and left as it was.
TEST(GameAnalysis, KeepsThePlayersNotesAndRefusesAnotherLine) {
    OwnedGame game = read_game(
        "1. e4 e5 2. Bc4 Nc6 3. Qh5!? Nf6 4. Qf3 {[%clk 0:01:00] [%eval 9.99] my plan} "
        "(4. Qxf7#) Nd4 5. Qd1 Nxe4 6. Ne2 Bc5 7. Nxd4 Bxd4 *");
    const GameAnalysis a = analyse(game.get(), at_test_depth());
    ASSERT_TRUE(annotate_game(game.get(), a));
    const std::string written = flat(pgn_text(game.get()));
    EXPECT_NE(written.find("3. Qh5 $5 {[%eval "), std::string::npos) << written;
    EXPECT_NE(written.find("{[%clk 0:01:00] my plan}"), std::string::npos) << written;
    EXPECT_EQ(written.find("9.99"), std::string::npos) << written;
    EXPECT_NE(written.find("4. Qf3 $4"), std::string::npos) << written;
    EXPECT_NE(written.find("Blunder. Qxf7# was best.}"), std::string::npos) << written;
    EXPECT_EQ(written.find("(4. Qxf7#)"), written.rfind("(4. Qxf7#)")) << written;

    GameAnalysis unmarked = a;
    for (MoveJudgement& j : unmarked.judgements) j.mark = MARK_NONE;
    ASSERT_TRUE(annotate_game(game.get(), unmarked));
    const std::string again = flat(pgn_text(game.get()));
    EXPECT_EQ(again.find("$4"), std::string::npos) << again;
    EXPECT_EQ(again.find("Blunder."), std::string::npos) << again;
    EXPECT_NE(again.find("3. Qh5 $5 {[%eval "), std::string::npos) << again;
    EXPECT_NE(again.find("{[%clk 0:01:00] my plan}"), std::string::npos) << again;

    OwnedGame other = read_game("1. e4 e5 2. Nf3 *");
    const std::string before = pgn_text(other.get());
    EXPECT_FALSE(annotate_game(other.get(), a));
    EXPECT_EQ(pgn_text(other.get()), before);
}

// A stop set from the listener ends the review: the positions done (from the end of the game) are kept and
// written, the rest is unknown, and the game comment says it stopped.
struct StopAfter : AnalysisListener {
    std::atomic<bool> stop{false};
    int after = 0, calls = 0, last_done = 0, total = 0;
    void progress(int done, int all, int64_t ms_left) override {
        EXPECT_GT(done, last_done);
        EXPECT_GE(ms_left, 0);
        ++calls;
        last_done = done;
        total = all;
        if (after && done >= after) stop = true;
    }
};

TEST(GameAnalysis, StopKeepsThePositionsDone) {
    OwnedGame game = read_game(known_errors[2].pgn);
    StopAfter listener;
    listener.after = 4;
    AnalysisSettings s = at_test_depth();
    s.stop = &listener.stop;
    const GameAnalysis a = analyse(game.get(), s, &listener);
    EXPECT_FALSE(a.complete);
    // The listener hears of a position after it is done, so one more may be done before the stop is seen.
    const int n = game->length, done = listener.last_done;
    EXPECT_GE(done, 4);
    EXPECT_LT(done, n + 1);
    for (int i = 0; i <= n; ++i) EXPECT_EQ(a.positions[size_t(i)].known, i > n - done) << "position " << i;
    ASSERT_TRUE(annotate_game(game.get(), a));
    const std::string written = flat(pgn_text(game.get()));
    EXPECT_NE(written.find("stopped before the end"), std::string::npos) << written;
    EXPECT_EQ(written.find("1. Rf1 {"), std::string::npos) << written;
    EXPECT_NE(written.find("8. Kxa2 {[%eval 0.00]}"), std::string::npos) << written;
}

// Positions in parallel, each with threads of its own: every position is searched, progress is heard up to the
// whole, and the rook given away is still the one blunder.
TEST(GameAnalysis, PositionsInParallel) {
    OwnedGame game = read_game(known_errors[2].pgn);
    StopAfter listener;
    AnalysisSettings s = at_test_depth();
    s.workers = 3;
    s.threads = 2;
    const GameAnalysis a = analyse(game.get(), s, &listener);
    ASSERT_TRUE(a.complete);
    EXPECT_EQ(listener.last_done, game->length + 1);
    EXPECT_EQ(listener.total, game->length + 1);
    for (int i = 0; i < game->length; ++i)
        EXPECT_EQ(a.judgements[size_t(i)].mark == MARK_BLUNDER, i == 6) << "ply " << i;
    EXPECT_EQ(a.blunders[WHITE], 1);
    EXPECT_EQ(a.blunders[BLACK], 0);
}

// A position with one legal move is worth the position after it (the search plays such a move without scoring
// it): a queen down with the king's one move is lost, not level, and neither the moves into it nor the forced
// replies are marked. The only move that mates is a mate in one.
TEST(GameAnalysis, ForcedMoveIsScoredByThePositionAfterIt) {
    OwnedGame game = read_game(
        "[FEN \"k7/8/8/8/8/8/5q2/K7 w - - 0 1\"]\n[SetUp \"1\"]\n\n"
        "1. Kb1 Qd2 2. Ka1 Kb7 3. Kb1 *");
    const GameAnalysis a = analyse(game.get(), at_test_depth());
    ASSERT_TRUE(a.complete);
    for (int i = 0; i <= game->length; ++i) {
        const PositionScore& p = a.positions[size_t(i)];
        EXPECT_TRUE(p.known) << "position " << i;
        EXPECT_LT(p.white, -500) << "position " << i;
        EXPECT_GT(p.depth, 0) << "position " << i;
        ASSERT_FALSE(p.line.empty()) << "position " << i;
        if (i < game->length) {
            EXPECT_EQ(a.judgements[size_t(i)].mark, MARK_NONE) << "ply " << i;
        }
    }
    EXPECT_EQ(a.positions[0].line[0], game->move_history[0]);

    OwnedGame forced = read_game("[FEN \"k7/2K5/8/8/8/8/8/1Q6 b - - 0 1\"]\n[SetUp \"1\"]\n\n1... Ka7 *");
    const GameAnalysis f = analyse(forced.get(), at_test_depth());
    EXPECT_EQ(pgn_eval_text(f.positions[0].white), "#1");  // Black's only move, and White mates
    EXPECT_EQ(pgn_eval_text(f.positions[1].white), "#1");
}

// A game that is over at its start (mate on the board) or has no move: nothing to judge, the position scored.
TEST(GameAnalysis, NoMoveToJudge) {
    for (const char* pgn : {"[White \"A\"]\n\n*", "[FEN \"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\"]\n[SetUp \"1\"]\n\n*"}) {
        OwnedGame game = read_game(pgn);
        const GameAnalysis a = analyse(game.get(), at_test_depth());
        EXPECT_TRUE(a.complete) << pgn;
        EXPECT_TRUE(a.judgements.empty());
        EXPECT_EQ(a.accuracy[WHITE], -1);
        ASSERT_TRUE(annotate_game(game.get(), a));
        EXPECT_NE(pgn_text(game.get()).find("White: 0 inaccuracies"), std::string::npos) << pgn_text(game.get());
    }
}

// On the expected-score scale a pawn given away in a level position is an inaccuracy and two are a blunder,
// while the same pawns cost next to nothing a rook up; a mate is the whole point.
TEST(GameAnalysis, ExpectedScoreScale) {
    struct Row {
        int before, after;
        MoveMark mark;
    };
    const Row rows[] = {
        {0, -100, MARK_INACCURACY},
        {0, -200, MARK_BLUNDER},
        {50, -100, MARK_MISTAKE},
        {900, 800, MARK_NONE},
        {900, 700, MARK_NONE},
        {-600, -700, MARK_NONE},
        {MATE - 3, 700, MARK_INACCURACY},
        {MATE - 3, 300, MARK_BLUNDER},
        {200, -(MATE - 4), MARK_BLUNDER},
    };
    for (const Row& r : rows) {
        const double loss = expected_score(r.before) - expected_score(r.after);
        const MoveMark mark = loss >= BLUNDER_LOSS      ? MARK_BLUNDER
                              : loss >= MISTAKE_LOSS    ? MARK_MISTAKE
                              : loss >= INACCURACY_LOSS ? MARK_INACCURACY
                                                        : MARK_NONE;
        EXPECT_EQ(mark, r.mark) << r.before << " to " << r.after << ": loss " << loss;
    }
    EXPECT_DOUBLE_EQ(expected_score(0), 0.5);
    EXPECT_DOUBLE_EQ(expected_score(MATE - 1), 1.0);
    EXPECT_DOUBLE_EQ(expected_score(-MATE - 1), 0.0);
}

TEST(GameAnalysis, EvalText) {
    const std::pair<int, const char*> rows[] = {
        {31, "0.31"},     {-120, "-1.20"},      {0, "0.00"},          {-5, "-0.05"},     {MATE, "#1"},
        {MATE - 2, "#2"}, {-(MATE - 1), "#-1"}, {-(MATE - 3), "#-2"}, {-MATE - 1, "#0"}, {MATE + 1, "#0"},
    };
    for (const auto& [white, text] : rows) EXPECT_EQ(pgn_eval_text(white), text) << white;
}

// The verdict's move text is the PGN writer's for every legal move: castling, en passant, promotions with
// check and mate, disambiguation.
TEST(GameAnalysis, MoveTextIsThePgnWritersText) {
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "4k3/1P6/8/3pP3/8/8/8/R3K2R w KQ d6 0 1", "1r2k3/P1P5/8/8/8/8/5N1N/4K1N1 w - - 0 1",
                            "6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1"}) {
        GamePtr game = owned_game_at(fen);
        MoveList list;
        game_legal_moves(game.get(), &list);
        for (int i = 0; i < list.count; ++i)
            EXPECT_EQ(move_san(game.get(), list.moves[i]), pgn_move_text(game.get(), list.moves[i])) << fen;
    }
}

}  // namespace
