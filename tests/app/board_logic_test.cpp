// What the board window, the game record, the editor and the archive compute without a display: squares on a
// turned and scaled board, the promotion chooser's squares, the record's scrolling and clicks, the evaluation
// bar's text, the edited position's text, and the archive's files in a folder of the test's own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/archive_files.h"
#include "app/board_view.h"
#include "app/edited_position.h"
#include "app/eval_score.h"
#include "app/record_rows.h"
#include "formats/fen.h"
#include "game/game.h"
#include "search/search.h"

namespace {

TEST(BoardView, SquaresOfAPointOnEitherSideAndAtAnySize) {
    struct Case {
        int size;
        bool flipped;
        int x, y, square;
    };
    const Case cases[] = {
        {432, false, 16, 16, 56},    // a8 at the top left
        {432, false, 415, 415, 7},   // h1 at the bottom right
        {432, false, 15, 200, -1},   // the left margin
        {432, false, 416, 200, -1},  // the right margin
        {432, false, 440, 200, -1},  // the evaluation bar
        {432, true, 16, 16, 7},      // turned: h1 at the top left
        {432, true, 415, 415, 56},   // and a8 at the bottom right
        {300, false, 11, 11, 56},    // margin 11, squares of 34
        {300, false, 282, 282, 7},
        {300, false, 283, 282, -1},
        {900, true, 33 + 104 * 4, 33 + 104 * 3 + 50, 27},  // d4 in the fifth column, fourth row when turned
    };
    for (const Case& c : cases) {
        const BoardView v = board_view(c.size, c.flipped);
        EXPECT_EQ(view_square_at(v, c.x, c.y), c.square)
            << c.size << (c.flipped ? " turned " : " ") << c.x << "," << c.y;
    }
    for (bool flipped : {false, true}) {
        const BoardView v = board_view(517, flipped);
        for (int s = 0; s < 64; ++s) EXPECT_EQ(view_square_at(v, square_left(v, s), square_top(v, s)), s);
    }
}

TEST(BoardView, TheWindowKeepsTheBoardSquareWithTheBarBeside) {
    EXPECT_EQ(board_window_width(432), 472);
    EXPECT_EQ(board_size_for(300, 300, 432), 300);  // the height changed: it decides
    EXPECT_EQ(board_size_for(983, 432, 432), 900);  // only the width changed
    EXPECT_EQ(board_window_width(board_size_for(700, 432, 432)) >= 700, true);
    EXPECT_EQ(board_size_for(50, 50, 432), MIN_BOARD_SIZE);
    EXPECT_EQ(board_size_for(9000, 9000, 432), MAX_BOARD_SIZE);
    for (int size : {300, 432, 900, 1200}) {
        const BoardView v = board_view(size, false);
        EXPECT_LE(v.margin + 8 * v.unit, size) << size;             // nothing of the board is cut
        EXPECT_GE(size - v.margin - 8 * v.unit, v.margin) << size;  // the bottom margin holds the labels
    }
}

TEST(PromotionChooser, ChoicesRunFromThePromotionRankInward) {
    // e8 for White: queen e8, rook e7, bishop e6, knight e5; d1 for Black: queen d1 up to knight d4.
    const int white[4] = {60, 52, 44, 36}, black[4] = {3, 11, 19, 27};
    for (int i = 0; i < PROMOTION_CHOICES; ++i) {
        EXPECT_EQ(promotion_square(60, i), white[i]);
        EXPECT_EQ(promotion_square(3, i), black[i]);
    }
    for (bool flipped : {false, true}) {
        const BoardView v = board_view(432, flipped);
        for (int i = 0; i < PROMOTION_CHOICES; ++i) {
            const int s = white[i];
            EXPECT_EQ(promotion_choice_at(v, 60, square_left(v, s) + 25, square_top(v, s) + 25), PROMOTION_KINDS[i]);
        }
        EXPECT_EQ(promotion_choice_at(v, 60, square_left(v, 28) + 25, square_top(v, 28) + 25), -1);  // e4
        EXPECT_EQ(promotion_choice_at(v, 60, 2, 2), -1);                                             // the margin
    }
}

TEST(RecordRows, ClicksNameTheMoveUnderThem) {
    struct Case {
        int x, y, first, b, length, index;
    };
    const Case cases[] = {
        {60, 8, 0, 0, 5, 0},     // 1. e4
        {140, 8, 0, 0, 5, 1},    // 1... e5
        {60, 40, 0, 0, 5, 4},    // 3. Bb5
        {140, 40, 0, 0, 5, -1},  // past the line's end
        {20, 8, 0, 0, 5, -1},    // the move number
        {60, 8, 0, 1, 5, -1},    // a line from Black: no White move in the first row
        {140, 8, 0, 1, 5, 0},   {60, 24, 0, 1, 5, 1}, {60, 8, 20, 0, 40, 20},  // scrolled: the list starts at move 11
    };
    for (const Case& c : cases)
        EXPECT_EQ(record_index_at(c.x, c.y, c.first, c.b, c.length), c.index)
            << c.x << "," << c.y << " first " << c.first << " b " << c.b;
}

TEST(RecordRows, TheWheelScrollsWithinTheLine) {
    // 27 rows, a line of 100 half-moves shown at its 80th: the list starts at half-move 30.
    int scroll = 0;
    EXPECT_EQ(record_scrolled_first(27, 80, 100, 0, &scroll), 30);
    scroll = 3;  // back three rows
    EXPECT_EQ(record_scrolled_first(27, 80, 100, 0, &scroll), 24);
    scroll = 100;  // no further back than the first row
    EXPECT_EQ(record_scrolled_first(27, 80, 100, 0, &scroll), 0);
    EXPECT_EQ(scroll, 15);
    scroll = -100;  // no further on than the rows the last half-move needs
    EXPECT_EQ(record_scrolled_first(27, 80, 100, 0, &scroll), 50);
    EXPECT_EQ(scroll, -10);
    scroll = -5;  // a short line does not scroll
    EXPECT_EQ(record_scrolled_first(27, 10, 20, 0, &scroll), 0);
    EXPECT_EQ(scroll, 0);
}

TEST(EvalScore, TextAndShareFromWhitesView) {
    struct Case {
        int score;
        const char* text;
    };
    const Case cases[] = {
        {51, "+0.51"},    {-120, "-1.20"},   {0, "0.00"},       {MATE, "M1"},
        {MATE - 2, "M2"}, {1 - MATE, "-M1"}, {3 - MATE, "-M2"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval_text(c.score), c.text) << c.score;
    EXPECT_DOUBLE_EQ(eval_white_share(0), 0.5);
    EXPECT_DOUBLE_EQ(eval_white_share(MATE - 4), 1.0);
    EXPECT_DOUBLE_EQ(eval_white_share(4 - MATE), 0.0);
    EXPECT_GT(eval_white_share(300), 0.75);
    EXPECT_LT(eval_white_share(-300), 0.25);
}

TEST(EditedPosition, CastlingRightsAreDerivedFromTheHomeSquares) {
    EditedPosition p{};
    for (int& c : p.cells) c = -1;
    p.side = 0;
    p.cells[4] = 5;       // K e1
    p.cells[7] = 3;       // R h1
    p.cells[0] = 3;       // R a1
    p.cells[60] = 6 + 5;  // k e8
    p.cells[56] = 6 + 3;  // r a8
    p.cells[35] = 6 + 0;  // p d5
    EXPECT_EQ(edited_position_text(p), "r3k3/8/8/3p4/8/8/8/R3K2R w KQq - 0 1");
    p.cells[4] = -1;
    p.cells[5] = 5;  // the king off its square: no white right
    p.side = 128;
    EXPECT_EQ(edited_position_text(p), "r3k3/8/8/3p4/8/8/8/R4K1R b q - 0 1");
    // The column of pieces: white king at the top, the eraser at the bottom.
    const BoardView v = board_view(432, false);
    EXPECT_EQ(palette_cell(editor_palette_at(v, 444, 20)), 5);
    EXPECT_EQ(palette_cell(editor_palette_at(v, 444, 16 + 6 * 400 / 13 + 5)), 6 + 5);
    EXPECT_EQ(editor_palette_at(v, 444, 410), EDITOR_ERASER);
    EXPECT_EQ(editor_palette_at(v, 400, 20), -1);
}

// Chess960 rights in the editor: the homes of the game it was opened on, or a start array on the home rank;
// what it writes reads back as the same position text.
TEST(EditedPosition, Chess960RightsAreDerived) {
    struct Case {
        const char* placement;
        uint64_t homes;
        const char* castling;
    };
    constexpr uint64_t B1 = 1ULL << 1, E1 = 1ULL << 4, F1 = 1ULL << 5, G1 = 1ULL << 6, H1 = 1ULL << 7;
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, "KQkq"},
        {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR", 0, "KQkq"},
        {"rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB", 0, "KQkq"},
        // Both white bishops on dark squares: no start array, and its king is off the e-file.
        {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BQBNNRKR", 0, "kq"},
        // The homes of a Chess960 game: a king between two rooks, an inner rook, a king that has moved.
        {"4k3/8/8/8/8/8/8/5RKR", F1 | G1 | H1, "KQ"},
        {"4k3/8/8/8/8/8/8/RR2K3", B1 | E1, "B"},
        {"4k3/8/8/8/8/8/8/RR2K3", 0, "Q"},
        {"4k3/8/8/8/8/8/8/R1K3R1", B1 | 1ULL, "-"},
        {"4k3/8/8/8/8/8/8/4K1RR", E1 | G1, "G"},
    };
    for (const Case& c : cases) {
        EditedPosition p{};
        for (int& cell : p.cells) cell = -1;
        int square = 56;
        for (const char* q = c.placement; *q; ++q) {
            if (*q == '/')
                square -= 16;
            else if (*q >= '1' && *q <= '8')
                square += *q - '0';
            else {
                const char* letters = "PNBRQKpnbrqk";
                p.cells[square++] = int(std::strchr(letters, *q) - letters);
            }
        }
        p.castle_homes = c.homes;
        const std::string text = edited_position_text(p);
        EXPECT_EQ(text, std::string(c.placement) + " w " + c.castling + " - 0 1");
        const char* reason = nullptr;
        Game* game = load_position_text(text.c_str(), &reason);
        ASSERT_NE(game, nullptr) << text << ": " << reason;
        EXPECT_EQ(std::string(position_text(game)), text + "\n");
        game_free(game);
    }
}

// The editor puts any piece on any square; what it accepts goes through the position reader, which refuses
// counts no game can reach.
TEST(EditedPosition, CountsNoGameCanReachAreRefused) {
    EditedPosition p{};
    for (int& c : p.cells) c = -1;
    p.side = 128;                                  // Black, in check, to move
    p.cells[4] = 5;                                // K e1
    p.cells[60] = 6 + 5;                           // k e8
    for (int s = 16; s < 25; ++s) p.cells[s] = 4;  // nine white queens: the first and eight promoted
    const char* reason = nullptr;
    Game* game = load_position_text(edited_position_text(p).c_str(), &reason);
    EXPECT_NE(game, nullptr) << reason;
    game_free(game);
    p.cells[25] = 4;
    EXPECT_EQ(load_position_text(edited_position_text(p).c_str(), &reason), nullptr);
    EXPECT_STREQ(reason, "White has more promoted pieces than missing pawns");
    for (int s = 16; s < 26; ++s) p.cells[s] = 6 + 0;  // ten black pawns
    EXPECT_EQ(load_position_text(edited_position_text(p).c_str(), &reason), nullptr);
    EXPECT_STREQ(reason, "Black has more than 8 pawns");
}

class ArchiveFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vela-archive-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root + "/data/vela";
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
    std::string read(const std::string& name) {
        std::string text;
        EXPECT_TRUE(read_whole_file(folder + "/" + name, &text, true));
        return text;
    }
    std::string root, folder;
};

TEST_F(ArchiveFiles, TheFolderComesFromTheEnvironment) {
    EXPECT_EQ(archive_folder("/x/data", "/home/a"), "/x/data/vela");
    EXPECT_EQ(archive_folder("", "/home/a"), "/home/a/.local/share/vela");
    EXPECT_EQ(archive_folder(nullptr, "/home/a"), "/home/a/.local/share/vela");
    EXPECT_EQ(archive_folder("data", "/home/a"), "/home/a/.local/share/vela");  // relative: ignored
    EXPECT_EQ(archive_folder("./x", nullptr), "");
    EXPECT_EQ(archive_folder(nullptr, nullptr), "");
    EXPECT_TRUE(make_folders(folder));  // parents made as needed
    EXPECT_TRUE(make_folders(folder));  // and again when it is there
    EXPECT_FALSE(make_folders("/proc/vela-cannot-make/vela"));
    EXPECT_FALSE(make_folders(""));
}

TEST_F(ArchiveFiles, GamesAreAppendedAndTheCurrentFilesOfProgramsThatAreGoneAreKept) {
    ASSERT_TRUE(make_folders(folder));
    const std::string archive = folder + "/" + ARCHIVE_NAME;
    EXPECT_TRUE(append_game(archive, "[Event \"1\"]\n\n1. e4 *\n"));
    EXPECT_TRUE(append_game(archive, "[Event \"2\"]\n\n1. d4 *"));
    EXPECT_EQ(read(ARCHIVE_NAME), "[Event \"1\"]\n\n1. e4 *\n\n[Event \"2\"]\n\n1. d4 *\n");

    RecoveredGames found;
    recover_current(folder, &found);  // none left
    EXPECT_EQ(found.kept + found.known, 0);
    // Left by programs that are gone: an earlier version's current.pgn and a current file nobody holds. A live
    // program's file, locked by its holder, stays.
    ASSERT_TRUE(write_whole_file(folder + "/" + OLD_CURRENT_NAME, "[Event \"3\"]\n\n1. c4 *\n"));
    ASSERT_TRUE(write_whole_file(folder + "/current-999999.pgn", "[Event \"4\"]\n\n1. f4 *\n"));
    utimensat(AT_FDCWD, (folder + "/current-999999.pgn").c_str(), nullptr, 0);
    CurrentFile live;
    live.name_in(folder, 1);
    ASSERT_TRUE(live.write("[Event \"5\"]\n\n1. g4 *\n"));
    recover_current(folder, &found);
    EXPECT_EQ(found.kept, 2);
    EXPECT_TRUE(found.stuck.empty());
    EXPECT_EQ(read(ARCHIVE_NAME),
              "[Event \"1\"]\n\n1. e4 *\n\n[Event \"2\"]\n\n1. d4 *\n\n[Event \"3\"]\n\n1. c4 *\n\n"
              "[Event \"4\"]\n\n1. f4 *\n");
    EXPECT_NE(access((folder + "/" + OLD_CURRENT_NAME).c_str(), F_OK), 0);
    EXPECT_NE(access((folder + "/current-999999.pgn").c_str(), F_OK), 0);
    EXPECT_EQ(read("current-1.pgn"), "[Event \"5\"]\n\n1. g4 *\n");
    // Written again, the live file is still its holder's; once the holder is gone it is kept.
    ASSERT_TRUE(live.write("[Event \"5\"]\n\n1. g4 e5 *\n"));
    recover_current(folder, &found);
    EXPECT_EQ(found.kept, 0);
    live = CurrentFile{};
    recover_current(folder, &found);
    EXPECT_EQ(found.kept, 1);
    EXPECT_NE(access((folder + "/current-1.pgn").c_str(), F_OK), 0);
    EXPECT_NE(access((folder + "/current-1.pgn.tmp").c_str(), F_OK), 0);
}

// A program ended between the append to the archive and the removal of its current file: the game is there.
TEST_F(ArchiveFiles, AGameTheArchiveEndsWithIsNotAddedAgain) {
    ASSERT_TRUE(make_folders(folder));
    const std::string game = "[Event \"?\"]\n[Date \"2026.12.31\"]\n\n1. e4 e5 2. Nf3 *\n";
    ASSERT_TRUE(append_game(folder + "/" + ARCHIVE_NAME, "[Event \"?\"]\n\n1. d4 *\n"));
    ASSERT_TRUE(append_game(folder + "/" + ARCHIVE_NAME, game));
    EXPECT_TRUE(
        archive_ends_with(folder + "/" + ARCHIVE_NAME, "[Event \"?\"]  [Date \"2026.12.31\"]\n1. e4 e5\n2. Nf3 *"));
    EXPECT_FALSE(archive_ends_with(folder + "/" + ARCHIVE_NAME, "2. Nf3 *\n"));  // not a whole game
    ASSERT_TRUE(write_whole_file(folder + "/current-999999.pgn", game));
    RecoveredGames found;
    recover_current(folder, &found);
    EXPECT_EQ(found.kept, 0);
    EXPECT_EQ(found.known, 1);
    EXPECT_EQ(read(ARCHIVE_NAME), "[Event \"?\"]\n\n1. d4 *\n\n" + game);
    EXPECT_NE(access((folder + "/current-999999.pgn").c_str(), F_OK), 0);
    // The same moves under other tags are another game.
    ASSERT_TRUE(write_whole_file(folder + "/current-999999.pgn", "[Event \"x\"]\n\n1. e4 e5 2. Nf3 *\n"));
    recover_current(folder, &found);
    EXPECT_EQ(found.kept, 1);
}

// Programs on one folder append at the same time: every game arrives whole, none overwrites another's.
TEST_F(ArchiveFiles, AppendsOfSeveralProgramsAtOnceAreAllKept) {
    ASSERT_TRUE(make_folders(folder));
    const std::string archive = folder + "/" + ARCHIVE_NAME;
    ASSERT_TRUE(append_game(archive, std::string(200000, 'x') + "\n"));  // an archive that takes a while to copy
    constexpr int PROGRAMS = 4, GAMES = 20;
    std::vector<pid_t> children;
    for (int p = 0; p < PROGRAMS; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int g = 0; g < GAMES; ++g)
                ok = append_game(archive,
                                 "[Event \"" + std::to_string(p) + "-" + std::to_string(g) + "\"]\n\n1. e4 *\n") &&
                     ok;
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string text = read(ARCHIVE_NAME);
    EXPECT_EQ(text.compare(0, 200001, std::string(200000, 'x') + "\n"), 0);
    for (int p = 0; p < PROGRAMS; ++p)
        for (int g = 0; g < GAMES; ++g) {
            const std::string game = "\n\n[Event \"" + std::to_string(p) + "-" + std::to_string(g) + "\"]\n\n1. e4 *\n";
            EXPECT_NE(text.find(game), std::string::npos) << "game " << p << "-" << g << " is missing";
        }
}

TEST_F(ArchiveFiles, AFolderThatCannotBeWrittenLeavesTheFilesAlone) {
    ASSERT_TRUE(make_folders(folder));
    const std::string archive = folder + "/" + ARCHIVE_NAME;
    ASSERT_TRUE(append_game(archive, "1. e4 *\n"));
    EXPECT_FALSE(write_whole_file(root + "/no/such/folder/x.pgn", "x"));
    EXPECT_FALSE(append_game(root + "/no/such/folder/games.pgn", "1. d4 *\n"));
    // A disk that fills during the append: the part written is taken away again. (A file size limit stands for
    // the full disk; past it a write fails as it does on a full one.)
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(append_game(archive, "[Event \"long\"]\n\n" + std::string(500, 'e') + "\n") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the append did not fail";
    EXPECT_EQ(read(ARCHIVE_NAME), "1. e4 *\n");
    EXPECT_TRUE(append_game(archive, "1. d4 *\n"));
    EXPECT_EQ(read(ARCHIVE_NAME), "1. e4 *\n\n1. d4 *\n");
}

// A game the archive cannot take moves aside with its current file, still its holder's, and is kept later.
TEST_F(ArchiveFiles, ACurrentFileSetAsideStaysUntilItIsArchived) {
    ASSERT_TRUE(make_folders(folder));
    CurrentFile current, aside;
    current.name_in(folder, 7);
    EXPECT_FALSE(current.set_aside(&aside));  // nothing written yet
    ASSERT_TRUE(current.write("1. e4 *\n"));
    ASSERT_TRUE(current.set_aside(&aside));
    EXPECT_FALSE(current.exists());
    EXPECT_EQ(aside.path(), folder + "/current-7-1.pgn");
    EXPECT_EQ(read("current-7-1.pgn"), "1. e4 *\n");
    ASSERT_TRUE(current.write("1. d4 *\n"));  // the next game has the file again
    CurrentFile second;
    ASSERT_TRUE(current.set_aside(&second));
    EXPECT_EQ(second.path(), folder + "/current-7-2.pgn");
    RecoveredGames found;
    recover_current(folder, &found);
    EXPECT_EQ(found.kept, 0);  // held: the program lives
    aside = CurrentFile{};
    second = CurrentFile{};
    recover_current(folder, &found);
    EXPECT_EQ(found.kept, 0);
    EXPECT_EQ(found.kept_aside, 2);
    EXPECT_EQ(read(ARCHIVE_NAME), "1. e4 *\n\n1. d4 *\n");
}

}  // namespace
