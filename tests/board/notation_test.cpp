// Move text: every form parse_move reads (coordinates, standard text and the forgiving variants users and
// files write), the short and long forms written, and each writer's text read back.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/notation.h"
#include "board/uci_text.h"
#include "formats/fen.h"
#include "formats/pgn_write.h"
#include "game/game.h"
#include "support.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// White king e1, rooks a1 and h1, knight d1, pawn d7; Black king g8.
constexpr const char* PROMO = "6k1/3P4/8/8/8/8/8/R2NK2R w KQ - 0 1";
constexpr const char* ROOKS = "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1";
constexpr const char* QUEENS = "4k3/8/8/8/8/8/8/3QK2Q w - - 0 1";
// Knights b1 and b3 both reach the pawn on d2.
constexpr const char* KNIGHTS = "4k3/8/8/8/8/1N6/3p4/1N5K w - - 0 1";
constexpr const char* EN_PASSANT = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3";
constexpr const char* CAPTURE_PROMO = "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
constexpr const char* BLACK_PROMO = "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1";
constexpr const char* BLACK_CASTLES = "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1";
// A rook on e1 can reach g1, but that is no castling.
constexpr const char* ROOK_ON_E1 = "7k/8/8/8/8/8/8/K3R3 w - - 0 1";
constexpr const char* THREE_QUEENS = "8/8/8/7k/Q3Q3/8/8/Q3K3 w - - 0 1";
// Knights c3, g3, c5 and g5 all reach e4; each shares its file with one and its rank with another.
constexpr const char* FOUR_KNIGHTS = "4k3/8/8/2N3N1/8/2N3N1/8/4K3 w - - 0 1";
// Black queens a8, e8 and e4 all reach c6.
constexpr const char* BLACK_QUEENS = "q3q3/8/8/8/4q3/8/7k/2K5 b - - 0 1";
// Black rooks a8, h8 and a1 (the a-file and the eighth rank shared), the king out of their way.
constexpr const char* BLACK_ROOKS = "r6r/8/8/8/8/3k2K1/8/r7 b - - 0 1";
// Rooks a7, b7 and a5: R7a6 and R5a6 are told apart by rank.
constexpr const char* RANK_ROOKS = "7k/RR6/8/R3K3/8/8/8/8 w - - 0 1";
// Queens e8, g8 and g5 all reach g7.
constexpr const char* CORNER_QUEENS = "4Q1Q1/k7/8/6Q1/8/8/8/4K3 w - - 0 1";
// Bishops f5 and c2 reach e4, but the rook pins the one on f5 to the king.
constexpr const char* PINNED_BISHOP = "4k3/8/8/4KBr1/4p3/8/2B5/8 w - - 0 1";
// Knights h4 and d2 reach f3, but the bishop pins the one on d2.
constexpr const char* PINNED_KNIGHT = "4k3/8/8/b7/7N/8/3N4/4K3 w - - 0 1";

std::string coord_or_none(Move m) { return m == NULL_MOVE ? "" : move_to_coord(m); }

struct ParseCase {
    const char* fen;
    const char* text;
    const char* expected;  // move_to_coord of the result, "" for no move
};

