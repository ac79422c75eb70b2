// Finding the files the programs ship: beside the executable, under the data folders, in the working folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/data_files.h"

namespace {

namespace fs = std::filesystem;

// The fixture builds a scratch tree named after the process id, where a and b serve as data
// folders and work as a working folder. The file only-a.bin lies under both a and b, so the
// returned path tells which was searched first. The tests change XDG_DATA_DIRS and the working
// folder for the whole process, so SetUp and the member initializer save them and TearDown
// restores them.
struct DataFolders : ::testing::Test {
    fs::path root;
    std::string saved_dirs;
    // Tells an unset variable from one set to an empty string, so that TearDown can unset it
    // again.
    bool had_dirs = false;
    fs::path saved_cwd = fs::current_path();

    void SetUp() override {
        root = fs::temp_directory_path() / ("vela-data-" + std::to_string(::getpid()));
        fs::create_directories(root / "a/vela");
        fs::create_directories(root / "b/vela/gfx");
        fs::create_directories(root / "work");
        std::ofstream(root / "a/vela/only-a.bin") << "a";
        std::ofstream(root / "b/vela/only-a.bin") << "b";
        std::ofstream(root / "b/vela/gfx/wp.png") << "png";
        std::ofstream(root / "work/here.txt") << "w";
        if (const char* d = std::getenv("XDG_DATA_DIRS")) had_dirs = true, saved_dirs = d;
    }
    void TearDown() override {
        if (had_dirs)
            ::setenv("XDG_DATA_DIRS", saved_dirs.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_DIRS");
        // Leave the tree before deleting it, since a test may have moved into its work folder.
        fs::current_path(saved_cwd);
        fs::remove_all(root);
    }
};

TEST_F(DataFolders, FirstDataFolderThatHoldsTheNameWins) {
    const std::string dirs = "relative/vela-nowhere:" + (root / "a").string() + ":" + (root / "b").string();
    ::setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
    EXPECT_EQ(find_data_file("only-a.bin"), (root / "a/vela/only-a.bin").string());
    // A folder is found like a file, and a name may include a subfolder.
    EXPECT_EQ(find_data_file("gfx"), (root / "b/vela/gfx").string());
    EXPECT_EQ(find_data_file("gfx/wp.png"), (root / "b/vela/gfx/wp.png").string());
    EXPECT_EQ(find_data_file("missing.bin"), "");
    // An empty name must not match the data folder itself.
    EXPECT_EQ(find_data_file(""), "");
}

TEST_F(DataFolders, WorkingFolderComesLastAndAbsoluteNamesStand) {
    ::setenv("XDG_DATA_DIRS", (root / "a").string().c_str(), 1);
    fs::current_path(root / "work");
    // A hit in the working folder comes back as the relative name given, not as a full path.
    EXPECT_EQ(find_data_file("here.txt"), "here.txt");
    const std::string absolute = (root / "b/vela/only-a.bin").string();
    EXPECT_EQ(find_data_file(absolute), absolute);
    EXPECT_EQ(find_data_file((root / "nothing").string()), "");
}

TEST(ExecutableFolder, IsTheTestProgramsFolder) {
    const std::string folder = executable_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_NE(folder.back(), '/');
}

}  // namespace
