// Move generation checked by counting move paths, and the Board checked from scratch along the way.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "board/attacks.h"
#include "board/board_check.h"
#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "formats/fen.h"
#include "game/game.h"
#include "game/perft.h"
#include "support.h"

namespace {

struct PerftRow {
    int line;  // in the file, from 1
    std::string fen;
    std::vector<std::pair<int, uint64_t>> counts;
};

// One row: the FEN, then ";D<depth> <count>" fields, at least one of them and nothing else.
bool parse_perft_row(const std::string& text, PerftRow* row) {
    std::istringstream fields(text);
    std::getline(fields, row->fen, ';');
    while (!row->fen.empty() && row->fen.back() == ' ') row->fen.pop_back();
    std::string field;
    while (std::getline(fields, field, ';')) {
        int depth = 0, used = 0;
        unsigned long long count = 0;
        if (std::sscanf(field.c_str(), " D%d %llu %n", &depth, &count, &used) != 2 || size_t(used) != field.size() ||
            depth < 1)
            return false;
        row->counts.push_back({depth, count});
    }
    return !row->fen.empty() && !row->counts.empty();
}

struct PerftFile {
    bool opened = false;
    int lines = 0;  // the lines that are not blank: each must be a row
    std::vector<PerftRow> rows;
    std::vector<std::string> refused;  // "line N: text"
};

PerftFile read_perft_file(const std::string& path) {
    PerftFile file;
    std::ifstream in(path);
    file.opened = bool(in);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        ++file.lines;
        PerftRow row{number, "", {}};
        if (parse_perft_row(text, &row))
            file.rows.push_back(row);
        else
            file.refused.push_back("line " + std::to_string(number) + ": " + text);
    }
    return file;
}

void expect_counts_of(const std::string& name) {
    const PerftFile file = read_perft_file(VELA_TEST_DATA "/" + name);
    ASSERT_TRUE(file.opened) << VELA_TEST_DATA "/" << name;
    for (const std::string& refused : file.refused) ADD_FAILURE() << name << ", no row: " << refused;
    int checked = 0;
    for (const PerftRow& row : file.rows) {
        GamePtr game = owned_game_at(row.fen.c_str());
        if (!game) continue;
        for (auto [depth, expected] : row.counts)
            EXPECT_EQ(perft(game.get(), depth), expected)
                << name << " line " << row.line << ": " << row.fen << " depth " << depth;
        ++checked;
    }
    // Every row of the file was read and counted, however many the file holds.
    EXPECT_GT(file.lines, 0);
    EXPECT_EQ(checked, file.lines);
}

TEST(Perft, CountsOfTheReferencePositions) { expect_counts_of("perft.epd"); }

// Chess960 starts by number and middle-game positions whose kings and rooks stand on the castling squares,
// counted by another engine (tools/chess960_perft.sh 0 writes the table).
TEST(Perft, CountsOfChess960Positions) { expect_counts_of("perft960.epd"); }

// Walks every path to the given depth, checking each new Board from scratch, the quick legality test and the
// leaf count against the full attack test, and that unmaking restores the Game.
void walk(Game* game, int depth, const Board* origin, int* checked) {
    if (depth == 0) return;
    MoveList list;
    generate_moves(&list, game->board, game->side);
    const Colour colour = side_colour(game);
    const SquareSet pinned = pinned_movers(game->board, game->side);
    uint64_t legal_moves = 0;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        const Board before = *game->board;
        const int ply = game->ply;
        const Side side = game->side;
        const uint8_t count_before = game->repetition_count[before.key & 0xFFFF];
        const bool quick = move_is_legal(game->board, m, game->side, pinned);
        make_move(game, m);
        const char* problem = board_check(game->board, game->side, origin);
        ASSERT_EQ(problem, nullptr) << problem;
        const bool legal =
            !square_attacked(game->board, lowest_square(pieces_of(game->board, colour, KING)), opponent(colour));
        ASSERT_EQ(quick, legal);
        legal_moves += legal;
        if (legal) {
            if (!before.in_check) {
                EXPECT_FALSE(exposes_king(game->board, m, side));
            }
            walk(game, depth - 1, origin, checked);
        }
        unmake_move(game);
        ++*checked;
        ASSERT_EQ(std::memcmp(game->board, &before, sizeof before), 0);
        ASSERT_EQ(game->ply, ply);
        ASSERT_EQ(game->side, side);
        ASSERT_EQ(game->repetition_count[before.key & 0xFFFF], count_before);
    }
    // The leaf count without listing the moves agrees with the full test.
    ASSERT_EQ(perft(game, 1), legal_moves);
}

TEST(Perft, EveryMadeBoardIsConsistent) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
        // Chess960: kings on their castling targets, a king and rook that trade squares, a shielding rook.
        "r5kr/8/8/8/8/8/8/R5KR w KQkq - 0 1",
        "1k6/8/8/8/8/8/8/5KRR w G - 0 1",
        "4k3/8/8/8/8/8/8/r1RK4 w C - 0 1",
        "1rk1r3/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/1RK1R3 b BEbe - 0 1",
        "rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1",
    };
    for (const char* fen : fens) {
        Game* game = game_at(fen);
        ASSERT_NE(game, nullptr);
        int checked = 0;
        walk(game, 3, game->board_stack, &checked);
        EXPECT_GT(checked, 0);
        game_free(game);
    }
}

}  // namespace