const ParseCase parse_cases[] = {
    // Coordinates, long and short forms of the same move.
    {START, "e4", "e2-e4"},
    {START, "e2e4", "e2-e4"},
    {START, "e2-e4", "e2-e4"},
    {START, "Nf3", "Ng1-f3"},
    {START, "g1f3", "Ng1-f3"},
    {START, "Ng1-f3", "Ng1-f3"},
    {START, "Nf3+", "Ng1-f3"},
    {START, "e5", ""},
    {START, "Pe4", ""},
    {START, "nf3", ""},
    {START, "Xf3", ""},
    {START, "*", ""},
    {START, "", ""},
    {START, "e2e5", ""},
    {START, "i2i4", ""},
    // Piece moves by kind only.
    {PROMO, "Rd2", ""},
    {PROMO, "Nd2", ""},
    {PROMO, "Kd2", "Ke1-d2"},
    {PROMO, "Kf1", "Ke1-f1"},
    {PROMO, "Rf1", "Rh1-f1"},
    {PROMO, "R1e2", ""},  // a rook from the first rank: none reaches e2
    // Promotions, with and without the piece.
    {PROMO, "d8=Q", "d7-d8Q"},
    {PROMO, "d8=R", "d7-d8R"},
    {PROMO, "d8=B", "d7-d8B"},
    {PROMO, "d8=N", "d7-d8N"},
    {PROMO, "d8", "d7-d8N"},
    {PROMO, "d7d8", "d7-d8Q"},
    {PROMO, "d7d8b", "d7-d8B"},
    {PROMO, "d7-d8=R", "d7-d8R"},
    {PROMO, "d7-d8", "d7-d8N"},
    {CAPTURE_PROMO, "axb8=Q", "a7xb8Q"},
    {CAPTURE_PROMO, "axb8", "a7xb8N"},
    {CAPTURE_PROMO, "a7b8r", "a7xb8R"},
    {CAPTURE_PROMO, "a8=B+", "a7-a8B"},
    // The piece straight after the destination, in either case, as the long form writes it.
    {PROMO, "d8Q", "d7-d8Q"},
    {PROMO, "d8q", "d7-d8Q"},
    {PROMO, "d8R", "d7-d8R"},
    {PROMO, "d8b", "d7-d8B"},
    {PROMO, "d8Q+", "d7-d8Q"},
    {PROMO, "d8=Q!", "d7-d8Q"},
    {PROMO, "d7-d8Q", "d7-d8Q"},
    {PROMO, "d7-d8n", "d7-d8N"},
    {PROMO, "d7d8N", "d7-d8N"},
    {PROMO, "d8=", "d7-d8N"},
    {CAPTURE_PROMO, "axb8Q", "a7xb8Q"},
    {CAPTURE_PROMO, "axb8=Q+", "a7xb8Q"},
    {CAPTURE_PROMO, "axb8r", "a7xb8R"},
    {CAPTURE_PROMO, "a7xb8B", "a7xb8B"},
    {BLACK_PROMO, "bxa1N", "b2xa1N"},
    {BLACK_PROMO, "bxa1=Q#", "b2xa1Q"},
    {BLACK_PROMO, "b1Q", "b2-b1Q"},
    {BLACK_PROMO, "b2xa1q", "b2xa1Q"},
    {BLACK_PROMO, "b1", "b2-b1N"},
    // Castling.
    {PROMO, "O-O", "O-O"},
    {PROMO, "O-O+", "O-O"},
    {PROMO, "O-O-O", ""},  // the knight on d1 is in the way
    {PROMO, "0-0", "O-O"},
    {ROOKS, "O-O-O", "O-O-O"},
    {BLACK_CASTLES, "O-O", "O-O"},
    {BLACK_CASTLES, "O-O-O+", "O-O-O"},
    {ROOK_ON_E1, "O-O", ""},
    // Annotated castling is still told by its O's, not by its length; zeros stand for the letter O.
    {ROOKS, "O-O!?", "O-O"},
    {ROOKS, "O-O?!", "O-O"},
    {ROOKS, "O-O!!", "O-O"},
    {ROOKS, "O-O??", "O-O"},
    {ROOKS, "O-O#", "O-O"},
    {ROOKS, "0-0", "O-O"},
    {ROOKS, "0-0!", "O-O"},
    {ROOKS, "O-O-O!?", "O-O-O"},
    {ROOKS, "O-O-O#", "O-O-O"},
    {ROOKS, "0-0-0", "O-O-O"},
    {BLACK_CASTLES, "0-0-0+?", "O-O-O"},
    {ROOKS, "O-0", ""},
    {ROOKS, "O-O-", ""},
    {ROOKS, "O-Ox", ""},
    {ROOKS, "O-O-O-O", ""},
    {ROOKS, "0-1", ""},
    {ROOK_ON_E1, "Rg1", "Re1-g1"},
    // Origin file or rank.
    {ROOKS, "Rhd1", ""},
    {ROOKS, "Rad1", "Ra1-d1"},
    {ROOKS, "Rd1", "Ra1-d1"},
    {QUEENS, "Qe2", "Qd1-e2"},
    {QUEENS, "Qde2", "Qd1-e2"},
    {QUEENS, "Qhe2", ""},
    {KNIGHTS, "N1xd2", "Nb1xd2"},
    {KNIGHTS, "N3xd2", "Nb3xd2"},
    {KNIGHTS, "Nxd2", "Nb3xd2"},
    {KNIGHTS, "Nbxd2", "Nb3xd2"},
    {KNIGHTS, "Nb1xd2", "Nb1xd2"},
    // Rank disambiguation shaped like coordinates: an upper-case letter is a piece, so R7a6 is the a7 rook.
    {RANK_ROOKS, "R7a6", "Ra7-a6"},
    {RANK_ROOKS, "R5a6", "Ra5-a6"},
    // File and rank both, where neither alone tells the three queens apart.
    {CORNER_QUEENS, "Qg8g7", "Qg8-g7"},
    {CORNER_QUEENS, "Qg5g7", "Qg5-g7"},
    // Standard text leaves out the letter that would only tell a pinned piece apart: the free one is meant.
    {PINNED_BISHOP, "Bxe4", "Bc2xe4"},
    {PINNED_KNIGHT, "Nf3", "Nh4-f3"},
    // Pawn captures.
    {EN_PASSANT, "exf6", "e5xf6ep"},
    {EN_PASSANT, "e5f6", "e5xf6ep"},
    {EN_PASSANT, "e5xf6", "e5xf6ep"},
    {EN_PASSANT, "exd6", ""},  // d6 is no en-passant square
    {EN_PASSANT, "exf6#", "e5xf6ep"},
    {EN_PASSANT, "gxf6", ""},
    {EN_PASSANT, "exf6ep", "e5xf6ep"},
    {EN_PASSANT, "exf6e.p.", "e5xf6ep"},
    {EN_PASSANT, "e5xf6e.p.+", "e5xf6ep"},
};

