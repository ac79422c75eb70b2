// The driver: its refusals and draw messages, the report lines, mates, interrupted iterations, the table line,
// and the room it needs on the board stack.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "board/board_check.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/uci_text.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/draw.h"
#include "search/random.h"
#include "search/report.h"
#include "search/search.h"
#include "search/search_call.h"
#include "search/strength.h"
#include "search/tt.h"
#include "search_support.h"
#include "support.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10";

// A Game whose searches print into `captured` and stop only when told.
Game* watched(const char* fen, const char* moves = "") {
    Game* game = game_at(fen);
    if (!game) return nullptr;
    EXPECT_TRUE(play_moves(game, moves)) << moves;
    captured.clear();
    watching = Watching{};
    random_seed(4357);
    return game;
}

// Each check reads the figures back and prints them again with the program's format: the line must come out
// the same, character for character.
bool same_prefix(const std::string& line, int used, const char* again) {
    return used > 0 && size_t(used) == std::strlen(again) && line.compare(0, size_t(used), again) == 0;
}

// "[ n]  score  seconds  moves   (EBR = x.xx)   main / quiet", then `rest` when given.
bool is_summary(const std::string& line, const char* rest = nullptr) {
    int n, moves, main_plies, quiet_plies, used = 0;
    double score, seconds, ebr;
    if (std::sscanf(line.c_str(), "[%d] %lf %lf %d (EBR = %lf) %d /%d%n", &n, &score, &seconds, &moves, &ebr,
                    &main_plies, &quiet_plies, &used) != 7)
        return false;
    char again[256];
    std::snprintf(again, sizeof again, "[%2d] %+7.2f % 7.2f %8d   (EBR = %5.2f)    %2d /%2d", n, score, seconds, moves,
                  ebr, main_plies, quiet_plies);
    return same_prefix(line, used, again) &&
           (rest ? line.substr(size_t(used)) == rest : line.compare(size_t(used), 3, "   ") == 0);
}

// Five spaces, then moves each followed by one space.
bool is_table_line(const std::string& line) {
    if (line.size() < 7 || line.compare(0, 5, "     ") != 0 || line.back() != ' ') return false;
    for (size_t i = 5; i + 1 < line.size(); ++i)
        if (line[i] == ' ' && (line[i + 1] == ' ' || line[i - 1] == ' ')) return false;
    return true;
}

bool is_statistics(const std::vector<std::string>& lines, size_t first) {
    if (lines.size() < first + 3) return false;
    int a, b, used = 0;
    double x, y;
    char again[256];
    if (std::sscanf(lines[first].c_str(), "%d nodes visited (%d [%lf%%] in transposition table), %lf nodes/s%n", &a, &b,
                    &x, &y, &used) != 4)
        return false;
    std::snprintf(again, sizeof again, "%d nodes visited (%d [%.2f%%] in transposition table), %g nodes/s", a, b, x, y);
    if (!same_prefix(lines[first], used, again) || lines[first].size() != size_t(used)) return false;
    if (std::sscanf(lines[first + 1].c_str(), "%d branches pruned (%lf%% on first move)%n", &a, &x, &used) != 2)
        return false;
    std::snprintf(again, sizeof again, "%d branches pruned (%.1f%% on first move)", a, x);
    if (!same_prefix(lines[first + 1], used, again)) return false;
    if (std::sscanf(lines[first + 2].c_str(), "%d positions evaluated (average branching ratio %lf)%n", &a, &x,
                    &used) != 2)
        return false;
    std::snprintf(again, sizeof again, "%d positions evaluated (average branching ratio %.2f)", a, x);
    return same_prefix(lines[first + 2], used, again);
}

