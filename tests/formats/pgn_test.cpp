#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "board/movegen.h"
#include "board/notation.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "game/game.h"
#include "support.h"

namespace {

std::string pgn_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vela_pgn_" + std::to_string(getpid()) + "_" + name + ".pgn"))
        .string();
}

// Writes the text as a file and imports it; the file is removed again.
GamePtr import_text(const std::string& name, const std::string& text, const char** reason = nullptr) {
    const std::string path = pgn_path(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    GamePtr game(import_pgn(path.c_str(), reason));
    std::remove(path.c_str());
    return game;
}

// The imported line in short algebraic form, separated by spaces.
std::string line_of(const Game* game) {
    std::string line;
    for (int i = 0; i < game->ply; ++i) {
        const Move m = game->move_history[i];
        MoveList list;
        generate_moves(&list, &game->board_stack[i], move_colour(m) * SIDE_BLACK);
        if (i) line += ' ';
        line += move_to_san(m, &list);
    }
    return line;
}

std::string name_or_none(const char* name) { return name ? name : "(none)"; }

struct ImportCase {
    const char* name;
    const char* text;
    const char* moves;
    const char* white = nullptr;
    const char* black = nullptr;
};

const ImportCase import_cases[] = {
    {"tags", "[White \"Alice\"]\n[Black \"Bob\"]\n[WhiteElo \"2500\"]\n\n1. e4 e5\n", "e4 e5", "Alice", "Bob"},
    {"later_tag_replaces", "[White \"Alice\"]\n[White \"Carol\"]\n\n", "", "Carol"},
    {"tag_without_value", "[White Alice]\n\n1. e4\n", "e4"},
    {"tag_over_two_lines", "[White \"Al\nice\"]\n\n1. e4\n", "e4", "Alice"},
    {"no_empty_line_after_tags", "[White \"Alice\"]\n1. e4 e5\n", "", "Alice"},
    {"unterminated_tag_at_end", "[Event \"x\"\n\n1. e4 e5\n", ""},
    {"comment", "\n1. e4 {good move} e5 2. Nf3 Nc6\n", "e4 e5 Nf3 Nc6"},
    {"comment_with_spaces", "\n1. e4 { good move } e5 2. Nf3 Nc6\n", "e4 e5 Nf3 Nc6"},
    {"nested_comment", "\n1. e4 {a {b} c} e5 {x}2. Nf3{y} Nc6\n", "e4 e5 Nf3 Nc6"},
    {"comment_over_lines", "\n1. e4 {a\nb 2. d4\n} e5\n", "e4 e5"},
    {"three_dots", "\n1. e4 1... e5 2.Nf3 2...Nc6\n", "e4 e5 Nf3 Nc6"},
    {"continuation_lines", "\n1. e4 e5\n2. Nf3\nNc6 3. Bb5\n", "e4 e5 Nf3 Nc6 Bb5"},
    {"white_wins", "\n1. e4 e5 2. Nf3 Nc6 1-0\n", "e4 e5 Nf3 Nc6"},
    {"draw", "\n1. e4 e5 1/2-1/2\n", "e4 e5"},
    {"unfinished", "\n1. e4 e5 2. Nf3 Nc6 *\n", "e4 e5 Nf3 Nc6"},
    {"variation_stops", "\n1. e4 e5 (1... c5) 2. Nf3\n", "e4 e5"},
    {"annotation_stops", "\n1. e4 $1 e5\n", "e4"},
    {"check_signs", "\n1. e4 f5 2. Qh5+ g6\n", "e4 f5 Qh5 g6"},
    {"no_final_line_end", "\n1. e4 e5", "e4 e5"},
    {"crlf", "[White \"Alice\"]\r\n\r\n1. e4 e5\r\n", "e4 e5", "Alice"},
    {"fen_tag", "[FEN \"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1\"]\n\n1. O-O-O Ke7 2. Rd7+ Ke6\n", "O-O-O Ke7 Rd7 Ke6"},
    // Games are not separated: the second one goes on from the position reached, or from its own FEN tag.
    {"two_games", "[White \"A\"]\n\n1. e4 e5 1-0\n\n[White \"C\"]\n\n1. Nf3 Nc6 0-1\n", "e4 e5 Nf3 Nc6", "C"},
    {"second_game_fen", "\n1. e4 e5 1-0\n\n[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. Kd2\n", "Kd2"},
    // Moves the generator lists but the king forbids end the import like an unreadable token.
    {"pinned_knight", "[FEN \"4k3/4r3/8/8/8/8/4N3/4K2R w - - 0 1\"]\n\n1. Rh2 Kd8 2. Nc3\n", "Rh2 Kd8"},
    {"king_into_check", "[FEN \"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1\"]\n\n1. Kf1 Kd8 2. Ke2 Kc8\n", "Kf1 Kd8"},
};

TEST(ImportPgn, TagsMoveTextAndStops) {
    for (const ImportCase& c : import_cases) {
        GamePtr game = import_text(c.name, c.text);
        ASSERT_TRUE(game) << c.name;
        EXPECT_EQ(line_of(game.get()), c.moves) << c.name;
        EXPECT_EQ(game->length, game->ply) << c.name;
        EXPECT_EQ(name_or_none(game->white_name), name_or_none(c.white)) << c.name;
        EXPECT_EQ(name_or_none(game->black_name), name_or_none(c.black)) << c.name;
    }
}

TEST(ImportPgn, FinalPositionOfAFenGame) {
    GamePtr game = import_text("fen_final", "[FEN \"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1\"]\n\n1. O-O-O Ke7 2. Rd7+ Ke6\n");
    ASSERT_TRUE(game);
    EXPECT_STREQ(position_text(game.get()), "8/3R4/4k3/8/8/8/8/2K4R w - - 4 3\n");
}

// Knights out and back forever: the import keeps what the line has room for.
TEST(ImportPgn, LongGameStopsWhereTheLineEnds) {
    std::string text = "\n";
    for (int i = 0; i < 300; ++i) text += "Nf3 Nf6 Ng1 Ng8\n";
    GamePtr game = import_text("long", text);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->ply, GAME_PLY_LIMIT);
    EXPECT_EQ(game->length, GAME_PLY_LIMIT);
}

TEST(ImportPgn, RefusedFiles) {
    const char* reason = nullptr;
    EXPECT_EQ(import_pgn("/nonexistent/game.pgn", &reason), nullptr);
    EXPECT_STREQ(reason, "the file cannot be opened");
    EXPECT_EQ(import_pgn(nullptr), nullptr);

    const char* unplayable[] = {
        "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4\n",
        "[FEN \"4k3/8/8/8/8/8/8/4K2r b - - 0 1\"]\n\n",  // White, not to move, is in check
        "\n1. e4 e5\n\n[FEN \"4k3/3P4/8/8/8/8/8/4K3 w - - 0 1\"]\n\n",
    };
    for (const char* text : unplayable) {
        reason = nullptr;
        EXPECT_EQ(import_text("unplayable", text, &reason), nullptr) << text;
        EXPECT_NE(reason, nullptr) << text;
    }
}

}  // namespace