TEST(ParseMove, EachFormFindsItsMove) {
    for (const ParseCase& c : parse_cases) {
        GamePtr game = owned_game_at(c.fen);
        ASSERT_TRUE(game);
        EXPECT_EQ(coord_or_none(parse_move(game.get(), c.text)), c.expected) << c.fen << " text \"" << c.text << '"';
    }
}

// The standard rule, for PGN files, guesses nothing: a pawn move named by its destination alone is only the
// advance on that file, and a promotion without its piece is the queen. Typed text keeps the forgiving rule.
TEST(ParseMove, TheStandardRuleGuessesNothing) {
    struct Case {
        const char* fen;
        const char* text;
        const char* typed;
        const char* standard;
    };
    const Case cases[] = {
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "d5", "e4xd5", ""},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "exd5", "e4xd5", "e4xd5"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e5", "e4-e5", "e4-e5"},
        {EN_PASSANT, "f6", "e5xf6ep", ""},
        {EN_PASSANT, "exf6", "e5xf6ep", "e5xf6ep"},
        {CAPTURE_PROMO, "b8", "a7xb8N", ""},
        {CAPTURE_PROMO, "axb8", "a7xb8N", "a7xb8Q"},
        {CAPTURE_PROMO, "a8", "a7-a8N", "a7-a8Q"},
        {CAPTURE_PROMO, "axb8=R", "a7xb8R", "a7xb8R"},
        {PROMO, "d8", "d7-d8N", "d7-d8Q"},
        {PROMO, "d8+", "d7-d8N", "d7-d8Q"},
        {PROMO, "d8=", "d7-d8N", "d7-d8Q"},
        {PROMO, "d7-d8", "d7-d8N", "d7-d8Q"},
        {PROMO, "d8N", "d7-d8N", "d7-d8N"},
        {BLACK_PROMO, "b1", "b2-b1N", "b2-b1Q"},
        {BLACK_PROMO, "a1", "b2xa1N", ""},
    };
    for (const Case& c : cases) {
        GamePtr game = owned_game_at(c.fen);
        ASSERT_TRUE(game);
        EXPECT_EQ(coord_or_none(parse_move(game.get(), c.text)), c.typed) << c.fen << " typed \"" << c.text << '"';
        EXPECT_EQ(coord_or_none(parse_move(game.get(), c.text, MoveTextRule::STANDARD)), c.standard)
            << c.fen << " standard \"" << c.text << '"';
    }
}

struct TextCase {
    const char* fen;
    const char* uci;
    const char* san;
    const char* coord;
};

