// How a game ends and is written, without a display: every way a game ends with its Result, Termination and
// words; the status lines and the engine's lines in short algebraic notation; the words wrapped to a width;
// the clocks stopped and resumed; and a game saved onto a PGN file that holds games, whose other games keep
// every byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/archive_files.h"
#include "app/game_clock.h"
#include "app/game_end.h"
#include "app/status_line.h"
#include "board/notation.h"
#include "formats/pgn_write.h"
#include "game/game.h"
#include "search/search.h"
#include "support.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

GamePtr after(const char* fen, const std::string& moves) {
    GamePtr g(game_at(fen));
    EXPECT_TRUE(play_line(g.get(), moves)) << moves;
    return g;
}

std::string tag_line(const std::string& pgn, const std::string& name) {
    const size_t at = pgn.find("[" + name + " ");
    return at == std::string::npos ? "" : pgn.substr(at, pgn.find('\n', at) - at);
}

TEST(GameOutcome, EveryEndWritesItsResultAndTermination) {
    struct Case {
        const char* fen;
        const char* moves;
        GameEnd declared;  // NONE: the rules decide
        int declared_loser;
        const char* result;
        const char* termination;
        const char* text;
    };
    const char* const half_moves_99 = "4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80";
    const Case cases[] = {
        {START, "f2f3 e7e5 g2g4 d8h4", GameEnd::NONE, -1, "0-1", "normal", "Checkmate: Black wins"},
        {"7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", "f1f7", GameEnd::NONE, -1, "1/2-1/2", "normal", "Stalemate"},
        {START, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", GameEnd::NONE, -1, "1/2-1/2", "normal",
         "Draw by repetition"},
        {half_moves_99, "a1a2", GameEnd::NONE, -1, "1/2-1/2", "normal", "Draw by the fifty-move rule"},
        {"k7/8/8/8/8/8/1r6/KN6 w - - 0 1", "a1b2", GameEnd::NONE, -1, "1/2-1/2", "normal",
         "Draw by insufficient material"},
        {START, "e2e4", GameEnd::TIME_FORFEIT, 1, "1-0", "time forfeit", "Black lost on time"},
        {START, "e2e4 e7e5", GameEnd::TIME_FORFEIT, 0, "0-1", "time forfeit", "White lost on time"},
        {START, "e2e4 e7e5 g1f3", GameEnd::RESIGNATION, 1, "1-0", "normal", "Black resigns"},
        {START, "d2d4", GameEnd::RESIGNATION, 0, "0-1", "normal", "White resigns"},
    };
    for (const Case& c : cases) {
        GamePtr g = after(c.fen, c.moves);
        const GameOutcome o =
            c.declared == GameEnd::NONE ? game_rule_outcome(g.get()) : declared_outcome(c.declared, c.declared_loser);
        EXPECT_STREQ(outcome_pgn_result(o), c.result) << c.moves;
        EXPECT_STREQ(outcome_termination(o), c.termination) << c.moves;
        EXPECT_EQ(outcome_text(o), c.text) << c.moves;
        write_outcome(g.get(), o);
        const std::string pgn = pgn_text(g.get());
        EXPECT_EQ(tag_line(pgn, "Result"), std::string("[Result \"") + c.result + "\"]") << pgn;
        EXPECT_EQ(tag_line(pgn, "Termination"), std::string("[Termination \"") + c.termination + "\"]") << pgn;
        EXPECT_NE(pgn.find(std::string("{") + c.text + "} " + c.result), std::string::npos) << pgn;
    }
}

TEST(GameOutcome, ALineThatChangesLosesItsResult) {
    GamePtr g = after(START, "e2e4 e7e5 g1f3");
    write_outcome(g.get(), declared_outcome(GameEnd::RESIGNATION, 1));
    game_take_back(g.get());
    const Move other = listed_move(g.get(), "f1c4");
    ASSERT_TRUE(game_play_move(g.get(), other));
    g->length = g->ply;
    const std::string pgn = pgn_text(g.get());
    EXPECT_EQ(tag_line(pgn, "Result"), "[Result \"*\"]") << pgn;
    EXPECT_EQ(tag_line(pgn, "Termination"), "") << pgn;
}

