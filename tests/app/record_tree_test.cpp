// The move tree as the windows show it, without a display: the board drawings read from comments, the record's
// items and rows, its scrolling, and which moves lie on the way to the shown position.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/board_marks.h"
#include "app/record_tree.h"
#include "formats/pgn.h"
#include "game/game.h"
#include "support.h"

namespace {

std::string describe(const BoardMarks& m) {
    std::string out;
    const auto name = [](int s) { return std::string{char('a' + s % 8), char('1' + s / 8)}; };
    for (const BoardMark& a : m.arrows) out += "GRYB"[int(a.colour)] + name(a.from) + name(a.to) + " ";
    for (const BoardMark& s : m.squares) out += "GRYB"[int(s.colour)] + name(s.from) + " ";
    return out;
}

TEST(BoardMarks, ArrowsAndSquaresAreReadAndBadEntriesPassedOver) {
    struct Case {
        const char* text;
        const char* marks;
    } cases[] = {
        {"[%cal Ge2e4,Rd1d8]", "Ge2e4 Rd1d8 "},
        {"[%csl Ra1, Yh8] [%cal Bb1c3]", "Bb1c3 Ra1 Yh8 "},
        {"before [%cal Ga8h8] between [%csl Gd4] after", "Ga8h8 Gd4 "},
        {"[%cal Xe2e4,Ge2,Ge2e2,Gi2e4,Ge2e4e6]", ""},            // no colour, no head, to itself, no square, too long
        {"[%csl Ge2e4,Ra9]", ""},                                // an arrow among squares, a rank past 8
        {"[%cal Ge2e4,Re2e4] [%csl Ya1,Ba1]", "Re2e4 Ba1 "},     // drawn twice: the last colour
        {"[%calx Ge2e4] [%clk 0:03:00] [%eval 0.3] [%csl", ""},  // other commands; one never closed
    };
    for (const Case& c : cases) {
        BoardMarks m;
        read_board_marks(c.text, &m);
        EXPECT_EQ(describe(m), c.marks) << c.text;
    }
}

TEST(BoardMarks, CommentsAreShownWithoutTheDrawingsWhichEditsKeep) {
    const std::string text = "Best [%cal Gb3f7,Gd1d3] by test [%clk 0:03:00]  [%csl Re4] [%eval -0.45]";
    EXPECT_EQ(comment_without_marks(text), "Best by test [%clk 0:03:00]");
    EXPECT_EQ(board_mark_commands(text), "[%cal Gb3f7,Gd1d3] [%csl Re4] [%eval -0.45]");
    EXPECT_EQ(comment_without_marks("[%eval #-3] Mistake. Nf3 was best."), "Mistake. Nf3 was best.");
    EXPECT_EQ(comment_without_marks("[%csl Re4]"), "");
    // Only the comments among the notes are read: a NAG's empty text is no comment.
    const std::vector<MoveNote> notes = {{"[%cal Ge2e4]", 0}, {"", 14}, {"[%csl Ra1]", 0}};
    EXPECT_EQ(describe(board_marks_of(notes, 1, notes.size())), "Ra1 ");
}

struct Read {
    Game* game;
    ~Read() { game_free(game); }
};

Game* read_game(const std::string& pgn) {
    PgnImport r = import_pgn_text(pgn.data(), pgn.size());
    EXPECT_TRUE(r.game) << r.reason;
    return r.game;
}

// Each piece as "row:x:text", in order; every character 7 pixels wide.
std::vector<std::string> pieces_of(Game* g, int width) {
    const auto measure = [](const std::string& text, bool) { return 7 * int(text.size()); };
    const RecordLayout layout = layout_record(record_items(g), width, measure);
    std::vector<std::string> out;
    for (const RecordPiece& p : layout.pieces)
        out.push_back(std::to_string(p.row) + ":" + std::to_string(p.x) + ":" + p.text);
    out.push_back("rows " + std::to_string(layout.rows));
    return out;
}

TEST(RecordTree, MainLineKeepsItsColumnsAndTheNotesStandUnderTheirMoves) {
    const Read plain{read_game("1. e4 e5 2. Nf3 *")};
    EXPECT_EQ(pieces_of(plain.game, 200),
              (std::vector<std::string>{"0:8:  1.", "0:42:e4", "0:122:e5", "1:8:  2.", "1:42:Nf3", "rows 2"}));

    const Read study{read_game("{[%csl Re4]} 1. e4! {Best by test} e5 $14 (1... c5 {Sicilian} 2. Nf3) 2. Nf3 *")};
    const Game* g = study.game;
    EXPECT_EQ(pieces_of(study.game, 200),
              (std::vector<std::string>{"0:8:  1.", "0:42:e4!", "1:16:Best", "1:51:by", "1:72:test", "2:8:  1.",
                                        "2:122:e5", "2:143:+=", "3:16:(", "3:23:1...", "3:58:c5", "3:79:Sicilian",
                                        "3:142:2.", "3:163:Nf3", "3:184:)", "4:8:  2.", "4:42:Nf3", "rows 5"}));
    // A narrow window: the sign no longer fits beside its move and takes a row; the variation wraps.
    const std::vector<std::string> narrow = pieces_of(study.game, 120);
    EXPECT_EQ(narrow[7], "3:16:+=");
    EXPECT_EQ(narrow[10], "4:58:c5");
    EXPECT_EQ(narrow[11], "5:16:Sicilian");
    EXPECT_EQ(g->ply, g->length) << "the Game is left where it was";
}

TEST(RecordTree, VariationsNestAndNumberBlackAfterAComment) {
    const Read r{
        read_game("[FEN \"4k3/8/8/8/8/8/4P3/R3K3 b Q - 3 40\"]\n[SetUp \"1\"]\n\n"
                  "40... Kd7 (40... Kf7 {Away} 41. e4 (41. O-O-O Ke6) 41... Ke6) 41. e4 *")};
    const std::vector<RecordItem> items = record_items(r.game);
    std::string text;
    for (const RecordItem& it : items) {
        if (it.kind == RecordItemKind::MOVE && (it.depth == 0 || it.numbered))
            text += std::to_string(it.number) + (it.white ? ". " : "... ");
        text += it.text + " ";
    }
    EXPECT_EQ(text, "40... Kd7 ( 40... Kf7 Away 41. e4 ( 41. O-O-O Ke6 ) 41... Ke6 ) 41. e4 ");
    const Read broken{read_game("1. d4 d5 (1... Nf6 2. c4 e6 3. Nxe9) 2. c4 *")};
    std::vector<std::string> comments;
    for (const RecordItem& it : record_items(broken.game))
        if (it.kind == RecordItemKind::COMMENT) comments.push_back(it.text);
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_NE(comments[0].find("(read up to here: "), std::string::npos) << comments[0];
    EXPECT_NE(comments[0].find("Nxe9"), std::string::npos) << comments[0];
    const RecordItem* nested = nullptr;
    for (const RecordItem& it : items)
        if (it.text == "O-O-O") nested = &it;
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->path, (TreePath{0, 0, 1, 0, 0}));
    EXPECT_EQ(nested->depth, 2);
}

