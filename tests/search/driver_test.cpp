// The driver: its refusals and draw messages, the report lines, mates, interrupted iterations, the table line,
// and the room it needs on the board stack.

#include <gtest/gtest.h>

#include <regex>

#include "board/board_check.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/uci_text.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/draw.h"
#include "search/driver.h"
#include "search/random.h"
#include "search/search.h"
#include "search/tt.h"
#include "search_support.h"
#include "support.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10";

// A Game that prints into `captured` and stops only when told.
Game* watched(const char* fen, const char* moves = "") {
    Game* game = game_at(fen);
    if (!game) return nullptr;
    EXPECT_TRUE(play_moves(game, moves)) << moves;
    game->output = capture_output;
    game->poll = nullptr;
    game->time_limit = 1 << 30;
    captured.clear();
    random_seed(4357);
    return game;
}

// "[ n]  score  seconds  moves   (EBR = x.xx)   main / quiet" and the line after it.
const std::regex summary_line(R"(\[[ \d]\d\] [ +-]+\d+\.\d\d +-?\d+\.\d\d +\d+   \(EBR = [ \d]\d\.\d\d\)    [ \d]\d /[ \d]\d   .*)");

TEST(Repetition, ScanAndThreefold) {
    struct Row {
        const char* moves;
        int nulls;  // null moves made after them
        int scan;
        bool threefold;
    };
    const Row rows[] = {
        {"g1f3 g8f6 f3g1 f6g8", 0, 1, false},
        {"g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 0, 2, true},
        {"g1f3 g8f6 f3g1 f6g8 e2e4", 0, 0, false},
        {"g1f3 g8f6 f3g1 f6g8 g1f3 b8c6 f3g1 c6b8", 0, 2, true},
        {"g1f3 g8f6 f3g1 f6g8", 2, 0, false},  // a null move is irreversible, like a pawn move
    };
    for (const Row& r : rows) {
        Game* game = game_at(START);
        ASSERT_TRUE(play_moves(game, r.moves)) << r.moves;
        for (int i = 0; i < r.nulls; ++i) make_null_move(game);
        EXPECT_EQ(repetition_scan(game), r.scan) << r.moves;
        EXPECT_EQ(is_threefold(game), r.threefold) << r.moves;
        game_free(game);
    }
}

TEST(Driver, DeclinesDrawnPositionsAndPlaysNothing) {
    struct Row {
        const char* name;
        const char* fen;
        const char* moves;
        const char* text;
    };
    const Row rows[] = {
        {"fifty moves", "4k3/8/8/8/8/8/4P3/R3K3 w - - 100 80", "",
         "Draw (50 moves without pawn move or capture)\n"},
        {"threefold", START, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", "Draw (position repeated 3 times)\n"},
        {"no legal move", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "", ""},
    };
    for (const Row& r : rows) {
        Game* game = watched(r.fen, r.moves);
        ASSERT_NE(game, nullptr) << r.name;
        const GameSnapshot before = snapshot(game);
        EXPECT_EQ(start_search(game, 60), 0) << r.name;
        EXPECT_EQ(captured, r.text) << r.name;
        EXPECT_TRUE(same_as(game, before)) << r.name;
        game_free(game);
    }
}

TEST(Driver, SingleLegalMoveIsPlayedWithoutIterating) {
    Game* game = watched("7k/8/8/8/8/8/6q1/7K w - - 0 1");
    EXPECT_EQ(start_search(game, 60), 1);
    const std::vector<std::string> lines = captured_lines();
    ASSERT_EQ(lines.size(), 1u) << captured;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\[ 1\] [ +-]+\d+\.\d\d +\d+\.\d\d +\d+   \(EBR =  0\.00\)     0 / 0   1\.  Kxg2  )")))
        << lines[0];
    EXPECT_EQ(game->ply, 1);
    EXPECT_STREQ(move_to_uci(game->move_history[0]), "h1g2");
    game_free(game);
}

TEST(Driver, FindsTheMateInTwoAndStops) {
    Game* game = watched(MATE_IN_TWO);
    EXPECT_EQ(start_search(game, 60), 1);
    const std::vector<std::string> lines = captured_lines();
    size_t result = 0;
    while (result < lines.size() && lines[result].rfind(" --> ", 0) != 0) ++result;
    ASSERT_LT(result, lines.size()) << captured;
    ASSERT_GE(result, 2u);
    EXPECT_EQ(lines[result - 1], "Mate in 2 (2 ply)");
    EXPECT_EQ(lines[result], " --> Nf6 159.98");
    // Stopped by the mate well before the depth limit: the last summary is of an iteration below 5 plies.
    EXPECT_TRUE(std::regex_match(lines[result - 2], summary_line)) << lines[result - 2];
    EXPECT_TRUE(lines[result - 2].rfind("[ 2]", 0) == 0 || lines[result - 2].rfind("[ 3]", 0) == 0 ||
                lines[result - 2].rfind("[ 4]", 0) == 0 || lines[result - 2].rfind("[ 5]", 0) == 0)
        << lines[result - 2];
    EXPECT_TRUE(std::regex_match(lines[result + 1], std::regex("     (\\S+ )+"))) << lines[result + 1];
    EXPECT_TRUE(std::regex_match(lines[result + 2],
                                 std::regex(R"(\d+ nodes visited \(\d+ \[\d+\.\d\d%\] in transposition table\), \S+ nodes/s)")))
        << lines[result + 2];
    EXPECT_TRUE(std::regex_match(lines[result + 3], std::regex(R"(\d+ branches pruned \(\d+\.\d% on first move\))")));
    EXPECT_TRUE(std::regex_match(lines[result + 4],
                                 std::regex(R"(\d+ positions evaluated \(average branching ratio \d+\.\d\d\))")));
    EXPECT_EQ(lines.size(), result + 5);
    EXPECT_STREQ(move_to_uci(game->move_history[0]), "d5f6");
    game_free(game);
}

int polls;
int abort_at;
bool counting_poll(Game*) { return ++polls >= abort_at; }
Move completed_best;
int completed;
void remember_iteration(Game*, const IterationReport* report) {
    completed_best = report->pv[0];
    ++completed;
}

TEST(Driver, InterruptedIterationLeavesTheLastCompletedChoice) {
    for (int stop_at : {2, 4, 9}) {
        Game* game = watched("r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9");
        polls = 0;
        abort_at = stop_at;
        game->poll = counting_poll;
        completed = 0;
        completed_best = 0;
        iteration_hook = remember_iteration;
        EXPECT_EQ(start_search(game, 60), 1);
        iteration_hook = nullptr;
        EXPECT_EQ(abort_flag, 1) << "stop at poll " << stop_at;
        ASSERT_GT(completed, 0) << captured;
        EXPECT_EQ(game->move_history[game->ply - 1], completed_best) << captured;
        // One summary per completed iteration, after the first report.
        int summaries = 0;
        for (const std::string& line : captured_lines())
            if (std::regex_match(line, summary_line)) ++summaries;
        EXPECT_EQ(summaries, completed + 1) << captured;
        game_free(game);
    }
}

TEST(Driver, TableLineFollowsOnlyMovesOfThePosition) {
    Game* game = watched(START);
    // Every reply position gets a slot whose move does not exist there (a queen from the empty a5).
    MoveList list;
    generate_moves(&list, game->board, game->side);
    const Move phantom = make_move_word(32, 24, QUEEN, BLACK, 24);
    for (int i = 0; i < list.count; ++i) {
        make_move(game, list.moves[i]);
        tt_store(game->tt, key_low(game->board->key), key_high(game->board->key), 0, 0, 0, phantom);
        unmake_move(game);
    }
    EXPECT_EQ(start_search(game, 1), 1);
    const std::vector<std::string> lines = captured_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("     \\S+ "))) << captured;
    EXPECT_EQ(board_check(game->board, game->side, game->board_stack), nullptr);
    EXPECT_EQ(game->ply, 1);
    game_free(game);
}

// A line at ply p: the initial position copied to Board p, as if reached by a long game.
Game* long_line(int p) {
    Game* game = watched(START);
    game->board_stack[p] = game->board_stack[0];
    game->repetition_count[game->board->key & 0xFFFF] -= 1;
    game->ply = p;
    game->board = game->board_stack + p;
    game->repetition_count[game->board->key & 0xFFFF] += 1;
    return game;
}

TEST(Driver, StaysInsideTheBoardStack) {
    Game* game = long_line(GAME_PLY_LIMIT - 1);
    set_time_limit(game, 300);
    EXPECT_EQ(start_search(game, 60), 1);
    EXPECT_EQ(game->ply, GAME_PLY_LIMIT);
    captured.clear();
    const GameSnapshot before = snapshot(game);
    EXPECT_EQ(start_search(game, 60), 0);
    EXPECT_EQ(captured, "No search: the game has reached its length limit\n");
    EXPECT_TRUE(same_as(game, before));
    game_free(game);
}

}  // namespace
