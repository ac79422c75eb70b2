#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/notation.h"
#include "board/uci_text.h"
#include "book/book.h"
#include "book/polyglot_key.h"
#include "formats/fen.h"
#include "game/game.h"
#include "support.h"

namespace {

// The key of the initial position, the same value as in the first row of published_keys. Records
// stored under it are the ones a Game without moves finds.
constexpr uint64_t START_KEY = 0x463b96181691fc9cULL;

// The Game after the moves in coordinate form ("e2e4 e7e5"), played from the initial position; fails the test
// at a move that is refused.
GamePtr game_after(const char* moves) {
    Game* game = game_alloc();
    game_new_game(game);
    // EXPECT rather than ASSERT, because GoogleTest allows its fatal assertions only in functions
    // returning void. After a refused move the Game is still returned and owned by the GamePtr.
    EXPECT_TRUE(play_moves(game, moves)) << "cannot play " << moves;
    return GamePtr(game);
}

// The published test positions of the format and two of captured corner rooks, reached by play and loaded
// from their FEN.
struct KeyCase {
    const char* moves;
    const char* fen;
    // Left 0 in the castling-rights test, which compares the played key with the loaded one and
    // never reads this field.
    uint64_t key;
};

const KeyCase published_keys[] = {
    {"", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9cULL},
    {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ULL},
    {"e2e4 d7d5", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ULL},
    {"e2e4 d7d5 e4e5", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ULL},
    {"e2e4 d7d5 e4e5 f7f5", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78ULL},
    {"e2e4 d7d5 e4e5 f7f5 e1e2", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1ULL},
    {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4",
     0x00fdd303c946bdd9ULL},
    {"a2a4 b7b5 h2h4 b5b4 c2c4", "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3",
     0x3c8123ea7b067637ULL},
    {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4",
     0x5c3f9b829b279560ULL},
    // A corner rook taken by a piece other than a rook: the right goes with the rook.
    {"g2g3 b7b5 f1g2 c8b7 g2b7 b8c6 b7a8", "B2qkbnr/p1pppppp/2n5/1p6/8/6P1/PPPPPP1P/RNBQK1NR b KQk - 0 4",
     0xb2b26cde796c5c98ULL},
    {"a2a3 h7h5 b1c3 h5h4 c3e4 h4h3 e4c5 h3g2 c5d3 g2h1n", "rnbqkbnr/ppppppp1/8/8/8/P2N4/1PPPPP1P/R1BQKBNn w Qkq - 0 6",
     0xf1080e2183d41558ULL},
};

TEST(PolyglotKey, PublishedTestKeys) {
    for (const KeyCase& c : published_keys) {
        GamePtr played = game_after(c.moves);
        GamePtr loaded = owned_game_at(c.fen);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(polyglot_key(played->board, played->side), c.key) << "played: " << c.fen;
        EXPECT_EQ(polyglot_key(loaded->board, loaded->side), c.key) << "loaded: " << c.fen;
    }
}

// A loaded Board keeps an en-passant square that no pawn of the side to move can use; the key leaves it out.
TEST(PolyglotKey, EnPassantOnlyWithACapturingPawn) {
    GamePtr loaded = owned_game_at("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // Square 20 is e3: file 4 plus 8 times rank index 2. The assertion makes sure the Board really
    // holds the square; otherwise the key check below would prove nothing.
    ASSERT_EQ(loaded->board->ep_square, 20);
    EXPECT_EQ(polyglot_key(loaded->board, loaded->side), 0x823c9b50fd114196ULL);

    GamePtr usable = owned_game_at("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
    GamePtr unusable = owned_game_at("4k3/8/8/8/4P3/3p4/8/4K3 b - e3 0 1");
    GamePtr none = owned_game_at("4k3/8/8/8/4P3/3p4/8/4K3 b - - 0 1");
    EXPECT_EQ(polyglot_key(unusable->board, unusable->side), polyglot_key(none->board, none->side));
    // The Black pawn stands on d4 or d3; with its piece terms taken out, the difference is the e-file term.
    const uint64_t moved_pawn = polyglot_random64[64 * 0 + 27] ^ polyglot_random64[64 * 0 + 19];
    // The kings, the White pawn and the side to move are the same in both positions, so their
    // terms cancel under XOR. Indices 27 and 19 are d4 and d3 (3 + 8 * 3 and 3 + 8 * 2), and once
    // those two terms are removed only the en-passant term is left, with file e as offset 4 from
    // file a.
    EXPECT_EQ(polyglot_key(usable->board, usable->side) ^ polyglot_key(none->board, none->side) ^ moved_pawn,
              polyglot_random64[POLYGLOT_EN_PASSANT + 4]);
}

// Castling terms follow the moves that lose a right.
TEST(PolyglotKey, CastlingRightsLostByPlay) {
    // After h1g1 White keeps only the queen-side right, and after e1e2 neither. A right left in
    // the played Board would make its key differ from that of the loaded one.
    const KeyCase cases[] = {
        {"g1f3 g8f6 h1g1", "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKBR1 b Qkq - 2 2", 0},
        {"e2e4 e7e5 e1e2", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR b kq - 1 2", 0},
    };
    for (const KeyCase& c : cases) {
        GamePtr played = game_after(c.moves);
        GamePtr loaded = owned_game_at(c.fen);
        EXPECT_EQ(polyglot_key(played->board, played->side), polyglot_key(loaded->board, loaded->side)) << c.fen;
    }
}

// ---- Books written by the tests ----

struct Record {
    uint64_t key;
    const char* move;  // coordinates, e.g. "e2e4"
    uint16_t weight;
};

// Packs a move with the destination in bits 0 to 5, the origin in bits 6 to 11 and the promotion
// from bit 12. For "e2e4" the origin is 12 and the destination 28, giving 12 * 64 + 28 = 796.
uint16_t book_move(const char* text) {
    const int from = (text[0] - 'a') + 8 * (text[1] - '1'), to = (text[2] - 'a') + 8 * (text[3] - '1');
    // A four-character text has its terminator at index 4, which means no promotion. Otherwise the
    // letter's place in the string is the code, n = 1 up to q = 4, so it must be one of those
    // lower-case letters.
    const int promotion = text[4] ? int(std::string(" nbrq").find(text[4])) : 0;
    return uint16_t(to | from << 6 | promotion << 12);
}

class BookFile : public testing::Test {
protected:
    std::string path;
    OpeningBook* book = nullptr;

    // Replaces the fixture's book with one read from a new file. The tail goes after the records
    // as raw bytes, for files that do not end on a record boundary. A fatal assertion in here only
    // leaves this method, not the calling test.
    void write(const std::vector<Record>& records, const std::string& tail = "") {
        book_close(book);
        // Cleared at once, so that if an assertion below returns early, TearDown does not close
        // the same book twice.
        book = nullptr;
        // The process id and test name keep tests running at the same time off each other's files.
        // A second write in one test reuses the path, so TearDown has just one file to remove.
        path = (std::filesystem::temp_directory_path() /
                ("vela_book_" + std::to_string(getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin"))
                   .string();
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (const Record& r : records) {
            // Each field goes out with its most significant byte first, so the move 796 becomes
            // the bytes 03 1C. With the four zero bytes that follow, a record takes 8 + 2 + 2 + 4
            // = 16 bytes.
            const uint64_t fields[3] = {r.key, book_move(r.move), r.weight};
            const int widths[3] = {8, 2, 2};
            for (int i = 0; i < 3; ++i)
                for (int b = widths[i] - 1; b >= 0; --b) std::fputc(int((fields[i] >> (8 * b)) & 0xFF), f);
            for (int b = 0; b < 4; ++b) std::fputc(0, f);
        }
        std::fwrite(tail.data(), 1, tail.size(), f);
        std::fclose(f);
        book = book_open(path.c_str());
        ASSERT_NE(book, nullptr);
    }
    void TearDown() override {
        book_close(book);
        if (!path.empty()) std::remove(path.c_str());
    }
    // The weight of what a probe of the position yields, or 0 for none.
    int probe(const Game* game) {
        // The entry belongs to the caller, so its weight is read before the release. Since 0
        // stands for no entry, the records in these tests all have weights above 0.
        BookEntry* e = book_probe(book, game->board, game->side);
        const int weight = e ? e->weight : 0;
        book_release(e);
        return weight;
    }
};

TEST_F(BookFile, EntriesOfAPositionInFileOrderThenNothing) {
    write({{1, "a2a3", 9},
           {START_KEY, "e2e4", 30},
           {START_KEY, "d2d4", 20},
           {START_KEY, "g1f3", 10},
           {START_KEY + 1, "b2b3", 8},
           {~0ULL, "h2h3", 7}});
    GamePtr start = game_after("");
    GamePtr other = game_after("e2e4");
    EXPECT_EQ(probe(start.get()), 30);
    EXPECT_EQ(probe(start.get()), 20);
    EXPECT_EQ(probe(start.get()), 10);
    EXPECT_EQ(probe(start.get()), 0);
    EXPECT_EQ(probe(start.get()), 0);
    // A miss forgets the position, so it is listed again from its first entry.
    EXPECT_EQ(probe(other.get()), 0);
    EXPECT_EQ(book->last_key, 0u);
    EXPECT_EQ(book->last_index, -1);
    EXPECT_EQ(probe(start.get()), 30);
    BookEntry* e = book_next(book);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->move, book_move("d2d4"));
    book_release(e);
}

TEST_F(BookFile, OnlyRecordIsTheFirstEntry) {
    write({{START_KEY, "e2e4", 5}}, "trailing");  // bytes after the last whole record are ignored
    GamePtr start = game_after("");
    GamePtr other = game_after("e2e4");
    EXPECT_EQ(probe(start.get()), 5);
    EXPECT_EQ(probe(start.get()), 0);
    EXPECT_EQ(probe(other.get()), 0);
    EXPECT_EQ(probe(start.get()), 5);
    BookMove moves[4];
    EXPECT_EQ(book_entries(book, start->board, start->side, moves, 4), 1);
}

TEST_F(BookFile, PositionAboveAndBelowEveryKey) {
    // The start key lies above all of these keys, and below both in the second file, so the lookup
    // runs out at either end of the records.
    write({{1, "a2a3", 1}, {2, "a2a4", 2}, {3, "b2b3", 3}});
    GamePtr start = game_after("");
    EXPECT_EQ(probe(start.get()), 0);
    EXPECT_EQ(book->last_index, -1);
    write({{~0ULL - 1, "a2a3", 1}, {~0ULL, "a2a4", 2}});
    EXPECT_EQ(probe(start.get()), 0);
}

// Shorter than one record, or bytes of no book at all: nothing to list.
TEST_F(BookFile, FilesWithoutAUsableRecord) {
    GamePtr start = game_after("");
    // The second text is 15 bytes long, one short of a record. Even the empty file must open,
    // since write asserts that; it is the lookups that find nothing.
    for (const std::string& content : {std::string(), std::string("fifteen bytes.."), junk_bytes()}) {
        write({}, content);
        EXPECT_EQ(probe(start.get()), 0) << content.size();
        EXPECT_EQ(probe(start.get()), 0);
        EXPECT_EQ(book_next(book), nullptr);
        BookMove moves[4];
        EXPECT_EQ(book_entries(book, start->board, start->side, moves, 4), 0) << content.size();
    }
}

TEST_F(BookFile, ListingTextForTheBoardWindow) {
    write({{START_KEY, "e2e4", 30}, {START_KEY, "d2d4", 20}, {START_KEY, "e1h1", 65535}});
    GamePtr start = game_after("");
    char text[256];
    EXPECT_STREQ(book_moves_text(book, start->board, start->side, text, sizeof text),
                 "Book moves: e2-e4 (30) d2-d4 (20) e1-h1 (65535) \n");
    // The first call used up the position's entries, so asking again straight away gives null, not
    // an empty line.
    EXPECT_EQ(book_moves_text(book, start->board, start->side, text, sizeof text), nullptr);
    EXPECT_EQ(book_moves_text(nullptr, start->board, start->side), nullptr);

    // A short buffer keeps the entries that fit and still uses up the position.
    GamePtr other = game_after("e2e4");
    // This miss makes the book forget the start position, so the next call lists it from its first
    // entry again.
    EXPECT_EQ(book_moves_text(book, other->board, other->side), nullptr);
    // The heading takes 12 characters and each entry 11, so one entry with the newline and
    // terminator needs 25 bytes, while two would need 36.
    char small[32];
    EXPECT_STREQ(book_moves_text(book, start->board, start->side, small, sizeof small), "Book moves: e2-e4 (30) \n");
    EXPECT_EQ(book_moves_text(book, start->board, start->side, small, sizeof small), nullptr);
}

TEST_F(BookFile, EntriesForAWeightedChoiceLeaveTheListingAlone) {
    write({{START_KEY, "e2e4", 30}, {START_KEY, "d2d4", 20}, {START_KEY, "g1f3", 10}});
    GamePtr start = game_after("");
    EXPECT_EQ(probe(start.get()), 30);
    BookMove moves[2];
    EXPECT_EQ(book_entries(book, start->board, start->side, moves, 2), 2);  // room for two of three
    EXPECT_EQ(moves[0].move, book_move("e2e4"));
    EXPECT_EQ(moves[1].weight, 20);
    // Probing goes on with the second entry, as if book_entries had not been called in between.
    EXPECT_EQ(probe(start.get()), 20);
    EXPECT_EQ(book_entries(nullptr, start->board, start->side, moves, 2), 0);
}

// The book writes castling as the king moving onto its own rook's square, so e1h1 is O-O and the
// usual e1g1 finds nothing. A promotion has to name its piece: d7d8 alone matches none of the
// moves in the list.
TEST(BookMoveToMove, CastlingAndPromotions) {
    struct Case {
        const char* fen;
        const char* book;
        const char* expected;  // move_to_coord, "" for none
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1a1", "O-O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8h8", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", "Ke1-f1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", ""},
        {"6k1/3P4/8/8/8/8/8/4K3 w - - 0 1", "d7d8n", "d7-d8N"},
        {"6k1/3P4/8/8/8/8/8/4K3 w - - 0 1", "d7d8q", "d7-d8Q"},
        {"6k1/3P4/8/8/8/8/8/4K3 w - - 0 1", "d7d8", ""},
    };
    for (const Case& c : cases) {
        GamePtr game = owned_game_at(c.fen);
        MoveList list;
        generate_moves(&list, game->board, game->side);
        const Move m = book_move_to_move(&list, book_move(c.book));
        EXPECT_EQ(m ? std::string(move_to_coord(m)) : "", c.expected) << c.fen << " " << c.book;
    }
}

// Every path that names no regular file is refused with its reason; a named pipe or a device at once, before
// the opening could wait for a writer or the probes read without end. Should the opening of the pipe wait
// all the same, the test lets it go on by opening the pipe for writing, and fails.
TEST(Book, OpenFailsWithoutAFile) {
    const std::string folder = testing::TempDir() + "vela_book_kinds_" + std::to_string(getpid());
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string locked = folder + "/locked.bin", fifo = folder + "/fifo.bin";
    std::fclose(std::fopen(locked.c_str(), "wb"));
    ::chmod(locked.c_str(), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"/nonexistent/bigbook.bin", "the file cannot be opened"},
        {folder, "the file cannot be read"},
        {fifo, "the file is not a regular file"},
        {"/dev/zero", "the file is not a regular file"},
    };
    if (geteuid() != 0) cases.push_back({locked, "the file cannot be opened"});  // root reads every file
    for (const Case& c : cases) {
        auto reason = std::async(std::launch::async, [&c] {
            const char* why = nullptr;
            OpeningBook* book = book_open(c.path.c_str(), &why);
            EXPECT_EQ(book, nullptr) << c.path;
            book_close(book);
            return std::string(why ? why : "(none)");
        });
        bool waited = false;
        while (reason.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            waited = true;
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        EXPECT_FALSE(waited) << c.path << ": the opening waited";
        EXPECT_EQ(reason.get(), c.reason) << c.path;
    }
    EXPECT_EQ(book_open(nullptr), nullptr);
    std::remove(locked.c_str());
    std::remove(fifo.c_str());
    ::rmdir(folder.c_str());
    GamePtr start = game_after("");
    EXPECT_EQ(book_probe(nullptr, start->board, start->side), nullptr);
    EXPECT_EQ(book_next(nullptr), nullptr);
}

}  // namespace