TEST(RecordTree, TheShownMoveStaysInViewAndTheWayToItIsPlayed) {
    struct Top {
        int top, shown, last, total, rows, expected;
    } tops[] = {
        {0, 3, 3, 10, 27, 0},      // everything fits
        {0, 40, 40, 60, 27, 15},   // the shown row and the one under it at the bottom
        {15, 20, 20, 60, 27, 15},  // in view: the list stays
        {15, 10, 10, 60, 27, 10},  // above: it comes to the top
        {40, 59, 59, 60, 27, 33},  // never past the last row
        {5, -1, -1, 60, 27, 0},    // the start
        {0, 20, 30, 60, 27, 5},    // its comment's rows come into view too
        {0, 20, 80, 100, 27, 20},  // as many as fit under the shown move
    };
    for (const Top& t : tops)
        EXPECT_EQ(record_top_row(t.top, t.shown, t.last, t.total, t.rows), t.expected) << t.top << " " << t.shown;

    RecordItem main{};
    main.kind = RecordItemKind::MOVE;
    main.ply = 3;
    EXPECT_TRUE(record_move_played(main, {}, 3));
    EXPECT_FALSE(record_move_played(main, {}, 2));
    EXPECT_TRUE(record_move_played(main, {3, 0, 1}, 0)) << "before the variation's branch";
    EXPECT_FALSE(record_move_played(main, {2, 0, 1}, 3)) << "the move the variation replaces";
    RecordItem in_variation = main;
    in_variation.path = {2, 1, 1};
    struct Way {
        TreePath shown;
        bool played;
    } ways[] = {
        {{2, 1, 1}, true},
        {{2, 1, 3}, true},
        {{2, 1, 0}, false},
        {{2, 0, 3}, false},
        {{2, 1, 2, 0, 0}, true},   // a variation of a later move of it
        {{2, 1, 1, 0, 4}, false},  // a variation of this move itself
        {{}, false},
    };
    for (const Way& w : ways) EXPECT_EQ(record_move_played(in_variation, w.shown, 5), w.played);
}

}  // namespace
