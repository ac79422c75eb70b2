// The settings file: read back to what was written, lenient on values, strict on lines, and the places of
// windows checked against the monitors.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/settings.h"

namespace {

namespace fs = std::filesystem;

// The record window's place is left unset here, so that an unknown place is seen to stay unknown
// after the round trip.
TEST(Settings, TextReadsBackToTheSameSettings) {
    Settings s;
    s.level = 3;
    s.time_control = 5;
    s.threads = 4;
    s.piece_set = 1;
    s.turned = true;
    s.bar_hidden = true;
    s.board_size = 640;
    s.board = {true, -20, 35};
    s.inspector = {true, 1900, 0};
    s.last_folder = "/home/ann/chess games";
    s.book_file = "/usr/share/games/gnuchess/book.bin";
    s.player_name = "Ann O'Neil";
    Settings back;
    std::string why;
    ASSERT_TRUE(parse_settings(settings_text(s), &back, &why)) << why;
    // Equal texts alone would also result if the writer left a setting out, because both sides
    // would lack it; the single values checked below close that gap.
    EXPECT_EQ(settings_text(back), settings_text(s));
    EXPECT_EQ(back.board.x, -20);
    EXPECT_FALSE(back.record.known);
    EXPECT_EQ(back.player_name, "Ann O'Neil");
    EXPECT_TRUE(back.bar_hidden);
}

TEST(Settings, ValuesOutOfRangeKeepTheirDefaultsAndUnknownKeysPass) {
    // Defaults are level 0, threads 1, board_size 432 and turned false. A number too large to
    // hold, a word, and digits followed by a letter each leave their default, while spaces around
    // key and value and a carriage return do no harm.
    const struct {
        const char* text;
        int level, threads, board_size;
        bool turned;
    } rows[] = {
        {"[vela]\nlevel=2\nthreads=3\n", 2, 3, 432, false},
        {"level=-1\nthreads=0\nboard_size=5\n", 0, 1, 432, false},
        {"level=99999999999999\nthreads=two\nboard_size=600x\n", 0, 1, 432, false},
        {"  level = 4 \r\nturned=true\nfuture_key=7\n# note\n; note\n\n", 4, 1, 432, true},
        {"board_size=4096\nturned=maybe\n", 0, 1, 4096, false},
    };
    for (const auto& row : rows) {
        Settings s;
        std::string why;
        ASSERT_TRUE(parse_settings(row.text, &s, &why)) << row.text << why;
        EXPECT_EQ(s.level, row.level) << row.text;
        EXPECT_EQ(s.threads, row.threads) << row.text;
        EXPECT_EQ(s.board_size, row.board_size) << row.text;
        EXPECT_EQ(s.turned, row.turned) << row.text;
    }
}

TEST(Settings, ALineThatIsNoSettingMakesTheDefaults) {
    Settings s;
    s.level = 5;
    std::string why;
    EXPECT_FALSE(parse_settings("level=2\nthis is not a setting\n", &s, &why));
    EXPECT_EQ(why, "line 2 is not key=value");
    EXPECT_EQ(s.level, 0);
    // An equals sign is not enough: a line with an empty key is refused too.
    EXPECT_FALSE(parse_settings("=3\n", &s, &why));
}

TEST(Settings, ValuesStayOnOneLine) {
    Settings s;
    // If the line break were written out, the second half would be read back as a setting of its
    // own and level would become 6. The break is dropped instead, and the remaining "=" stays in
    // the value.
    s.player_name = "evil\nlevel=6";
    Settings back;
    ASSERT_TRUE(parse_settings(settings_text(s), &back, nullptr));
    EXPECT_EQ(back.level, 0);
    EXPECT_EQ(back.player_name, "evillevel=6");
}

TEST(Settings, PathFollowsTheBaseDirectoryRules) {
    EXPECT_EQ(settings_path("/cfg", "/home/a"), "/cfg/vela/settings.ini");
    // Only an absolute first directory is used; a relative or empty one gives way to .config under
    // the home directory, and with neither there is no path.
    EXPECT_EQ(settings_path("relative", "/home/a"), "/home/a/.config/vela/settings.ini");
    EXPECT_EQ(settings_path("", "/home/a"), "/home/a/.config/vela/settings.ini");
    EXPECT_EQ(settings_path(nullptr, nullptr), "");
}

TEST(Settings, FileIsWrittenWholeAndAMissingOneGivesTheDefaults) {
    // The process id keeps test runs going on at the same time apart. The directory does not exist
    // when saving starts, so save_settings has to make it and the one below it.
    const fs::path dir = fs::temp_directory_path() / ("vela-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string path = (dir / "vela/settings.ini").string();
    Settings s;
    std::string why;
    EXPECT_TRUE(load_settings(path, &s, &why));
    s.threads = 6;
    ASSERT_TRUE(save_settings(path, s));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    Settings back;
    EXPECT_TRUE(load_settings(path, &back, &why));
    EXPECT_EQ(back.threads, 6);
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // it is loaded again.
    std::ofstream(path) << "garbage\n";
    EXPECT_FALSE(load_settings(path, &back, &why));
    EXPECT_EQ(why, path + ": line 1 is not key=value");
    // Back to the default, although the object still held 6 from the load before.
    EXPECT_EQ(back.threads, 1);
    fs::remove_all(dir);
}

TEST(Settings, PlacesOffEveryMonitorAreNotUsed) {
    // Each area is left, top, right, bottom: the second monitor is 1280 wide, from 1920 to 3200. A
    // window 472 wide at 2500 ends at 2972 and fits, but at 3100 it would end at 3572.
    const std::vector<MonitorArea> two = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    EXPECT_TRUE(window_place_usable({true, 100, 100}, 472, two));
    EXPECT_TRUE(window_place_usable({true, 2500, 0}, 472, two));
    EXPECT_FALSE(window_place_usable({true, 3100, 0}, 472, two));    // grip past the right edge
    EXPECT_FALSE(window_place_usable({true, 100, 1075}, 472, two));  // below the bottom
    EXPECT_FALSE(window_place_usable({true, 100, -5}, 472, two));    // title above the top
    // The same coordinates pass above; a place not marked as known is refused whatever they are.
    EXPECT_FALSE(window_place_usable({false, 100, 100}, 472, two));
    EXPECT_FALSE(window_place_usable({true, 100, 100}, 472, {}));
}

TEST(Settings, PlayerNameIsNeverEmpty) { EXPECT_FALSE(default_player_name().empty()); }

}  // namespace