TEST(GameOutcome, NoEndIsNoResult) {
    GamePtr g = after(START, "e2e4");
    const GameOutcome o = game_rule_outcome(g.get());
    EXPECT_EQ(int(o.end), int(GameEnd::NONE));
    EXPECT_STREQ(outcome_pgn_result(o), "*");
    EXPECT_STREQ(outcome_termination(o), "");
    EXPECT_EQ(outcome_text(o), "");
    write_outcome(g.get(), o);
    EXPECT_EQ(tag_line(pgn_text(g.get()), "Termination"), "");
}

TEST(StatusLine, SaysTheLevelTimeSidesAndTheEnd) {
    StatusFacts f;
    f.level = 1600;
    f.time = "3 min + 2 s";
    f.engine_colour = 1;
    EXPECT_EQ(status_text(f), "Level 1600, 3 min + 2 s\nVela plays Black");
    f.level = 0;
    f.strongest = true;
    f.thinking = true;
    EXPECT_EQ(status_text(f), "Strongest, 3 min + 2 s\nVela thinks for Black");
    f.strongest = false;
    f.thinking = false;
    f.engine_colour = -1;
    f.analysis = true;
    f.analysis_lines = 2;
    f.time = "5 s a move";
    EXPECT_EQ(status_text(f), "Full strength, 5 s a move\nVela plays no side, analysis on (2 lines)");
    f.analysis = false;
    f.outcome = declared_outcome(GameEnd::TIME_FORFEIT, 0);
    EXPECT_EQ(status_text(f), "Full strength, 5 s a move\nVela plays no side\nWhite lost on time");
    // Browsing a line of a game set up at move 10 with Black to move: moves as the record numbers them.
    f.outcome = GameOutcome{};
    f.first_move_number = 10;
    f.first_black = true;
    f.ply = 3;  // after 11..., in 10... 11. 11... 12. 12... 13.
    f.length = 6;
    EXPECT_EQ(status_text(f), "Full strength, 5 s a move\nVela plays no side\nShown: move 11 of 13 (END returns)");
    f.ply = 0;
    EXPECT_EQ(status_text(f), "Full strength, 5 s a move\nVela plays no side\nShown: the start (END goes to move 13)");
    // A variation's move shown: that move, whatever ply of the main line it branches from.
    f.variation = "11... Nc6";
    EXPECT_EQ(status_text(f),
              "Full strength, 5 s a move\nVela plays no side\nShown: 11... Nc6 in a variation (END returns)");
}

std::vector<Move> moves_of(const char* fen, const std::string& coords) {
    GamePtr g(game_at(fen));
    std::vector<Move> pv;
    size_t at = 0;
    while (at < coords.size()) {
        const size_t end = coords.find(' ', at) == std::string::npos ? coords.size() : coords.find(' ', at);
        const Move m = listed_move(g.get(), coords.substr(at, end - at).c_str());
        pv.push_back(m);
        if (!m || !game_play_move(g.get(), m)) break;
        at = end + 1;
    }
    return pv;
}

TEST(EngineLine, TheWholeLineInShortAlgebraicNotationWithNumbers) {
    GamePtr g(game_at(START));
    EXPECT_EQ(engine_line_text(g->board, g->side, 1, 14, 61, moves_of(START, "e2e4 e7e5 g1f3 b8c6 f1b5")),
              "d14 +0.61 1. e4 e5 2. Nf3 Nc6 3. Bb5");
    // Black to move at move 10, the score for Black: White's view is shown.
    const char* black = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 3 10";
    GamePtr b(game_at(black));
    EXPECT_EQ(engine_line_text(b->board, b->side, 10, 9, 25, moves_of(black, "g8f6 f3e5")),
              "d9 -0.25 10... Nf6 11. Nxe5");
    // A mate: its sign, and "M" in place of a number of pawns.
    const char* mate = "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1";
    GamePtr m(game_at(mate));
    EXPECT_EQ(engine_line_text(m->board, m->side, 1, 3, MATE - 1, moves_of(mate, "a1a8")), "d3 M1 1. Ra8#");
    // A move that is not legal where it stands ends the line.
    std::vector<Move> broken = moves_of(START, "e2e4");
    broken.push_back(broken[0]);
    EXPECT_EQ(engine_line_text(g->board, g->side, 1, 2, 0, broken), "d2 0.00 1. e4");
}

