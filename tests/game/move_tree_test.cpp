// The notes beside the main line: kept when a new move cuts the line, edited in place, and dropped when the line
// they belong to is gone.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/fen.h"
#include "formats/pgn.h"
#include "formats/pgn_write.h"
#include "game/game.h"
#include "game/move_tree.h"
#include "support.h"

namespace {

std::string movetext(Game* game) {
    const std::string pgn = pgn_text(game);
    std::string moves = pgn.substr(pgn.find("\n\n") + 2);
    for (char& c : moves)
        if (c == '\n') c = ' ';
    moves.pop_back();
    return moves;
}

Game* read(const char* text) {
    PgnImport r = import_pgn_text(text, std::strlen(text));
    EXPECT_TRUE(r.game && r.reason.empty()) << r.reason;
    return r.game;
}

Move move_of(Game* game, const char* uci) { return listed_move(game, uci); }

// A move as it is in the position of the FEN.
Move move_at(const char* fen, const char* uci) {
    GamePtr game = owned_game_at(fen);
    return listed_move(game.get(), uci);
}

const char* const AFTER_C5 = "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2";

const char* const STUDY = "1. e4 {a} e5 (1... c5) 2. Nf3 $1 Nc6 3. Bb5 *";

// A different move after stepping back cuts the line as before, and the old continuation, with its notes,
// becomes the first variation of the new move; the same move again changes nothing.
TEST(MoveTree, CutKeepsTheOldContinuation) {
    Game* game = read(STUDY);
    ASSERT_TRUE(game);
    while (game->ply > 2) game_take_back(game);
    ASSERT_TRUE(game_play_move(game, move_of(game, "d2d4")));
    game->length = game->ply;
    EXPECT_EQ(movetext(game), "1. e4 {a} 1... e5 (1... c5) 2. d4 (2. Nf3 $1 Nc6 3. Bb5) *");

    // Cut again, at the first move: the variations of the old move stay with the ply.
    while (game->ply > 0) game_take_back(game);
    ASSERT_TRUE(game_play_move(game, move_of(game, "d2d3")));
    game->length = game->ply;
    EXPECT_EQ(movetext(game), "1. d3 (1. e4 {a} 1... e5 (1... c5) 2. d4 (2. Nf3 $1 Nc6 3. Bb5)) *");

    // A refused move changes nothing.
    const std::string before = pgn_tree_text(game);
    EXPECT_FALSE(game_play_move(game, move_of(game, "e8e7")));
    EXPECT_EQ(pgn_tree_text(game), before);
    game_free(game);
}

TEST(MoveTree, EditsByPath) {
    Game* game = read(STUDY);
    ASSERT_TRUE(game);
    const int ply = game->ply;
    struct Step {
        const char* what;
        bool (*edit)(Game*);
        const char* after;  // the move text afterwards; the edit must fail when none
    };
    const Step steps[] = {
        {"comment", [](Game* g) { return tree_set_comment(g, {2}, "  The  Knight\n"); },
         "1. e4 {a} 1... e5 (1... c5) 2. Nf3 $1 {The Knight} 2... Nc6 3. Bb5 *"},
        {"glyph replaced", [](Game* g) { return tree_set_glyph(g, {2}, 5); },
         "1. e4 {a} 1... e5 (1... c5) 2. Nf3 $5 {The Knight} 2... Nc6 3. Bb5 *"},
        {"comment removed", [](Game* g) { return tree_set_comment(g, {2}, ""); },
         "1. e4 {a} 1... e5 (1... c5) 2. Nf3 $5 Nc6 3. Bb5 *"},
        {"variation extended",
         [](Game* g) {
             return !tree_extend(g, {1, 0, 0}, move_at(AFTER_C5, "g1f3")).empty();
         },
         "1. e4 {a} 1... e5 (1... c5 2. Nf3) 2. Nf3 $5 Nc6 3. Bb5 *"},
        {"extended by a new line",
         [](Game* g) {
             return tree_extend(g, {1, 0, 0}, move_at(AFTER_C5, "d2d4")) == TreePath{1, 0, 1, 0, 0};
         },
         "1. e4 {a} 1... e5 (1... c5 2. Nf3 (2. d4)) 2. Nf3 $5 Nc6 3. Bb5 *"},
        {"nested promoted",
         [](Game* g) {
             return tree_promote(g, {1, 0, 1, 0, 0});
         },
         "1. e4 {a} 1... e5 (1... c5 2. d4 (2. Nf3)) 2. Nf3 $5 Nc6 3. Bb5 *"},
        {"main promoted",
         [](Game* g) {
             return tree_promote(g, {1, 0, 0});
         },
         "1. e4 {a} 1... c5 (1... e5 2. Nf3 $5 Nc6 3. Bb5) 2. d4 (2. Nf3) *"},
        {"deleted",
         [](Game* g) {
             return tree_delete(g, {2, 0, 0});
         },
         "1. e4 {a} 1... c5 (1... e5 2. Nf3 $5 Nc6 3. Bb5) 2. d4 *"},
        {"no such variation",
         [](Game* g) {
             return tree_delete(g, {2, 0, 0}) || tree_promote(g, {0, 0, 0});
         },
         nullptr},
        {"not a variation's start",
         [](Game* g) {
             return tree_promote(g, {1, 0, 1}) || tree_promote(g, {1});
         },
         nullptr},
        {"no such node",
         [](Game* g) {
             return tree_set_comment(g, {9}, "x") || tree_set_glyph(g, {1, 3, 0}, 1);
         },
         nullptr},
        {"illegal move",
         [](Game* g) {
             return !tree_extend(g, {1, 0, 3}, move_at(AFTER_C5, "g1f3")).empty();
         },
         nullptr},
        {"no glyph 7", [](Game* g) { return tree_set_glyph(g, {1}, 7); }, nullptr},
    };
    std::string expected = movetext(game);
    for (const Step& s : steps) {
        EXPECT_EQ(s.edit(game), s.after != nullptr) << s.what;
        if (s.after) expected = s.after;
        EXPECT_EQ(movetext(game), expected) << s.what;
    }
    // The main line follows a promotion: the Game's own moves are the new ones, and the position is the branch.
    EXPECT_EQ(game->length, 3);
    EXPECT_EQ(game->ply, 1);
    EXPECT_NE(ply, game->ply);
    char fen[128];
    while (game->ply < game->length) game_replay_move(game);
    EXPECT_STREQ(position_text(game, fen), "rnbqkbnr/pp1ppppp/8/2p5/3PP3/8/PPP2PPP/RNBQKBNR b KQkq - 0 2\n");
    game_free(game);
}

// The tree without the main line's own moves: its notes and variations.
std::string beside_main_line(Game* game) {
    const std::string tree = pgn_tree_text(game);
    std::string kept;
    for (size_t at = 0; at < tree.size();) {
        const size_t end = tree.find('\n', at);
        const std::string line = tree.substr(at, end - at + 1);
        const bool main_move = line.rfind("move\t", 0) == 0 && line.find('.') > line.find('\t', 5);
        if (!main_move) kept += line;
        at = end + 1;
    }
    return kept;
}

// Notes belong to one line: a new game, a new position and a line cut below its start leave none; a line cut at
// its end keeps those of the moves it keeps; a copy to another Game has none.
TEST(MoveTree, NotesFollowTheLine) {
    const std::string all = "comment\t0\tbefore\tstart\ncomment\t1\tafter\ta\nmove\t2.1.1\t1...\tc5\n";
    struct Case {
        const char* name;
        void (*change)(Game*);
        std::string left;
    };
    const Case cases[] = {
        {"new game", [](Game* g) { game_new_game(g); }, ""},
        {"position loaded", [](Game* g) { load_position(g, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"); }, ""},
        {"reset", [](Game* g) { game_reset_line(g); }, ""},
        {"only the current position", [](Game* g) { game_keep_only_current(g); }, ""},
        {"copied onto itself from ply 0",
         [](Game* g) {
             game_take_back(g);
             game_copy_line(g, g, 0);
         },
         all + "nag\t3\tafter\t$1\n"},
        {"cut where the windows cut",
         [](Game* g) {
             while (g->ply > 2) game_take_back(g);
             g->length = g->ply;
         },
         all},
        {"a take-back and a replay",
         [](Game* g) {
             game_take_back(g);
             game_take_back(g);
             game_replay_move(g);
         },
         all + "nag\t3\tafter\t$1\n"},
    };
    for (const Case& c : cases) {
        Game* game = read("{start} 1. e4 {a} e5 (1... c5) 2. Nf3 $1 Nc6 *");
        ASSERT_TRUE(game);
        c.change(game);
        EXPECT_EQ(beside_main_line(game), c.left) << c.name;
        game_free(game);
    }
    Game* game = read("{start} 1. e4 {a} e5 (1... c5) 2. Nf3 $1 Nc6 *");
    Game* other = game_alloc_line();
    ASSERT_TRUE(game && other);
    ASSERT_TRUE(game_copy_notes(other, game));
    game_copy_line(other, game, 0);
    EXPECT_EQ(beside_main_line(other), "");
    game_free(other);
    game_free(game);
}

}  // namespace