TEST(Repetition, ScanAndThreefold) {
    struct Row {
        const char* moves;
        int nulls;  // null moves made after them
        int scan;
        bool threefold;
    };
    const Row rows[] = {
        {"g1f3 g8f6 f3g1 f6g8", 0, 1, false},      {"g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 0, 2, true},
        {"g1f3 g8f6 f3g1 f6g8 e2e4", 0, 0, false}, {"g1f3 g8f6 f3g1 f6g8 g1f3 b8c6 f3g1 c6b8", 0, 2, true},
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
        {"fifty moves", "4k3/8/8/8/8/8/4P3/R3K3 w - - 100 80", "", "Draw (50 moves without pawn move or capture)\n"},
        {"threefold", START, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", "Draw (position repeated 3 times)\n"},
        {"no legal move", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "", ""},
    };
    for (const Row& r : rows) {
        Game* game = watched(r.fen, r.moves);
        ASSERT_NE(game, nullptr) << r.name;
        const GameSnapshot before = snapshot(game);
        EXPECT_FALSE(search_to(game, 60).played) << r.name;
        EXPECT_EQ(captured, r.text) << r.name;
        EXPECT_TRUE(same_as(game, before)) << r.name;
        game_free(game);
    }
}

TEST(Driver, SingleLegalMoveIsPlayedWithoutIterating) {
    Game* game = watched("7k/8/8/8/8/8/6q1/7K w - - 0 1");
    EXPECT_TRUE(search_to(game, 60).played);
    const std::vector<std::string> lines = captured_lines();
    ASSERT_EQ(lines.size(), 1u) << captured;
    EXPECT_TRUE(is_summary(lines[0], "   1.  Kxg2  ")) << lines[0];
    EXPECT_EQ(lines[0].rfind("[ 1]", 0), 0u) << lines[0];
    EXPECT_EQ(game->ply, 1);
    EXPECT_STREQ(move_to_uci(game->move_history[0]), "h1g2");
    game_free(game);
}

TEST(Driver, FindsTheMateInTwoAndStops) {
    Game* game = watched(MATE_IN_TWO);
    EXPECT_TRUE(search_to(game, 60).played);
    const std::vector<std::string> lines = captured_lines();
    size_t result = 0;
    while (result < lines.size() && lines[result].rfind(" --> ", 0) != 0) ++result;
    ASSERT_LT(result, lines.size()) << captured;
    ASSERT_GE(result, 2u);
    EXPECT_EQ(lines[result - 1], "Mate in 2 (2 ply)");
    EXPECT_EQ(lines[result], " --> Nf6 159.98");
    // Stopped by the mate well before the depth limit: the last summary is of an iteration below 5 plies.
    EXPECT_TRUE(is_summary(lines[result - 2])) << lines[result - 2];
    EXPECT_TRUE(lines[result - 2].rfind("[ 2]", 0) == 0 || lines[result - 2].rfind("[ 3]", 0) == 0 ||
                lines[result - 2].rfind("[ 4]", 0) == 0 || lines[result - 2].rfind("[ 5]", 0) == 0)
        << lines[result - 2];
    EXPECT_TRUE(is_table_line(lines[result + 1])) << lines[result + 1];
    EXPECT_TRUE(is_statistics(lines, result + 2)) << captured;
    EXPECT_EQ(lines.size(), result + 5);
    EXPECT_STREQ(move_to_uci(game->move_history[0]), "d5f6");
    game_free(game);
}

TEST(Driver, RandomOrderingBonusOnlyInTheFirstTenPlies) {
    struct Row {
        const char* moves;
        bool draws;  // quiet root moves draw from the generator
    };
    const Row rows[] = {
        {"e2e3 e7e6 d2d3 d7d6 c2c3 c7c6 b2b3 b7b6 a2a3", true},        // ply 9
        {"e2e3 e7e6 d2d3 d7d6 c2c3 c7c6 b2b3 b7b6 a2a3 a7a6", false},  // ply 10
    };
    for (const Row& r : rows) {
        Game* game = watched(START, r.moves);  // seeds 4357, whose first number is 3510405877
        EXPECT_TRUE(search_to(game, 1).played) << r.moves;
        EXPECT_EQ(random_next() != 3510405877u, r.draws) << r.moves;
        game_free(game);
    }
}

TEST(Driver, InterruptedIterationLeavesTheLastCompletedChoice) {
    for (int stop_at : {2, 4, 9}) {
        Game* game = watched("r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9");
        watching.stop_at = stop_at;
        EXPECT_TRUE(search_to(game, 60).played);
        EXPECT_GE(watching.polls, stop_at) << "stop at poll " << stop_at;
        ASSERT_GT(watching.completed, 0) << captured;
        EXPECT_EQ(game->move_history[game->ply - 1], watching.completed_best) << captured;
        // One summary per completed iteration, after the first report.
        int summaries = 0;
        for (const std::string& line : captured_lines())
            if (is_summary(line)) ++summaries;
        EXPECT_EQ(summaries, watching.completed + 1) << captured;
        game_free(game);
    }
}

// A node limit ends the search like a stop request: the move of the last completed iteration is played (the
// best-ordered root move when none completed), the search made exactly the allowed moves, and the Game holds
// that one move more.
TEST(Driver, NodeLimitEndsTheSearchWithTheLastCompletedChoice) {
    for (uint64_t limit : {1u, 3000u, 40000u, 250000u}) {
        // Both sides may still castle, so the driver leaves the root's castled flags as they are.
        Game* game = watched("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
        const GameSnapshot before = snapshot(game);
        const SearchResult result = search_to(game, 60, limit);
        EXPECT_TRUE(result.played);
        EXPECT_EQ(result.statistics.move_count, limit);
        const Move played = game->move_history[game->ply - 1];
        EXPECT_EQ(result.move, played);
        if (watching.completed > 0) {
            EXPECT_EQ(played, watching.completed_best) << "limit " << limit << "\n" << captured;
        }
        EXPECT_EQ(watching.completed > 0, limit > 1) << "limit " << limit << "\n" << captured;
        EXPECT_EQ(game->ply, before.ply + 1);
        EXPECT_EQ(board_check(game->board, game->side, game->board_stack), nullptr);
        unmake_move(game);
        EXPECT_TRUE(same_as(game, before)) << "limit " << limit;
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
    EXPECT_TRUE(search_to(game, 1).played);
    const std::vector<std::string> lines = captured_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(is_table_line(lines[2]) && lines[2].find(' ', 5) == lines[2].size() - 1) << captured;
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
    SearchLimits limits;
    limits.time_ms = 300;
    EXPECT_TRUE(run_search(game, limits, &watching).played);
    EXPECT_EQ(game->ply, GAME_PLY_LIMIT);
    captured.clear();
    const GameSnapshot before = snapshot(game);
    EXPECT_FALSE(search_to(game, 60).played);
    EXPECT_EQ(captured, "No search: the game has reached its length limit\n");
    EXPECT_TRUE(same_as(game, before));
    game_free(game);
}

}  // namespace

namespace {

// A weak level searches a few best lines within its moves and plays the one its bonus favours: the line that
// strength_choice picks among the lines the same search finds at full strength, played on the Game.
TEST(Driver, AStrengthLevelPlaysTheLineItsBonusFavours) {
    struct Row {
        const char* fen;
        int elo;
        bool other_than_best;  // the bonus moves the choice off the best line
    };
    const Row rows[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 1000, false},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 1200, true},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 1400, true},
        {"8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1", 1000, true},
    };
    for (const Row& r : rows) {
        const StrengthLevel level = strength_level(r.elo);
        ASSERT_GT(level.bonus_cp, 0) << r.elo;
        SearchLimits plain;
        plain.nodes = level.nodes;
        plain.lines = level.lines;
        Game* game = watched(r.fen);
        const SearchResult full = run_search(game, plain, nullptr);
        ASSERT_GE(full.lines.size(), 2u) << r.fen << " at " << r.elo;
        const size_t pick = size_t(strength_choice(full.lines, game->board_stack[0].key, r.elo, level.bonus_cp));
        game_free(game);

        game = watched(r.fen);
        SearchLimits weak;
        weak.strength_elo = r.elo;
        const SearchResult chosen = run_search(game, weak, nullptr);
        ASSERT_TRUE(chosen.played);
        EXPECT_EQ(chosen.move, full.lines[pick].pv[0]) << r.fen << " at " << r.elo;
        EXPECT_EQ(chosen.line_played, int(pick)) << r.fen << " at " << r.elo;
        EXPECT_EQ(chosen.move != full.move, r.other_than_best) << r.fen << " at " << r.elo;
        EXPECT_EQ(game->ply, 1);
        EXPECT_EQ(game->move_history[0], chosen.move);
        EXPECT_EQ(board_check(game->board, game->side, game->board_stack), nullptr);
        game_free(game);
    }
}

}  // namespace

