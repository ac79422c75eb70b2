// The debugging dumps, character for character.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/print.h"
#include "formats/fen.h"
#include "game/game.h"
#include "support.h"

namespace {

template <typename Print>
std::string to_text(Print print) {
    FILE* f = std::tmpfile();
    if (!f) return "no temporary file";
    print(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
    std::fclose(f);
    return text;
}

TEST(Print, Sets) {
    testing::internal::CaptureStdout();
    print_set(squares("a1 h1 c5 h8"));
    print_squares(squares("a1 c5 h8"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "+--------+\n|00000001|\n|00000000|\n|00000000|\n|00100000|\n"
              "|00000000|\n|00000000|\n|00000000|\n|10000001|\n+--------+\n"
              "h8 c5 a1 ");
}

TEST(Print, Boards) {
    GamePtr game = owned_game_at("r3k3/8/8/8/8/8/1p6/RN2K2Q w Q - 0 1");
    ASSERT_NE(game, nullptr);
    const Board* b = game->board;

    const std::string grid = "+--+--+--+--+--+--+--+--+\n";
    const std::string shown = to_text([&](FILE* f) { print_board(f, b); });
    EXPECT_EQ(shown.substr(0, grid.size()), grid);
    // a8 is light, b8 dark; the Black rook and king are U+265C and U+265A.
    EXPECT_NE(shown.find(grid + "|\xe2\x99\x9c |+ |  |+ |\xe2\x99\x9a |+ |  |+ |\n" + grid), std::string::npos);
    EXPECT_NE(shown.find(grid + "|  |\xe2\x99\x9f |  |+ |  |+ |  |+ |\n" + grid), std::string::npos);
    // a1 is dark: rook, knight, king and queen of White are U+2656, U+2658, U+2654 and U+2655.
    EXPECT_TRUE(
        shown.ends_with(grid + "|\xe2\x99\x96 |\xe2\x99\x98 |+ |  |\xe2\x99\x94 |  |+ |\xe2\x99\x95 |\n" + grid));
    // Nine grid lines, eight rows of three-byte cells, two more bytes for each of the seven symbols.
    EXPECT_EQ(shown.size(), 9 * grid.size() + 8 * (8 * 3 + 2) + 7 * 2);

    const std::string dumped = to_text([&](FILE* f) { dump_board(f, b); });
    const std::string zeros = "00000000\t00000000\t00000000\n";
    const std::string empty_rank = "00000000\t00000000\t00000000\t" + zeros;
    std::string expected = "White pieces\tBlack pieces\tUnmoved pieces\tFlipped \tRotated+\tRotated-\n";
    expected += "00000000\t10001000\t00000000\t" + zeros;
    for (int rank = 7; rank > 2; --rank) expected += empty_rank;
    expected += "00000000\t01000000\t01000000\t" + zeros;
    expected += "11001001\t00000000\t11001001\t" + zeros;
    expected += "\nPawns     Knights   Bishops   Rooks     Queens    Kings\n";
    expected += "00000000  00000000  00000000  10000000  00000000  00001000\n";
    for (int rank = 7; rank > 2; --rank) expected += "00000000  00000000  00000000  00000000  00000000  00000000\n";
    expected += "01000000  00000000  00000000  00000000  00000000  00000000\n";
    expected += "00000000  01000000  00000000  10000000  00000001  00001000\n";
    EXPECT_EQ(dumped, expected);
}

}  // namespace