TEST(StatusLine, WordsAreWrappedToTheWidth) {
    const auto chars = [](const std::string& s) { return int(s.size()); };
    EXPECT_EQ(wrap_words("d14 +0.61 1. e4 e5 2. Nf3 Nc6", 12, chars),
              (std::vector<std::string>{"d14 +0.61 1.", "e4 e5 2. Nf3", "Nc6"}));
    EXPECT_EQ(wrap_words("Level 1600, 1 s a move\nVela plays Black", 40, chars),
              (std::vector<std::string>{"Level 1600, 1 s a move", "Vela plays Black"}));
    EXPECT_EQ(wrap_words("unbreakable", 4, chars), (std::vector<std::string>{"unbreakable"}));
}

TEST(GameClock, AClockStoppedForBrowsingRunsOnWithoutAnIncrement) {
    GameClock clock;
    const int64_t s = 1000000;
    clock_start(&clock, 180000, 2000, 0, 0);
    clock_moved(&clock, 0, 10 * s);  // White: 172 s; Black's clock runs
    clock_stop(&clock, 15 * s);      // an earlier position shown: Black at 175 s
    EXPECT_EQ(clock_left_us(&clock, 1, 100 * s), 175 * s);
    clock_resume(&clock, 1, 100 * s);  // back at the end
    EXPECT_EQ(clock_left_us(&clock, 1, 105 * s), 170 * s);
    EXPECT_EQ(clock_left_us(&clock, 0, 105 * s), 172 * s);
}

// 64 games with comments, a brace comment holding a line that starts with "[", and a game without tags.
std::string collection() {
    std::string text;
    for (int i = 1; i <= 64; ++i) {
        text += "[Event \"Club " + std::to_string(i) + "\"]\n[Site \"?\"]\n[Result \"1-0\"]\n\n";
        text += "1. e4 {a comment\n[not a tag] still the comment} e5 2. Nf3 $1 Nc6 (2... d6) 1-0\n";
        if (i < 64) text += i % 2 ? "\n" : "\n\n";
    }
    return text;
}

TEST(SaveOntoAFile, TheOtherGamesKeepEveryByte) {
    const std::string text = collection();
    const std::vector<size_t> offsets = pgn_game_offsets(text);
    ASSERT_EQ(offsets.size(), 64u);
    EXPECT_EQ(offsets[0], 0u);
    EXPECT_EQ(text.compare(offsets[5], 16, "[Event \"Club 6\"]"), 0);

    const std::string game = "[Event \"New\"]\n\n1. d4 *\n";
    const std::string appended = pgn_appended(text, game);
    EXPECT_EQ(appended.compare(0, text.size(), text), 0);
    EXPECT_EQ(pgn_game_offsets(appended).size(), 65u);
    EXPECT_EQ(appended.substr(appended.size() - game.size()), game);

    // Game 10 replaced: the 63 others as they were, in their places.
    const std::string replaced = pgn_replaced(text, offsets, 9, game);
    const std::vector<size_t> after = pgn_game_offsets(replaced);
    ASSERT_EQ(after.size(), 64u);
    EXPECT_EQ(replaced.compare(0, offsets[9], text, 0, offsets[9]), 0);
    EXPECT_EQ(replaced.substr(after[10]), text.substr(offsets[10]));
    EXPECT_EQ(replaced.compare(after[9], game.size(), game), 0);
    // The last one.
    const std::string last = pgn_replaced(text, offsets, 63, game);
    EXPECT_EQ(last, text.substr(0, offsets[63]) + game);

    EXPECT_TRUE(pgn_game_offsets("").empty());
    EXPECT_EQ(pgn_game_offsets("1. e4 e5 *\n\n1. d4 *\n").size(), 1u);  // no tags: one run of move text
    EXPECT_EQ(pgn_appended("", game), game);
    EXPECT_EQ(pgn_appended("1. e4 *", game), "1. e4 *\n\n" + game);
}

}  // namespace