namespace {

// The report text shows node figures past 2^32 whole.
TEST(Driver, ReportsShowNodeCountsPastTwoToTheThirtySecond) {
    SearchReport r{};
    r.kind = ReportKind::ITERATION;
    r.depth = 20;
    r.nodes = 6000000000ull;
    char text[REPORT_TEXT_SIZE];
    format_report(r, text, sizeof text);
    EXPECT_EQ(std::string(text), "[20]   +0.00    0.00 6000000000   (EBR =  0.00)     0 / 0   \n");
    r = SearchReport{};
    r.kind = ReportKind::BEST_MOVE;
    const Move e4 = make_move_word(12, 28, PAWN, WHITE, 0);
    r.moves = &e4;
    r.statistics.move_count = 5000000000ull;
    r.statistics.node_count = 2500000000ull;
    r.elapsed_us = 1000000;
    format_report(r, text, sizeof text);
    EXPECT_NE(std::string(text).find("5000000000 nodes visited"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find("2500000000 positions evaluated (average branching ratio 2.00)"),
              std::string::npos)
        << text;
}

// Touching the tables before the first search changes nothing in them: the search after it is the search
// without it, to the node.
TEST(Driver, TouchingTheTablesChangesNothing) {
    Game* game = watched(START);
    const uint64_t key = game->board->key;
    tt_store(game->tt, key_low(key), key_high(key), 3, 77, TT_EXACT, 0);
    touch_search_tables(game);
    TTEntry entry;
    ASSERT_TRUE(tt_probe(game->tt, key_low(key), key_high(key), &entry));
    EXPECT_EQ(entry.score, 77);
    EXPECT_EQ(entry.depth, 3);
    game_free(game);

    game = watched(START, "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6 d2d3 d7d6");
    const SearchResult plain = search_to(game, 6);
    game_free(game);
    game = watched(START, "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6 d2d3 d7d6");
    touch_search_tables(game);
    const SearchResult touched = search_to(game, 6);
    EXPECT_EQ(touched.move, plain.move);
    EXPECT_EQ(touched.statistics.move_count, plain.statistics.move_count);
    game_free(game);
}

}  // namespace
