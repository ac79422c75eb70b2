// The attack tables against hand-made sets, and the attack queries on small positions.

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "formats/fen.h"
#include "game/game.h"
#include "support.h"

namespace {

struct TableCase {
    // Used only to tell the cases apart in a failure message.
    const char* name;
    SquareSet actual;
    // Square names separated by spaces; they are compared as a set, so their order does not
    // matter.
    const char* expected;
};

SquareSet occ(const char* names) { return squares(names); }

TEST(Attacks, TableEntries) {
    // The file x-ray cases run from the first blocker through the second in each direction, with
    // the board's edge standing in for a missing one: d4 with d3 alone gives d3 d2 d1 downwards
    // and just d8 upwards. From d1 the edge is the slider's own square, hence d1 in that set. The
    // diagonal cases do not follow this at the edges: a2 with no blockers gives nothing, a1 gives
    // h8. A segment includes both its ends, and is empty for equal squares or squares not on one
    // line.
    const TableCase cases[] = {
        {"rank a1 empty", rank_attacks[sq("a1")][rank_line_index(sq("a1"), 0)], "b1 c1 d1 e1 f1 g1 h1"},
        {"rank a1 c1", rank_attacks[sq("a1")][rank_line_index(sq("a1"), occ("c1"))], "b1 c1"},
        {"file xray d4 d3 d6", file_xray[sq("d4")][file_line_index(sq("d4"), occ("d3 d6"))], "d1 d2 d3 d6 d7 d8"},
        {"file xray d4 d3", file_xray[sq("d4")][file_line_index(sq("d4"), occ("d3"))], "d1 d2 d3 d8"},
        {"file xray d4 empty", file_xray[sq("d4")][file_line_index(sq("d4"), 0)], "d1 d8"},
        {"file xray d1 d3 d6", file_xray[sq("d1")][file_line_index(sq("d1"), occ("d3 d6"))], "d1 d3 d4 d5 d6"},
        {"diag xray a2 empty", diag_xray[sq("a2")][diag_line_index(sq("a2"), 0)], ""},
        {"diag xray a1 empty", diag_xray[sq("a1")][diag_line_index(sq("a1"), 0)], "h8"},
        {"segment d4 a1", segment[sq("d4")][sq("a1")], "a1 b2 c3 d4"},
        {"segment d4 d4", segment[sq("d4")][sq("d4")], ""},
        {"segment a1 b3", segment[sq("a1")][sq("b3")], ""},
        {"segment e1 a1", segment[sq("e1")][sq("a1")], "a1 b1 c1 d1 e1"},
        {"pawn square white a7", pawn_square[WHITE][sq("a7")], "a7 b7 a8 b8"},
        {"pawn square black a2", pawn_square[BLACK][sq("a2")], "a1 b1 a2 b2"},
        {"pawn square white e2", pawn_square[WHITE][sq("e2")],
         "a3 b3 c3 d3 e3 f3 g3 h3 a4 b4 c4 d4 e4 f4 g4 h4 a5 b5 c5 d5 e5 f5 g5 h5 "
         "a6 b6 c6 d6 e6 f6 g6 h6 a7 b7 c7 d7 e7 f7 g7 h7 a8 b8 c8 d8 e8 f8 g8 h8"},
        {"ep neighbours 0", ep_neighbours[0], "b4"},
        {"ep neighbours 15", ep_neighbours[15], "g5"},
        {"pawn attacks white e4", pawn_attacks[WHITE][sq("e4")], "d5 f5"},
        {"pawn attacks white e8", pawn_attacks[WHITE][sq("e8")], ""},
        {"check zone a1", check_zone[sq("a1")] & ~queen_rays[sq("a1")], "b3 c2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, squares(c.expected)) << c.name;
    // A pawn on its starting rank can advance two squares, so it is treated as if one step further
    // on. From e3 there are five steps to e8, and five files to either side of e cover the whole
    // width, which gives ranks 3 to 8 in full.
    EXPECT_EQ(pawn_square[WHITE][sq("e2")], pawn_square[WHITE][sq("e3")]);
}

TEST(Attacks, LookupIgnoresTheSlidersOwnSquare) {
    for (Square s = 0; s < 64; ++s) {
        // Some of these squares are also visited by s, so the second call has to clear the bit;
        // then the two occupancies differ in the slider's square and nothing else.
        const SquareSet blockers = squares("b2 c5 f3 g7 d4 e6 a6 h2");
        EXPECT_EQ(rook_attacks(s, blockers | bit(s)), rook_attacks(s, blockers & ~bit(s)));
        EXPECT_EQ(bishop_attacks(s, blockers | bit(s)), bishop_attacks(s, blockers & ~bit(s)));
    }
}

struct QueryCase {
    const char* fen;
    const char* square;
    // The attacking side, which need not be the side to move in the position.
    Colour by;
    bool attacked;
};

TEST(Attacks, SquareAttacked) {
    const QueryCase cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a8", WHITE, true},    // rook along the file
        {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", "a8", WHITE, false},  // blocked by its own pawn
        {"4k3/8/8/8/8/8/8/4K2B w - - 0 1", "a8", WHITE, true},    // bishop along the long diagonal
        {"3k4/4P3/8/8/8/8/8/4K3 b - - 0 1", "d8", WHITE, true},   // pawn attacking the last rank
        {"3k4/4P3/8/8/8/8/8/4K3 b - - 0 1", "e8", WHITE, false},  // a pawn does not attack straight ahead
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1", BLACK, true},   // black pawn on the second rank
        {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", "e1", BLACK, true},   // knight
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e7", BLACK, true},     // king
    };
    for (const auto& c : cases) {
        Game* game = game_at(c.fen);
        // A null game ends the test here, before the board is read. The checks after it are
        // EXPECTs, so a wrong answer still reaches game_free and the remaining cases run.
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(square_attacked(game->board, sq(c.square), c.by), c.attacked) << c.fen << " " << c.square;
        // The set of attackers must be non-empty exactly when square_attacked says yes, so the two
        // queries cannot drift apart. Note that this one takes the colour before the square.
        EXPECT_EQ((attackers_of_colour(game->board, c.by, sq(c.square)) != 0), c.attacked) << c.fen;
        game_free(game);
    }
}

TEST(Attacks, PinnedPieces) {
    // Every pinner also brings in the king's own square, which callers remove.
    struct PinCase {
        const char* fen;
        const char* pinned;
    };
    // With two pieces between, the slider is no pinner at all, so even e1 is absent. With the
    // black knight on d1 the rook still counts as one, but only White's pieces are reported, which
    // leaves e1 alone.
    const PinCase cases[] = {
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e1 e2"},  // knight pinned on the file
        {"4k3/4r3/8/8/8/4B3/4N3/4K3 w - - 0 1", ""},     // two pieces between: no pin
        {"4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1", "e1 d2"},   // diagonal pin
        {"4k3/8/8/8/8/8/8/r2nK3 w - - 0 1", "e1"},       // an enemy piece between pins nothing
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1"},        // a checking slider: the king alone
    };
    for (const auto& c : cases) {
        Game* game = game_at(c.fen);
        ASSERT_NE(game, nullptr);
        // The king's square is passed in rather than looked up, so a new case must have the white
        // king on e1.
        EXPECT_EQ(pinned_pieces(game->board, WHITE, sq("e1")), squares(c.pinned)) << c.fen;
        game_free(game);
    }
}

}  // namespace
