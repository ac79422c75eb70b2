// The PGN reader: what move text holds besides the main line, tags, several games a source, and notes on games
// that stop early.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/notation.h"
#include "formats/fen.h"
#include "formats/pgn.h"
#include "game/game.h"
#include "support.h"

namespace {

// The process id separates test processes that run at the same time, and the name separates the
// files of one process. A name may be used again, as "several" and "refused" are, because
// import_file_text removes its file before it returns.
std::string pgn_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vela_pgn_" + std::to_string(getpid()) + "_" + name + ".pgn"))
        .string();
}

// Writes the text as a file and imports game `number` of it; the file is removed again.
PgnImport import_file_text(const std::string& name, const std::string& text, int number = 1, bool count = false) {
    const std::string path = pgn_path(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    // EXPECT_NE reports a failure but does not leave the function, and an ASSERT cannot be used
    // where a value is returned, so the way out is written by hand.
    if (!f) return {};
    // Written by size and in binary mode, so carriage returns, control bytes and the byte order
    // mark reach the reader just as the case spells them.
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    PgnImport result = import_pgn_file(path.c_str(), number, count);
    std::remove(path.c_str());
    // The Game in the result now belongs to the caller, who ends with game_free.
    return result;
}

// The imported line in short algebraic form, separated by spaces.
std::string line_of(const Game* game) {
    std::string line;
    for (int i = 0; i < game->length; ++i) {
        const Move m = game->move_history[i];
        // The text of a move depends on the position it is played in: board_stack[i] is the one
        // before move i, and the list of its moves lets move_to_san tell when a piece needs its
        // file or rank, as in Nbd7 of the opera game.
        MoveList list;
        // The side is taken from the move and not from whether i is even, so a game that starts
        // with Black to move needs no special case.
        generate_moves(&list, &game->board_stack[i], side_of(move_colour(m)));
        // No space goes before the first move, so a game without moves gives an empty string,
        // which is what the tables expect for it.
        if (i) line += ' ';
        line += move_to_san(m, &list);
    }
    return line;
}

// Makes a missing name comparable: two null pointers match as "(none)", while a missing name still
// differs from an empty one. It also keeps std::string from being built from a null pointer.
std::string text_or_none(const char* text) { return text ? text : "(none)"; }

// One game with much of what the reader must pass over: move numbers joined to their moves, a NAG,
// glyphs, comments holding brackets and an apostrophe, and a variation inside a variation. It
// fills 14 lines, on which the line numbers expected in SeveralGamesEachOnItsOwn depend.
const char* const OPERA =
    "[Event \"Paris\"]\n[Site \"Paris FRA\"]\n[Date \"1858.??.??\"]\n[Round \"?\"]\n"
    "[White \"Paul Morphy\"]\n[Black \"Duke Karl / Count Isouard\"]\n[Result \"1-0\"]\n[ECO \"C41\"]\n\n"
    "1.e4 e5 2.Nf3 d6 3.d4 Bg4 $2 {This is a weak move already.} 4.dxe5 Bxf3 5.Qxf3 dxe5 6.Bc4 Nf6 7.Qb3 Qe7\n"
    "8.Nc3 c6 9.Bg5 {Black is in what's like a zugzwang position here. He can't develop the [Queen's]\n"
    "knight because the pawn is hanging.} b5! 10.Nxb5 cxb5 11.Bxb5+ Nbd7 12.O-O-O Rd8\n"
    "13.Rxd7 Rxd7 14.Rd1 Qe6 15.Bxd7+ Nxd7 (15...Qxd7 16.Qb8+ Ke7 17.Qxe5+ (17.Bxf6+) 17...Kd8) 16.Qb8+! Nxb8\n"
    "17.Rd8# 1-0\n";
// The main line as line_of writes it, without check signs, mate signs or glyphs: 33 half-moves,
// the last of them White's 17th move.
const char* const OPERA_LINE =
    "e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5 cxb5 Bxb5 Nbd7 O-O-O Rd8 Rxd7 "
    "Rxd7 Rd1 Qe6 Bxd7 Nxd7 Qb8 Nxb8 Rd8";

struct ReadCase {
    const char* name;
    const char* text;
    // Written in the form line_of gives, not that of the source: a8=Q becomes a8Q, exd6 e.p.
    // becomes exd6ep and 0-0 becomes O-O.
    const char* moves;
    const char* note = "";  // why the main line ends early
    // Null means that the game must have no such name at all; text_or_none keeps this apart from
    // an empty one.
    const char* white = nullptr;
    const char* black = nullptr;
};

const ReadCase read_cases[] = {
    {"tags", "[White \"Alice\"]\n[Black \"Bob\"]\n[WhiteElo \"2500\"]\n\n1. e4 e5\n", "e4 e5", "", "Alice", "Bob"},
    {"escaped_quotes", "[White \"Robert \\\"Bobby\\\" Fischer\"]\n[Black \"back\\\\slash\"]\n\n1. e4\n", "e4", "",
     "Robert \"Bobby\" Fischer", "back\\slash"},
    {"later_tag_replaces", "[White \"Alice\"]\n[White \"Carol\"]\n\n", "", "", "Carol"},
    {"no_empty_line_after_tags", "[White \"Alice\"]\n1. e4 e5\n", "e4 e5", "", "Alice"},
    {"bom_and_crlf", "\xEF\xBB\xBF[White \"Alice\"]\r\n\r\n1. e4 e5\r\n2. Nf3 {a\r\ncomment} Nc6 *\r\n",
     "e4 e5 Nf3 Nc6", "", "Alice"},
    {"brace_comments", "1. e4 {good move} e5 {a\nb 2. d4\n} 2. Nf3{x}Nc6 {( ; [not a tag]}\n", "e4 e5 Nf3 Nc6"},
    {"line_comments", "1. e4 ; 1... c5 {\n1... e5 2. Nf3\n", "e4 e5 Nf3"},
    {"percent_lines", "%vela escape line 1. d4\n1. e4 e5\n% 2. d4\n2. Nf3\n", "e4 e5 Nf3"},
    {"nags_and_glyphs", "1. e4! e5?! 2. Nf3 $1 Nc6 $14 3. Bb5!? ?? a6 !! 4. Bxc6+!? dxc6 ?!\n",
     "e4 e5 Nf3 Nc6 Bb5 a6 Bxc6 dxc6"},
    {"variations", "1. e4 e5 (1... c5 2. Nf3 (2. c3 d5 (2... Nf6)) d6) 2. Nf3 (2. f4 {)} exf4\n(3. Nf3)) Nc6\n",
     "e4 e5 Nf3 Nc6"},
    {"move_numbers", "1.e4 1... e5 2. Nf3 2...Nc6 3. Bb5 3. ... a6 4.Ba4\n", "e4 e5 Nf3 Nc6 Bb5 a6 Ba4"},
    {"castling_with_zeros", "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 d6 5. d3 Bg4 6. Nc3 Qd7 7. Be3 0-0-0 8. Qd2 Nf6\n",
     "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O d6 d3 Bg4 Nc3 Qd7 Be3 O-O-O Qd2 Nf6"},
    {"castling_with_glyphs", "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O!? Nf6 5. d3 0-0?!\n",
     "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6 d3 O-O"},
    {"en_passant", "1. e4 Nf6 2. e5 d5 3. exd6 e.p. e5 4. d4 e4 5. f4 exf3e.p.+ 6. Kf2\n",
     "e4 Nf6 e5 d5 exd6ep e5 d4 e4 f4 exf3ep Kf2"},
    {"promotions", "[FEN \"1n2k3/PPP5/8/8/8/8/6p1/4K2N w - - 0 1\"]\n\n1. a8=Q gxh1=Q+ 2. Kd2 Kd7 3. h8=Q\n",
     "a8Q gxh1Q Kd2 Kd7", "line 3: 3. h8=Q is not a legal move"},
    {"promotion_letters", "[FEN \"1n2k3/PPP5/8/8/8/8/6p1/4K2N w - - 0 1\"]\n\n1. a8Q gxh1q+ 2. Kd2 Kd7 3. cxb8r\n",
     "a8Q gxh1Q Kd2 Kd7 cxb8R"},
    {"coordinate_promotions",
     "[FEN \"1n2k3/PPP5/8/8/8/8/6p1/4K2N w - - 0 1\"]\n\n1. a7a8n g2h1r 2. e1d2 e8d7 3. c7b8b\n",
     "a8N gxh1R Kd2 Kd7 cxb8B"},
    {"fen_black_to_move",
     "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n\n40... Kd7 41. e4 Ke6 41. ... x\n", "Kd7 e4 Ke6",
     "line 4: 42. x is not a legal move"},
    // Standard text only: a pawn move to a square is the advance on its file, a promotion without its piece
    // a queen, and evaluation signs written as text are passed over as the NAGs they stand for.
    {"pawn_capture_needs_its_file", "[FEN \"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1\"]\n\n1. d5 Kd7 1-0\n", "",
     "line 3: 1. d5 is not a legal move"},
    {"pawn_capture_with_its_file", "[FEN \"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1\"]\n\n1. exd5 Kd7 1-0\n", "exd5 Kd7"},
    {"promotion_without_piece_is_a_queen", "[FEN \"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. b8+ Kd7 2. Qb7+ *\n",
     "b8Q Kd7 Qb7"},
    {"text_annotations",
     "1. e4 += e5 =+ 2. Nf3 +/- Nc6 -/+ 3. Bb5 +- a6 -+ 4. Ba4 = Nf6 \xE2\x88\x9E 5. O-O =/\xE2\x88\x9E Be7 6. +- Re1 "
     "1-0\n",
     "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1"},
    {"result_ends_the_game", "1. e4 e5 2. Nf3 Nc6 1-0 3. Bb5\n", "e4 e5 Nf3 Nc6"},
    {"no_final_line_end", "1. e4 e5", "e4 e5"},
    {"illegal_move", "[White \"A\"]\n\n1. e4 e5\n2. Nf3 Nf6\n3. Nxe9 Nc6\n", "e4 e5 Nf3 Nf6",
     "line 5: 3. Nxe9 is not a legal move", "A"},
    {"illegal_black_move", "1. e4 e5 2. Ke3 Nc6\n", "e4 e5", "line 1: 2. Ke3 is not a legal move"},
    {"pinned_knight", "[FEN \"4k3/4r3/8/8/8/8/4N3/4K2R w - - 0 1\"]\n\n1. Rh2 Kd8 2. Nc3\n", "Rh2 Kd8",
     "line 3: 2. Nc3 is not a legal move"},
    {"null_move", "1. e4 e5 2. -- Nc6 3. Nf3\n", "e4 e5", "line 1: 2. -- is a null move: the main line ends there"},
    {"binary_after_moves", "1. e4 e5 2. \x01\xff\x7f\n", "e4 e5", "line 1: 2. ??? is not a legal move"},
    {"long_token_is_cut", "1. e4 Nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n", "e4",
     "line 1: 1... Nxxxxxxxxxxxxxxxxxxxxxxx... is not a legal move"},
    {"unclosed_comment", "1. e4 e5 {to the end\n2. Nf3\n", "e4 e5", "line 1: the comment has no closing }"},
    {"unclosed_variation", "1. e4 e5 (1... c5\n2. Nf3 ((\n", "e4 e5", "line 1: the variation has no closing )"},
};

// Each case must give a Game, even one that stops early: the moves before the trouble are kept and
// the reason says why the rest is missing. A null game is how a refusal shows, which RefusedGames
// covers.
TEST(ReadPgn, MainLineNamesAndNotes) {
    for (const ReadCase& c : read_cases) {
        const PgnImport r = import_file_text(c.name, c.text);
        ASSERT_TRUE(r.game) << c.name << ": " << r.reason;
        EXPECT_EQ(line_of(r.game), c.moves) << c.name;
        // The import leaves the game at the end of its line, with no move left to play forward.
        EXPECT_EQ(r.game->ply, r.game->length) << c.name;
        EXPECT_EQ(r.reason, c.note) << c.name;
        EXPECT_EQ(text_or_none(r.game->white_name), text_or_none(c.white)) << c.name;
        EXPECT_EQ(text_or_none(r.game->black_name), text_or_none(c.black)) << c.name;
        game_free(r.game);
    }
}

TEST(ReadPgn, TheOperaGameWithItsTagsAndFinalPosition) {
    const PgnImport r = import_file_text("opera", OPERA);
    ASSERT_TRUE(r.game) << r.reason;
    EXPECT_EQ(r.reason, "");
    EXPECT_EQ(line_of(r.game), OPERA_LINE);
    // The clock is 1 because 16...Nxb8 was a capture and 17.Rd8 is the only move after it. Black
    // keeps the king-side right, as neither the king nor the h8 rook has moved.
    EXPECT_STREQ(position_text(r.game), "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17\n");
    std::string tags;
    for (int i = 0; i < r.game->tag_count; ++i)
        tags += std::string(r.game->tags[i].name) + "=" + r.game->tags[i].value + ";";
    // The tags must come back in the order of the source, so the comparison is made on one joined
    // string.
    EXPECT_EQ(tags,
              "Event=Paris;Site=Paris FRA;Date=1858.??.??;Round=?;White=Paul Morphy;"
              "Black=Duke Karl / Count Isouard;Result=1-0;ECO=C41;");
    EXPECT_TRUE(game_line_is_tagged(r.game));
    game_free(r.game);
}

// Three games and text between them that is none: each game has its own tags and its own position.
TEST(ReadPgn, SeveralGamesEachOnItsOwn) {
    const std::string text = std::string(OPERA) +
                             "\n[White \"Carol\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1\"]\n\n1. O-O-O Ke7 *\n"
                             "junk that is no game {a comment} *\n"
                             "1. d4 d5 2. c4 1/2-1/2\n"
                             "[Black \"Dan\"]\n1. Nf3 [White \"Eve\"] 1. e4\n";
    // The null names and the positions show that nothing is carried over: the third game follows
    // Carol's, which has a FEN tag, yet starts from the standard array and has no White name.
    const struct {
        const char* moves;
        const char* white;
        const char* black;
        const char* fen;
    } games[] = {
        {OPERA_LINE, "Paul Morphy", "Duke Karl / Count Isouard",
         "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17\n"},
        {"O-O-O Ke7", "Carol", nullptr, "8/4k3/8/8/8/8/8/2KR4 w - - 2 2\n"},
        {"d4 d5 c4", nullptr, nullptr, "rnbqkbnr/ppp1pppp/8/3p4/2PP4/8/PP2PPPP/RNBQKBNR b KQkq - 0 2\n"},
        {"Nf3", nullptr, "Dan", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1\n"},
        {"e4", "Eve", nullptr, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\n"},
    };
    for (int n = 1; n <= 5; ++n) {
        // Each round reads the text from the start. With count set, all the games are counted even
        // when the wanted one is the first, so the total is 5 in every round.
        const PgnImport r = import_file_text("several", text, n, true);
        ASSERT_TRUE(r.game) << n << ": " << r.reason;
        EXPECT_EQ(r.games, 5);
        EXPECT_EQ(line_of(r.game), games[n - 1].moves) << n;
        EXPECT_EQ(text_or_none(r.game->white_name), text_or_none(games[n - 1].white)) << n;
        EXPECT_EQ(text_or_none(r.game->black_name), text_or_none(games[n - 1].black)) << n;
        EXPECT_STREQ(position_text(r.game), games[n - 1].fen) << n;
        game_free(r.game);
    }
    // Counting was not asked for here, but the search for a sixth game runs to the end of the
    // file, so the reason can still give the total.
    const PgnImport past = import_file_text("several", text, 6);
    EXPECT_EQ(past.game, nullptr);
    EXPECT_EQ(past.reason, "there is no game 6: the file holds 5 games");

    // The same through the reader, game by game, with the line each begins on.
    PgnReader* reader = pgn_open_text(text.data(), text.size());
    // One Game serves for all the games of the reader and is freed once, after the loop; its first
    // position only gives it a valid start.
    Game* game = game_at("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    PgnGame info;
    std::string lines;
    while (pgn_next_game(reader, game, &info)) lines += std::to_string(info.line) + " ";
    EXPECT_EQ(lines, "1 16 21 22 23 ");
    // The loop also ends when reading fails, so the null error shows that it ended because the
    // games ran out.
    EXPECT_EQ(pgn_read_error(reader), nullptr);
    pgn_close(reader);
    game_free(game);
}

// A game that cannot be set up is refused; the other games of the source are still read.
TEST(ReadPgn, RefusedGames) {
    const struct {
        const char* text;
        const char* reason;
        bool is_game = true;  // text that is a game, though refused, and not text that is none
    } cases[] = {
        {"[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4\n", "White has no king"},
        {"[FEN \"4k3/8/8/8/8/8/8/4K2r b - - 0 1\"]\n\n", "the side not to move is in check"},
        {"[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/1P6/PPPPPPPP/4K3 w - - 0 1\"]\n\n1. e4\n", "White has more than 8 pawns"},
        {"[SetUp \"1\"]\n[FEN \"QQQQQQQQ/QQ6/4k3/8/8/8/8/4K3 w - - 0 1\"]\n\n1. Qa1\n",
         "White has more promoted pieces than missing pawns"},
        {"[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4K3 x - - 0 1\"]\n\n1. Kd2\n", "the side to move is neither w nor b"},
        {"[FEN \"4k3/8/8/8/8/8/8/4K3\"]\n\n1. Kd2\n", "the side to move is missing"},
        {"[White \"Alice\"]\n[Event \"no closing quote]\n\n1. e4 e5\n",
         "line 2: the value of the tag Event has no closing quote"},
        {"[White Alice]\n\n1. e4\n", "line 1: the tag White has no value in double quotes"},
        {"[ \"Alice\"]\n\n1. e4\n", "line 1: a tag has no name"},
        {"[Wh\x01te \"Alice\"]\n\n1. e4\n", "line 1: the tag name Wh?te holds characters no name may"},
        {"", "the file holds no game", false},
        {"{only a comment} ; and another\n", "the file holds no game", false},
        {"1. Nxe9 e5 *\n", "the file holds no game", false},
    };
    // Every text is tried twice: alone, for its reason, and then with a good game behind it, to
    // show that the reader finds its way to the next game.
    for (const auto& c : cases) {
        const PgnImport r = import_file_text("refused", c.text);
        EXPECT_EQ(r.game, nullptr) << c.text;
        EXPECT_EQ(r.reason, c.reason) << c.text;
        // The pointer is null when the case passes. The call matters when it fails, since
        // EXPECT_EQ goes on and the unexpected Game would be left behind.
        game_free(r.game);
        // The * on its own line ends whatever game the text left open, and by itself it is not
        // counted as a game. A refused game keeps its number, so the good one is then game 2;
        // after text that is no game it is game 1.
        const PgnImport second =
            import_file_text("refused", std::string(c.text) + "\n*\n[White \"B\"]\n1. d4 *\n", c.is_game ? 2 : 1);
        ASSERT_TRUE(second.game) << c.text;
        EXPECT_EQ(line_of(second.game), "d4");
        game_free(second.game);
    }
    const char* reason = nullptr;
    EXPECT_EQ(import_pgn("/nonexistent/game.pgn", &reason), nullptr);
    EXPECT_STREQ(reason, "the file cannot be opened");
    // The reason is an optional argument, and a null path gives a null game.
    EXPECT_EQ(import_pgn(nullptr), nullptr);
}

// The fixed line has room for GAME_PLY_LIMIT moves; knights out and back forever stop there.
TEST(ReadPgn, LongGameStopsWhereTheLineEnds) {
    std::string text = "\n";
    for (int i = 0; i < 300; ++i) text += "Nf3 Nf6 Ng1 Ng8\n";
    const PgnImport r = import_file_text("long", text);
    ASSERT_TRUE(r.game);
    EXPECT_EQ(r.game->ply, GAME_PLY_LIMIT);
    EXPECT_EQ(r.reason,
              "line 231: the game is longer than the " + std::to_string(GAME_PLY_LIMIT) + " moves a line has room for");
    game_free(r.game);
}

// Input that is huge or deep costs no more than reading it: no recursion, no buffer of its size.
TEST(ReadPgn, HugeAndDeepInput) {
    // The parentheses balance, so the variation closes and 2. Nf3 belongs to the main line again.
    // A reader that called itself for each level would need 100000 nested calls here.
    const std::string deep = "1. e4 e5 " + std::string(100000, '(') + "2. d4" + std::string(100000, ')') + " 2. Nf3\n";
    const std::string unbalanced = "1. e4 e5 " + std::string(100000, '(') + "\n";
    // The comment is 10 << 20 = 10485760 bytes long, and the move after it must still be found.
    const std::string comment = "[White \"A\"]\n1. e4 {" + std::string(10 << 20, 'x') + "} e5\n";
    const std::string value = "[White \"" + std::string(100000, 'v') + "\"]\n1. e4\n";
    const struct {
        // A reference, so the large strings are not copied into the table; they are declared
        // before it and outlive it.
        const std::string& text;
        const char* moves;
        const char* note;
    } cases[] = {
        {deep, "e4 e5 Nf3", ""},
        {unbalanced, "e4 e5", "line 1: the variation has no closing )"},
        {comment, "e4 e5", ""},
        {value, "e4", ""},
    };
    for (const auto& c : cases) {
        const PgnImport r = import_pgn_text(c.text.data(), c.text.size());
        ASSERT_TRUE(r.game);
        EXPECT_EQ(line_of(r.game), c.moves);
        EXPECT_EQ(r.reason, c.note);
        game_free(r.game);
    }
    // The loop above checks only the moves of this text, so it is read once more for the length of
    // its name.
    const PgnImport cut = import_pgn_text(value.data(), value.size());
    ASSERT_TRUE(cut.game);
    EXPECT_EQ(std::strlen(cut.game->white_name), 65535u);  // a long value is cut
    game_free(cut.game);
}

// Many distinct tags keep their order and are each found, a repeated name takes the new value in its place;
// past the limit a game is refused.
TEST(ReadPgn, ManyTags) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "[Tag" + std::to_string(i) + " \"" + std::to_string(i) + "\"]\n";
    // A repeated name adds no tag: 5000 names and White make the 5001 expected below. Tag2500
    // stands last in the text but must keep index 2500.
    text += "[Tag2500 \"again\"]\n[White \"W\"]\n\n1. e4 *\n";
    const PgnImport r = import_pgn_text(text.data(), text.size());
    ASSERT_TRUE(r.game) << r.reason;
    ASSERT_EQ(r.game->tag_count, 5001);
    // Looked up both ways: by index for the order, and by name for the value that game_tag finds.
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "Tag" + std::to_string(i), value = i == 2500 ? "again" : std::to_string(i);
        EXPECT_STREQ(r.game->tags[i].name, name.c_str());
        EXPECT_STREQ(game_tag(r.game, name.c_str()), value.c_str());
    }
    EXPECT_STREQ(r.game->white_name, "W");
    // Tag5000 was never written, though Tag500 was, so a lookup that compared only the beginning
    // of names would fail here.
    EXPECT_EQ(game_tag(r.game, "Tag5000"), nullptr);
    game_free(r.game);

    std::string huge;
    for (int i = 0; i <= 1000000; ++i) huge += "[T" + std::to_string(i) + " \"\"]\n";
    // After the limit is passed come another tag with a known name and the rest of the game. They
    // must be skipped as part of the refused game, so that the one after it is still game 2.
    huge += "[T7 \"x\"]\n\n1. e4 *\n[White \"B\"]\n\n1. d4 *\n";
    const PgnImport past = import_pgn_text(huge.data(), huge.size());
    EXPECT_EQ(past.game, nullptr);
    EXPECT_EQ(past.reason, "line 1000001: the game has more than the 1000000 tags a game may have");
    const PgnImport next = import_pgn_text(huge.data(), huge.size(), 2);
    ASSERT_TRUE(next.game);
    EXPECT_EQ(line_of(next.game), "d4");
    game_free(next.game);
}

// The clipboard gives texts, not files: the same reader, and "text" in the reasons.
TEST(ReadPgn, Texts) {
    const std::string text = "[White \"A\"]\n\n1. e4 e5 *\n";
    const PgnImport r = import_pgn_text(text.data(), text.size());
    ASSERT_TRUE(r.game);
    EXPECT_EQ(line_of(r.game), "e4 e5");
    game_free(r.game);
    // The length is passed along and not taken from a closing zero; 5 covers all of "hello".
    const PgnImport none = import_pgn_text("hello", 5);
    EXPECT_EQ(none.game, nullptr);
    EXPECT_EQ(none.reason, "the text holds no game");
}

}  // namespace

namespace {

// Empty fields between tabs are kept, but std::getline yields nothing after a final tab: "a\tb\t"
// gives two fields, not three. A row whose last column is empty therefore fails the count of seven
// below.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// Files another program wrote (chess.js: its headers, comments, results, FEN games with Black to move, CRLF),
// with what that program says each game holds: plies, names, result and the final position.
TEST(ReadPgn, FilesWrittenByChessJs) {
    std::ifstream table(std::string(VELA_TEST_DATA) + "/pgn/chessjs_expected.tsv");
    ASSERT_TRUE(table) << "missing fixture table";
    // Counted so that a table cut short, or one with only comments, cannot pass without checking
    // anything.
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = split_tabs(line);
        // The columns are the file, the number of the game in it, the half-moves, White, Black,
        // the result and the final position. This must be an ASSERT, as the lines below index all
        // seven.
        ASSERT_EQ(f.size(), 7u) << line;
        const std::string path = std::string(VELA_TEST_DATA) + "/pgn/" + f[0];
        const PgnImport r = import_pgn_file(path.c_str(), std::stoi(f[1]), true);
        ASSERT_TRUE(r.game) << line << ": " << r.reason;
        EXPECT_EQ(r.reason, "") << line;
        EXPECT_EQ(r.game->length, std::stoi(f[2])) << line;
        // A game without this name needs "(none)" in its column, since that is what text_or_none
        // makes of null.
        EXPECT_EQ(text_or_none(r.game->white_name), f[3]) << line;
        EXPECT_EQ(text_or_none(r.game->black_name), f[4]) << line;
        EXPECT_EQ(text_or_none(game_tag(r.game, "Result")), f[5]) << line;
        // position_text ends its text with a line end, which std::getline has taken off the row.
        EXPECT_EQ(position_text(r.game), f[6] + "\n") << line;
        // chess.js writes quotes in values as they are.
        EXPECT_STREQ(game_tag(r.game, "Site"), f[0] == "chessjs_crlf.pgn" ? "?" : "Random \"moves\" \\ play");
        game_free(r.game);
        ++rows;
    }
    // A row added to the table or taken from it needs this number changed as well.
    EXPECT_EQ(rows, 14);
}

}  // namespace
