// The Game record and the game-level moves: refusals leave no trace, take-back and replay keep the counts.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/movegen.h"
#include "board/uci_text.h"
#include "eval/tables.h"
#include "formats/fen.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/random.h"
#include "search/search.h"
#include "search/search_call.h"
#include "search/tt.h"
#include "support.h"

namespace {

Game* new_game() {
    Game* game = game_alloc();
    game_new_game(game);
    return game;
}

TEST(Game, NewGame) {
    Game* game = new_game();
    EXPECT_EQ(game->ply, 0);
    EXPECT_EQ(game->length, 0);
    EXPECT_EQ(game->side, SIDE_WHITE);
    EXPECT_EQ(game->board, game->board_stack);
    EXPECT_EQ(game->capacity, GAME_CAPACITY);
    EXPECT_EQ(game->board->key, game->board->pawn_key);
    EXPECT_EQ(game->board->unmoved, 0xFFFF00000000FFFFULL);
    EXPECT_EQ(game->board->material[WHITE], 4175);
    EXPECT_EQ(game->repetition_count[game->board->key & 0xFFFF], 1);
    EXPECT_NE(game->tt, nullptr);
    EXPECT_NE(game->pawn_hash, nullptr);

    // Starting again forgets the old line and its repetition counts.
    ASSERT_TRUE(play_line(game, "g1f3"));
    const uint64_t after = game->board->key;
    game_new_game(game);
    EXPECT_EQ(game->ply, 0);
    EXPECT_EQ(game->length, 0);
    EXPECT_EQ(game->repetition_count[after & 0xFFFF], 0);
    EXPECT_EQ(game->repetition_count[game->board->key & 0xFFFF], 1);
    game_free(game);
    game_free(nullptr);
}

// game_move_number at every ply of a line: from the loaded number, one more with each move of Black, whoever
// moved first and wherever the line stands now; a new game counts from 1 again.
TEST(Game, MoveNumberOfEachPly) {
    struct Case {
        const char* fen;
        const char* moves;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 59", "e1d1 e8d8 d1c1 d8c8", {59, 59, 60, 60, 61}},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 59", "e8d8 e1d1 d8c8 d1c1", {59, 60, 60, 61, 61}},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "e8d8", {1, 2}},
    };
    for (const auto& c : cases) {
        Game* game = game_at(c.fen);
        ASSERT_TRUE(play_line(game, c.moves)) << c.moves;
        // The same numbers from the end of the line, from its middle and from its start.
        for (int at : {game->length, 1, 0}) {
            while (game->ply > at) game_take_back(game);
            for (int i = 0; i <= game->length; ++i)
                EXPECT_EQ(game_move_number(*game, i), c.numbers[size_t(i)]) << c.fen << " at " << at << " ply " << i;
        }
        game_new_game(game);
        EXPECT_EQ(game_move_number(*game, 0), 1);
        EXPECT_EQ(game_move_number(*game, 1), 1);
        EXPECT_EQ(game_move_number(*game, 2), 2);
        game_free(game);
    }
}

TEST(Game, RefusedMoveLeavesNoTrace) {
    // The e2 knight is pinned by the rook on e7; the king may not step next to the other king.
    struct Case {
        const char* fen;
        const char* move;
    };
    const Case cases[] = {
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3"},
        {"8/8/8/8/8/3k4/8/4K3 w - - 0 1", "e1e2"},
        {"4k3/8/8/8/8/3n4/8/K7 w - - 0 1", "a1b2"},
    };
    for (const auto& c : cases) {
        Game* game = game_at(c.fen);
        ASSERT_NE(game, nullptr);
        const Move m = listed_move(game, c.move);
        ASSERT_NE(m, 0u) << c.move;
        Game* copy = static_cast<Game*>(std::malloc(sizeof(Game)));
        std::memcpy(copy, game, sizeof(Game));
        const Board next = game->board_stack[1];
        const Move history = game->move_history[0];
        EXPECT_FALSE(game_play_move(game, m));
        EXPECT_EQ(game->ply, copy->ply);
        EXPECT_EQ(game->side, copy->side);
        EXPECT_EQ(game->board, copy->board);
        EXPECT_EQ(std::memcmp(game->repetition_count, copy->repetition_count, sizeof copy->repetition_count), 0);
        EXPECT_EQ(std::memcmp(&game->board_stack[1], &next, sizeof next), 0);
        EXPECT_EQ(game->move_history[0], history);
        std::free(copy);
        game_free(game);
    }
}

