// The engine thread without a display: a search beside the caller's thread leaves the shown Game exactly as a
// search on it would, a stop plays the last completed iteration's move, a cancelled search leaves the Game as
// it was; and the end-of-game rules and the clocks the windows show. Built with ThreadSanitizer
// (-fsanitize=thread), the readings of the shown Game during a search must stay race-free.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_control.h"
#include "app/game_clock.h"
#include "app/game_end.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "eval/eval.h"
#include "game/game.h"
#include "search/random.h"
#include "search/search_call.h"
#include "support.h"

namespace {

std::vector<std::string> printed;

// A reference search's listener: its report text into `printed`.
struct Collect : SearchListener {
    void text(const char* text) override { printed.emplace_back(text); }
};

SearchResult reference_search(Game* game, int depth) {
    SearchLimits limits;
    limits.depth = depth;
    Collect collect;
    return run_search(game, limits, &collect);
}

// What a search printed, without the figures that depend on the machine's speed: depth, score and moves of
// each iteration's line, and the announced move.
std::vector<std::string> search_signature(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t;
    static const std::regex iteration(R"(^\[\s*(\d+)\]\s+(\S+)\s+\S+\s+(\d+))");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < all.size()) {
        const size_t end = all.find('\n', start);
        const std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::smatch m;
        if (std::regex_search(line, m, iteration))
            lines.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str());
        else if (line.rfind(" --> ", 0) == 0)
            lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

Game* game_after(const char* fen, const std::vector<const char*>& moves) {
    Game* g = game_at(fen);
    for (const char* text : moves) {
        const Move m = parse_move(g, text);
        EXPECT_TRUE(m && game_play_move(g, m)) << text;
        g->length = g->ply;
    }
    return g;
}

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const MIDDLE_GAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";

// What the event loop does while the engine thinks: it reads and draws the shown Game, never evaluates it.
void look_at_shown_game(Game* shown) {
    MoveList list;
    generate_moves(&list, shown->board, shown->side);
    game_end(shown);
    current_pawn_entry(shown);
    current_piece_square_table(shown, KNIGHT, WHITE);
    std::vector<std::string> texts;
    engine_take_texts(&texts);
    printed.insert(printed.end(), texts.begin(), texts.end());
}

void wait_while_looking(Game* shown, bool (*done)()) {
    while (!done()) {
        look_at_shown_game(shown);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool finished() { return engine_finished(); }
bool has_best_move() { return engine_best_so_far() != NULL_MOVE; }

struct EngineControl : testing::Test {
    void SetUp() override {
        std::vector<std::string> left;
        engine_take_texts(&left);  // a test's last search may have printed after it looked
        printed.clear();
        engine_set_wake(nullptr);
    }
    void TearDown() override { engine_release(); }
};

// Two depth-limited searches in a row, on a Game of its own and through the engine thread: the same lines, the
// same moves, and the same Game after each, so the second search also finds the tables the first one left.
TEST_F(EngineControl, SearchesOnTheThreadLeaveTheGameAsSearchesOnItWould) {
    for (const char* fen : {START, MIDDLE_GAME}) {
        GamePtr reference(game_after(fen, {}));
        GamePtr shown(game_after(fen, {}));
        for (int round = 0; round < 2; ++round) {
            printed.clear();
            random_seed(7 + round);
            ASSERT_TRUE(reference_search(reference.get(), 6).played);
            const std::vector<std::string> want = search_signature(printed);

            printed.clear();
            random_seed(7 + round);
            const uint64_t key_before = shown->board->key;
            ASSERT_TRUE(engine_start(shown.get(), EngineJob{0, 0, 6}));
            wait_while_looking(shown.get(), finished);
            EXPECT_EQ(shown->board->key, key_before) << "the shown Game changed during the search";
            const EngineOutcome outcome = engine_collect(shown.get(), true);
            look_at_shown_game(shown.get());
            ASSERT_TRUE(outcome.played);
            EXPECT_EQ(search_signature(printed), want) << fen << ", search " << round + 1;
            EXPECT_EQ(shown->ply, reference->ply);
            EXPECT_EQ(shown->board->key, reference->board->key);
            EXPECT_EQ(shown->move_history[shown->ply - 1], outcome.move);
            EXPECT_EQ(std::memcmp(shown->board, reference->board, sizeof(Board)), 0);
            EXPECT_EQ(std::memcmp(shown->board - 1, reference->board - 1, sizeof(Board)), 0)
                << "the root Board as the driver marked it";
            EXPECT_EQ(std::memcmp(shown->killer1, reference->killer1, sizeof shown->killer1), 0);
            EXPECT_EQ(std::memcmp(shown->countermove, reference->countermove, sizeof shown->countermove), 0);
            EXPECT_EQ(std::memcmp(shown->repetition_count, reference->repetition_count, sizeof shown->repetition_count),
                      0);
            EXPECT_NE(shown->tt, nullptr);
        }
    }
}

// Move now: the search ends at the request and the move of the last completed iteration is played.
TEST_F(EngineControl, AStopPlaysTheLastCompletedIterationsMove) {
    GamePtr shown(game_after(START, {"e4", "e5"}));
    ASSERT_TRUE(engine_start(shown.get(), EngineJob{0, 0, 60}));
    wait_while_looking(shown.get(), has_best_move);
    engine_request_stop(false);
    wait_while_looking(shown.get(), finished);
    const Move best = engine_best_so_far();
    const EngineOutcome outcome = engine_collect(shown.get(), true);
    ASSERT_TRUE(outcome.played);
    EXPECT_EQ(outcome.move, best);
    EXPECT_EQ(shown->ply, 3);
    EXPECT_EQ(shown->move_history[2], best);
    std::vector<std::string> texts;
    engine_take_texts(&texts);
    printed.insert(printed.end(), texts.begin(), texts.end());
    bool announced = false;
    for (const std::string& t : printed) announced = announced || t.rfind(" --> ", 0) == 0;
    EXPECT_TRUE(announced);
}

// A search ended for a change of the game: the line, the replayable moves and the tables are the Game's own
// again, and the move it would have announced is not printed.
TEST_F(EngineControl, ACancelledSearchLeavesTheGameAsItWas) {
    GamePtr shown(game_after(START, {"d4", "d5", "c4", "e6", "Nc3"}));
    game_take_back(shown.get());
    game_take_back(shown.get());  // two moves left to replay
    const std::vector<Board> line(shown->board_stack, shown->board_stack + shown->length + 1);
    const std::vector<Move> moves(shown->move_history, shown->move_history + shown->length);
    TranspositionTable* const tt = shown->tt;
    PawnHashTable* const pawns = shown->pawn_hash;

    ASSERT_TRUE(engine_start(shown.get(), EngineJob{0, 0, 60}));
    EXPECT_EQ(shown->tt, nullptr) << "the table is lent to the search";
    EXPECT_NE(shown->pawn_hash, pawns);
    wait_while_looking(shown.get(), has_best_move);
    engine_request_stop(true);
    const EngineOutcome outcome = engine_collect(shown.get(), false);
    look_at_shown_game(shown.get());
    EXPECT_TRUE(outcome.played) << "the copy got the move";
    EXPECT_EQ(shown->ply, 3);
    EXPECT_EQ(shown->length, 5);
    EXPECT_EQ(std::memcmp(shown->board_stack, line.data(), sizeof(Board) * line.size()), 0);
    EXPECT_EQ(std::memcmp(shown->move_history, moves.data(), sizeof(Move) * moves.size()), 0);
    EXPECT_EQ(shown->tt, tt);
    EXPECT_EQ(shown->pawn_hash, pawns);
    for (const std::string& t : printed) EXPECT_NE(t.rfind(" --> ", 0), 0u) << t;
    EXPECT_FALSE(engine_running());
    EXPECT_TRUE(engine_start(shown.get(), EngineJob{50, 0, 60})) << "the next search starts";
    engine_collect(shown.get(), false);
}

// A weak level plays on the shown Game what the search call plays at that level (its choice among the best
// lines is the search's, tested with it), and the shown Game is then the root position with that move played.
TEST_F(EngineControl, AWeakLevelPlaysTheSearchCallsMove) {
    const char* const pawn_ending = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";  // where the level's choice is not the best
    for (const char* fen : {pawn_ending, MIDDLE_GAME}) {
        GamePtr reference(game_after(fen, {}));
        random_seed(11);
        SearchLimits limits;
        limits.depth = 5;
        limits.strength_elo = 1200;
        const SearchResult searched = run_search(reference.get(), limits, nullptr);
        ASSERT_TRUE(searched.played);

        GamePtr shown(game_after(fen, {}));
        random_seed(11);
        ASSERT_TRUE(engine_start(shown.get(), EngineJob{0, 0, 5, 1200}));
        wait_while_looking(shown.get(), finished);
        const EngineOutcome outcome = engine_collect(shown.get(), true);
        ASSERT_TRUE(outcome.played);
        EXPECT_EQ(outcome.move, searched.move) << fen;
        EXPECT_EQ(shown->ply, 1);
        EXPECT_EQ(shown->move_history[0], searched.move);
        GamePtr played(game_after(fen, {}));
        ASSERT_TRUE(game_play_move(played.get(), searched.move));
        EXPECT_EQ(shown->board->key, played->board->key);
        EXPECT_EQ(shown->repetition_count[shown->board->key & 0xFFFF], 1);
    }
}

// A clock's job ends at its soft limit, long before its hard one (under the half rule alone this search would
// run for five minutes): the job's soft limit reaches the search, adapting or not.
TEST_F(EngineControl, AClocksJobEndsAtItsSoftLimit) {
    for (const bool adapts : {false, true}) {
        GamePtr shown(game_after(MIDDLE_GAME, {}));
        EngineJob job{600000, 0, 60};
        job.soft_ms = 1;
        job.soft_adapts = adapts;
        ASSERT_TRUE(engine_start(shown.get(), job));
        wait_while_looking(shown.get(), finished);
        EXPECT_TRUE(engine_collect(shown.get(), true).played) << (adapts ? "adapting" : "fixed");
    }
}

std::string all_printed() {
    std::string all;
    for (const std::string& t : printed) all += t;
    return all;
}

// The nodes the strongest level's announcement gives.
long long announced_nodes(const std::string& text) {
    std::smatch m;
    static const std::regex nodes(R"((\d+) nodes visited)");
    return std::regex_search(text, m, nodes) ? std::stoll(m[1].str()) : -1;
}

// The strongest level: the Strong style plays the move the search call's Strong style plays, on the shown Game
// at its own ply (the Game's root ply, left from a search at another ply, is not the Strong style's to set),
// tells each iteration as the Iterations window shows the classic one's and announces its move; its engine
// keeps its table for the next search, until a new game.
TEST_F(EngineControl, TheStrongestLevelPlaysTheStrongStylesMove) {
    GamePtr reference(game_after(MIDDLE_GAME, {"a3", "Bd7"}));
    SearchLimits limits;
    limits.depth = 7;
    limits.style = SearchStyle::STRONG;
    const SearchResult searched = run_search(reference.get(), limits, nullptr);
    ASSERT_TRUE(searched.played);

    GamePtr shown(game_after(MIDDLE_GAME, {"a3", "Bd7"}));
    shown->root_ply = 0;
    EngineJob job{0, 0, 7};
    job.strongest = true;
    ASSERT_TRUE(engine_start(shown.get(), job));
    wait_while_looking(shown.get(), finished);
    const EngineOutcome outcome = engine_collect(shown.get(), true);
    look_at_shown_game(shown.get());
    ASSERT_TRUE(outcome.played);
    EXPECT_EQ(outcome.move, searched.move);
    EXPECT_EQ(shown->ply, 3);
    EXPECT_EQ(shown->move_history[2], searched.move);
    EXPECT_EQ(shown->board->key, reference->board->key);
    EXPECT_EQ(std::memcmp(shown->board_stack + 2, reference->board_stack + 2, sizeof(Board)), 0) << "the root";

    const std::string first = all_printed();
    for (int depth = 1; depth <= 7; ++depth)
        EXPECT_TRUE(std::regex_search(first, std::regex("(^|\n)\\[ ?" + std::to_string(depth) + "\\] [-+ ]")))
            << "iteration " << depth << " in:\n"
            << first;
    GamePtr root(game_after(MIDDLE_GAME, {"a3", "Bd7"}));
    MoveList legal;
    game_legal_moves(root.get(), &legal);
    char san[MOVE_TEXT_SIZE];
    EXPECT_NE(first.find(std::string("\n --> ") + move_to_san(searched.move, &legal, san) + " "), std::string::npos)
        << first;
    // The iteration lines number the moves from the root: White's second move here.
    EXPECT_NE(first.find("   2. " + std::string(move_to_san(searched.move, &legal, san))), std::string::npos) << first;

    // The same position again: the kept table saves nodes; after a new game, none are saved.
    const auto nodes_again = [&] {
        printed.clear();
        game_take_back(shown.get());
        shown->length = shown->ply;
        EXPECT_TRUE(engine_start(shown.get(), job));
        wait_while_looking(shown.get(), finished);
        EXPECT_TRUE(engine_collect(shown.get(), true).played);
        look_at_shown_game(shown.get());
        return announced_nodes(all_printed());
    };
    const long long fresh = announced_nodes(first);
    ASSERT_GT(fresh, 0) << first;
    EXPECT_LT(nodes_again(), fresh);
    engine_new_game();
    EXPECT_EQ(nodes_again(), fresh);
}

TEST(GameEnd, TheRulesAfterAMove) {
    struct Case {
        const char* fen;
        std::vector<const char*> moves;
        GameEnd want;
        const char* result;
    };
    const char* const half_moves_99 = "4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80";
    const Case cases[] = {
        {START, {"f3", "e5", "g4", "Qh4"}, GameEnd::CHECKMATE, "0-1"},
        {"7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", {"Qf7"}, GameEnd::STALEMATE, "\xC2\xBD-\xC2\xBD"},
        {START, {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"}, GameEnd::REPETITION, "\xC2\xBD-\xC2\xBD"},
        {START, {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"}, GameEnd::NONE, ""},
        {half_moves_99, {"Ra2"}, GameEnd::FIFTY_MOVES, "\xC2\xBD-\xC2\xBD"},
        {half_moves_99, {"e3"}, GameEnd::NONE, ""},                                // a pawn move starts the count again
        {"4k3/8/4K3/8/8/8/8/R7 w - - 99 80", {"Ra8"}, GameEnd::CHECKMATE, "1-0"},  // mate on the 100th ply
        {"k7/8/8/8/8/8/1r6/KN6 w - - 0 1", {"Kxb2"}, GameEnd::MATERIAL, "\xC2\xBD-\xC2\xBD"},
        {"k7/8/8/8/8/8/8/KN6 w - - 0 1", {}, GameEnd::NONE, ""},  // as read: no move, no draw
        {"4k3/8/8/8/8/8/8/4K3 w - - 120 1", {}, GameEnd::NONE, ""},
    };
    for (const Case& c : cases) {
        GamePtr g(game_after(c.fen, c.moves));
        const GameEnd end = game_end(g.get());
        EXPECT_EQ(int(end), int(c.want)) << c.fen << " after " << c.moves.size() << " moves";
        EXPECT_STREQ(game_end_result(end, g->side), c.result) << c.fen;
    }
    EXPECT_STREQ(game_end_title(GameEnd::REPETITION), "Vela - draw by repetition");
    EXPECT_STREQ(game_end_title(GameEnd::FIFTY_MOVES), "Vela - draw by the fifty-move rule");
    EXPECT_STREQ(game_end_title(GameEnd::MATERIAL), "Vela - draw by insufficient material");
}

TEST(GameClock, TheSideToMovesClockRunsAndTheMoverGetsTheIncrement) {
    GameClock clock;
    const int64_t s = 1000000;
    clock_start(&clock, 180000, 2000, 0, 0);
    EXPECT_EQ(clock_left_us(&clock, 0, 10 * s), 170 * s);
    EXPECT_EQ(clock_left_us(&clock, 1, 10 * s), 180 * s);
    clock_moved(&clock, 0, 10 * s);  // White moved after 10 s: +2 s, Black's clock runs
    EXPECT_EQ(clock_left_us(&clock, 0, 20 * s), 172 * s);
    EXPECT_EQ(clock_left_us(&clock, 1, 20 * s), 170 * s);
    clock_stop(&clock, 20 * s);  // a take-back: nothing runs
    EXPECT_EQ(clock_left_us(&clock, 1, 90 * s), 170 * s);
    EXPECT_EQ(clock_fallen(&clock, 1000 * s), -1);
    clock_moved(&clock, 0, 100 * s);
    EXPECT_EQ(clock_fallen(&clock, 100 * s + 170 * s - 1), -1);
    EXPECT_EQ(clock_fallen(&clock, 100 * s + 170 * s), 1);
    EXPECT_EQ(clock_left_us(&clock, 1, 400 * s), 0);
    clock_moved(&clock, 1, 400 * s);  // a fallen clock gets no increment
    EXPECT_EQ(clock_left_us(&clock, 1, 400 * s), 0);
}

TEST(GameClock, Texts) {
    const struct {
        int64_t us;
        const char* want;
    } cases[] = {{180000000, "3:00"}, {179999999, "2:59"}, {10000000, "0:10"}, {9999999, "0:09.9"}, {100000, "0:00.1"},
                 {99999, "0:00.0"},   {0, "0:00.0"},       {-5, "0:00.0"},     {900000000, "15:00"}};
    for (const auto& c : cases) {
        char text[16];
        EXPECT_STREQ(clock_text(c.us, text), c.want) << c.us;
    }
}

}  // namespace