const TextCase text_cases[] = {
    {START, "g1f3", "Nf3", "Ng1-f3"},
    {START, "e2e4", "e4", "e2-e4"},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", "exd5", "e4xd5"},
    {EN_PASSANT, "e5f6", "exf6ep", "e5xf6ep"},
    {PROMO, "d7d8q", "d8Q", "d7-d8Q"},
    {BLACK_PROMO, "b2a1r", "bxa1R", "b2xa1R"},
    {CAPTURE_PROMO, "a7b8n", "axb8N", "a7xb8N"},
    {PROMO, "e1g1", "O-O", "O-O"},
    {ROOKS, "e1c1", "O-O-O", "O-O-O"},
    {BLACK_CASTLES, "e8c8", "O-O-O", "O-O-O"},
    {"4k2r/8/8/8/8/8/8/4K2R b - - 0 1", "h8h1", "Rxh1", "Rh8xh1"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2", "Nb1-d2"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2", "Nf3-d2"},
    {THREE_QUEENS, "a4d4", "Qa4d4", "Qa4-d4"},  // the a1 queen shares the file, the e4 queen the rank
    {THREE_QUEENS, "a1d4", "Q1d4", "Qa1-d4"},
    {THREE_QUEENS, "e4e8", "Qee8", "Qe4-e8"},
    {KNIGHTS, "b1d2", "N1xd2", "Nb1xd2"},
    {FOUR_KNIGHTS, "c3e4", "Nc3e4", "Nc3-e4"},
    {FOUR_KNIGHTS, "g5e6", "Nge6", "Ng5-e6"},
    {FOUR_KNIGHTS, "g5h7", "Nh7", "Ng5-h7"},
    {BLACK_QUEENS, "a8c6", "Qac6", "Qa8-c6"},
    {BLACK_QUEENS, "e8c6", "Qe8c6", "Qe8-c6"},
    {BLACK_QUEENS, "e4c6", "Q4c6", "Qe4-c6"},
    {BLACK_ROOKS, "a8a5", "R8a5", "Ra8-a5"},
    {BLACK_ROOKS, "a8d8", "Rad8", "Ra8-d8"},
    {BLACK_ROOKS, "a1a5", "R1a5", "Ra1-a5"},
    // A Chess960 castling that takes the king where a plain king move goes is no rival of that move.
    {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", "b1c1", "Kc1", "Kb1-c1"},
    {"rk5r/8/8/8/8/8/8/RK5R b AHah - 0 1", "b8c8", "Kc8", "Kb8-c8"},
};

TEST(MoveText, ShortAndLongForms) {
    for (const TextCase& c : text_cases) {
        GamePtr game = owned_game_at(c.fen);
        ASSERT_TRUE(game);
        MoveList list;
        generate_moves(&list, game->board, game->side);
        const Move m = find_uci_move(&list, c.uci);
        ASSERT_NE(m, NULL_MOVE) << c.fen << " " << c.uci;
        char buffer[MOVE_TEXT_SIZE];
        EXPECT_STREQ(move_to_san(m, &list, buffer), c.san) << c.fen << " " << c.uci;
        EXPECT_STREQ(move_to_coord(m, buffer), c.coord) << c.fen << " " << c.uci;
        EXPECT_EQ(parse_move(game.get(), c.san), m) << c.san;
        EXPECT_EQ(parse_move(game.get(), c.coord), m) << c.coord;
    }
}

// Positions with like pieces on shared lines, for both sides, with promotions, captures onto the back rank,
// en passant and castling.
constexpr const char* CROWDED[] = {
    "4k3/8/8/8/1Q1Q1Q2/8/1Q1Q1Q2/4K3 w - - 0 1",
    "R6R/8/8/8/3k4/8/8/R3K3 w Q - 0 1",
    "4k3/8/8/2n3n1/8/2n3n1/8/4K3 b - - 0 1",
    "r1r1r2k/1P1P1P2/8/8/8/8/8/K7 w - - 0 1",
    "k7/8/8/8/8/8/1p1p1p2/R1R1R2K b - - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/1P4P1/8/2N1N3/3pP3/8/6p1/R3K2R b KQkq e3 0 1",
    // Chess960: castlings that share their king's squares with plain king moves, a king that stays put.
    "rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1",
    "1r4kr/8/8/8/8/8/8/1R3RK1 b Bh - 0 1",
};

// Whatever the writers give for a legal move (the short and long forms, and the PGN export's text, which
// disambiguates among legal moves only and marks checks), parse_move reads back as that move by either rule.
TEST(MoveText, EveryLegalMoveReadsBack) {
    std::vector<const char*> fens(std::begin(CROWDED), std::end(CROWDED));
    for (const ParseCase& c : parse_cases) fens.push_back(c.fen);
    for (const TextCase& c : text_cases) fens.push_back(c.fen);
    for (const char* fen : fens) {
        GamePtr game = owned_game_at(fen);
        ASSERT_TRUE(game);
        MoveList list;
        generate_moves(&list, game->board, game->side);
        for (int i = 0; i < list.count; ++i) {
            const Move m = list.moves[i];
            if (!game_play_move(game.get(), m)) continue;
            game_take_back(game.get());
            char san[MOVE_TEXT_SIZE], coord[MOVE_TEXT_SIZE];
            const std::string pgn = pgn_move_text(game.get(), m);
            const char* const texts[] = {move_to_san(m, &list, san), move_to_coord(m, coord), pgn.c_str()};
            for (const char* text : texts)
                for (const MoveTextRule rule : {MoveTextRule::TYPED, MoveTextRule::STANDARD}) {
                    const Move read = parse_move(game.get(), text, rule);
                    EXPECT_EQ(read, m) << fen << " " << text << " read as " << coord_or_none(read);
                }
        }
    }
}

TEST(MoveText, NullMoveAndNoList) {
    EXPECT_STREQ(move_to_san(NULL_MOVE, nullptr), "...");
    EXPECT_STREQ(move_to_coord(NULL_MOVE), "...");
    GamePtr game = owned_game_at(THREE_QUEENS);
    MoveList list;
    generate_moves(&list, game->board, game->side);
    EXPECT_STREQ(move_to_san(find_uci_move(&list, "a4d4"), nullptr), "Qd4");
}

TEST(FindMove, FirstMoveWithTheSquares) {
    GamePtr game = owned_game_at(PROMO);
    MoveList list;
    generate_moves(&list, game->board, game->side);
    const int index = find_move(&list, 51, 59);  // d7-d8
    ASSERT_GE(index, 0);
    EXPECT_EQ(move_promotion(list.moves[index]), QUEEN);
    EXPECT_EQ(find_move(&list, 51, 60), -1);
    EXPECT_EQ(find_move(nullptr, 51, 59), -1);
}

// Two squares as a player gives them: standard positions as find_move has it; with rights only Chess960 has, a
// king put onto its own rook castles, and a step that a plain king move and a castling share is the plain move.
TEST(FindMove, ThePlayersMoveByItsSquares) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        const char* san;  // empty: no move
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1", "g1", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1", "h1", ""},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8", "c8", "O-O-O"},
        {"4k3/8/8/8/8/8/8/5K1R w H - 0 1", "f1", "g1", "Kg1"},
        {"4k3/8/8/8/8/8/8/5K1R w H - 0 1", "f1", "h1", "O-O"},
        {"4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1", "h1", "O-O"},
        {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", "b1", "a1", "O-O-O"},
        {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", "b1", "c1", "Kc1"},
        {"4k3/8/8/8/8/8/8/1R2K2R w BH - 0 1", "e1", "c1", "O-O-O"},
        {"4k3/8/8/8/8/8/8/1R2K2R w BH - 0 1", "e1", "b1", "O-O-O"},
        {"4k3/8/8/8/8/8/8/1R2K2R w BH - 0 1", "e1", "h1", "O-O"},
        {"4k3/8/8/8/8/8/8/1R2K2R w BH - 0 1", "b1", "e1", ""},
        {"rk5r/8/8/8/8/8/8/RK5R b AHah - 0 1", "b8", "h8", "O-O"},
    };
    auto square = [](const char* name) { return Square((name[0] - 'a') + 8 * (name[1] - '1')); };
    for (const Case& c : cases) {
        GamePtr game = owned_game_at(c.fen);
        ASSERT_TRUE(game) << c.fen;
        MoveList list;
        generate_moves(&list, game->board, game->side);
        const int index = find_player_move(game->board, &list, square(c.from), square(c.to));
        EXPECT_EQ(index < 0 ? std::string() : std::string(move_to_san(list.moves[index], &list)), c.san)
            << c.fen << " " << c.from << c.to;
    }
    EXPECT_EQ(find_player_move(nullptr, nullptr, 4, 6), -1);
}

}  // namespace