TEST(Game, TakeBackAndReplay) {
    Game* game = new_game();
    ASSERT_TRUE(play_line(game, "e2e4 e7e5"));
    const Board after = *game->board;
    std::vector<uint8_t> counts(game->repetition_count, game->repetition_count + 65536);
    game_take_back(game);
    game_take_back(game);
    EXPECT_EQ(game->ply, 0);
    EXPECT_EQ(game->length, 2);
    game_replay_move(game);
    game_replay_move(game);
    EXPECT_EQ(std::memcmp(game->board, &after, sizeof after), 0);
    EXPECT_EQ(game->side, SIDE_WHITE);
    EXPECT_TRUE(std::equal(counts.begin(), counts.end(), game->repetition_count));
    game_free(game);
}

TEST(Game, RepetitionAndFiftyCounts) {
    Game* game = new_game();
    const uint64_t start = game->board->key;
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (const char* m : shuffle) ASSERT_TRUE(play_moves(game, m));
    EXPECT_EQ(game->repetition_count[start & 0xFFFF], 2);
    EXPECT_EQ(game->fifty_counter[4], 4);
    for (const char* m : shuffle) ASSERT_TRUE(play_moves(game, m));
    EXPECT_EQ(game->repetition_count[start & 0xFFFF], 3);
    ASSERT_TRUE(play_moves(game, "e2e4"));
    EXPECT_EQ(game->fifty_counter[game->ply], 0);
    game_free(game);
}

TEST(Game, NoLegalMoves) {
    struct Case {
        const char* moves;
        bool none;
    };
    const Case cases[] = {{"f2f3 e7e5 g2g4 d8h4", true}, {"", false}};
    for (const auto& c : cases) {
        Game* game = new_game();
        ASSERT_TRUE(play_moves(game, c.moves)) << c.moves;
        const int ply = game->ply;
        const Board next = game->board_stack[ply + 1];
        EXPECT_EQ(game_no_legal_moves(game), c.none);
        EXPECT_EQ(game->ply, ply);
        EXPECT_EQ(std::memcmp(&game->board_stack[ply + 1], &next, sizeof next), 0);
        game_free(game);
    }
    Game* stalemate = game_at("7k/5Q2/8/8/8/8/8/K7 b - - 0 1");
    EXPECT_TRUE(game_no_legal_moves(stalemate));
    game_free(stalemate);
}

TEST(Game, LineStopsBeforeTheSearchRoom) {
    Game* game = new_game();
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    int played = 0;
    while (play_moves(game, shuffle[played % 4])) ++played;
    EXPECT_EQ(played, GAME_PLY_LIMIT);
    EXPECT_EQ(game->ply, GAME_PLY_LIMIT);
    EXPECT_LE(game->ply + SEARCH_HEIGHTS, GAME_CAPACITY - 1);
    // Taking a move back makes room again.
    game_take_back(game);
    EXPECT_TRUE(play_moves(game, shuffle[(played - 1) % 4]));
    game_free(game);
}

}  // namespace

namespace {

// The move and node count of a silent fixed-depth search, as the benchmark runs it.
std::pair<Move, uint64_t> fixed_search(Game* game, int depth) {
    random_seed(4357);
    SearchLimits limits;
    limits.depth = depth;
    const SearchResult result = run_search(game, limits, nullptr);
    return {result.played ? result.move : NULL_MOVE, result.statistics.move_count};
}

}  // namespace

// A new game keeps the Game's tables, emptied; a new Game takes those a freed one left, and searches in them as
// in tables never used (the pawnless ones read the empty slots of key 0).
TEST(Game, ReusedTablesSearchAsNew) {
    const char* fens[] = {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                          "8/8/3k4/8/8/2NK4/3R4/8 w - - 0 1", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"};
    std::vector<std::pair<Move, uint64_t>> expected;
    for (const char* fen : fens) {
        game_drop_spare_tables();
        Game* g = game_at(fen);
        expected.push_back(fixed_search(g, 6));
        game_free(g);
    }
    for (size_t i = 0; i < std::size(fens); ++i) {
        SCOPED_TRACE(fens[i]);
        Game* used = game_at(fens[(i + 1) % std::size(fens)]);
        fixed_search(used, 6);
        const uint64_t key = used->board->key;
        const TranspositionTable* tt = used->tt;
        TTEntry found;
        ASSERT_TRUE(tt_probe(used->tt, key_low(key), key_high(key), &found));
        ASSERT_TRUE(game_new_game(used));
        EXPECT_EQ(used->tt, tt);
        EXPECT_FALSE(tt_probe(used->tt, key_low(key), key_high(key), &found));
        game_free(used);

        Game* again = game_at(fens[i]);
        EXPECT_EQ(again->tt, tt);
        EXPECT_EQ(fixed_search(again, 6), expected[i]);
        game_free(again);
    }
}

// A Game's evaluation caches are of the sizes it asks for, and a new Game that takes the tables a freed one
// left replaces those of another size. Only a set of the default sizes is kept as the spare: a small one would
// keep out the next whole Game's.
TEST(Game, CachesHaveTheSizesAsked) {
    game_drop_spare_tables();
    Game* usual = game_create();
    ASSERT_TRUE(usual);
    const PawnHashTable* usual_pawns = usual->pawn_hash;
    Game* small = game_alloc();
    ASSERT_TRUE(small);
    small->tt_size = 1;
    small->pawn_hash_size = 1024;
    small->pst_cache_size = 2048;
    ASSERT_TRUE(game_new_game(small));
    EXPECT_EQ(small->pawn_hash->count, 1024);
    for (const PstCache* cache : small->pst_caches) EXPECT_EQ(cache->count, 2048);
    game_free(small);
    game_free(usual);

    Game* again = game_create();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pawn_hash, usual_pawns) << "the small set was kept as the spare";
    EXPECT_EQ(again->pawn_hash->count, int(DEFAULT_PAWN_HASH_ENTRIES));
    for (const PstCache* cache : again->pst_caches) EXPECT_EQ(cache->count, int(DEFAULT_PST_CACHE_ENTRIES));
    game_free(again);

    Game* sized = game_alloc();  // takes the spare and replaces its caches
    ASSERT_TRUE(sized);
    sized->pst_cache_size = 4096;
    ASSERT_TRUE(game_new_game(sized));
    EXPECT_EQ(sized->pawn_hash, usual_pawns);
    for (const PstCache* cache : sized->pst_caches) EXPECT_EQ(cache->count, 4096);
    game_free(sized);
    game_drop_spare_tables();
}

// The legal list is the generated list, in its order, less exactly the moves that play refuses.
TEST(Game, LegalMovesAreTheMovesPlayAccepts) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "4k3/8/8/8/8/4r3/4B3/4K3 w - - 0 1",  // a pinned bishop, a king step into the rook's file
        "8/8/8/KPp4r/8/8/8/7k w - c6 0 2",    // en passant would open the rank to the king
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/5p2/R3K2R w KQkq - 0 1",  // the pawn on f2 gives check: no castling
        "4k3/8/8/8/1b6/3n4/8/R3K2R w KQ - 0 1",    // double check: only king moves
        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",       // en passant takes the checking pawn
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    };
    for (const char* fen : fens) {
        Game* game = game_at(fen);
        ASSERT_NE(game, nullptr);
        MoveList generated, legal;
        generate_moves(&generated, game->board, game->side);
        std::string accepted;
        for (int i = 0; i < generated.count; ++i)
            if (game_play_move(game, generated.moves[i])) {
                game_take_back(game);
                if (!accepted.empty()) accepted += ' ';
                accepted += move_to_uci(generated.moves[i]);
            }
        EXPECT_EQ(game_legal_moves(game, &legal), legal.count);
        EXPECT_EQ(move_texts(legal), accepted) << fen;
        EXPECT_EQ(game_no_legal_moves(game), legal.count == 0) << fen;
        game_free(game);
    }
}
