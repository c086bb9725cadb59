#include "core/model/file_utils.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "support/test_support.h"

namespace kestrova {
namespace {

using test::ReadTextFile;
using test::TempDir;
using test::WriteTextFile;

TEST(FileExists, FindsFilesAndDirectoriesOnly) {
    TempDir dir;
    WriteTextFile(dir.File("a.txt"), "x");
    EXPECT_TRUE(FileExists(dir.File("a.txt")));
    EXPECT_TRUE(FileExists(dir.Path()));
    EXPECT_FALSE(FileExists(dir.File("b.txt")));
    EXPECT_FALSE(FileExists(""));
}

TEST(WriteFileAtomically, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    WriteTextFile(dir.File("Kestrova.config"), "old content that is longer");
    ASSERT_TRUE(WriteFileAtomically(dir.File("Kestrova.config"), "new"));
    EXPECT_EQ(ReadTextFile(dir.File("Kestrova.config")), "new");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(WriteFileAtomically, FailsWithoutTouchingAnythingWhenTheDirectoryIsMissing) {
    TempDir dir;
    EXPECT_FALSE(WriteFileAtomically(dir.File("missing/x.config"), "data"));
    EXPECT_FALSE(FileExists(dir.File("missing")));
}

TEST(WriteFileAtomically, AFullDiskKeepsTheOldContent) {
    TempDir dir;
    const std::string path = dir.File("Kestrova.config");
    WriteTextFile(path, "old");
    // A file-size limit makes writes fail the way a full disk does.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteFileAtomically(path, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadTextFile(path), "old");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "the temporary file must be removed";
}

TEST(RemoveFileIfExists, IsQuietAboutMissingFiles) {
    TempDir dir;
    WriteTextFile(dir.File("a"), "x");
    EXPECT_TRUE(RemoveFileIfExists(dir.File("a")));
    EXPECT_FALSE(FileExists(dir.File("a")));
    EXPECT_TRUE(RemoveFileIfExists(dir.File("a")));
}

// Only what an interrupted save of ours leaves behind goes; everything else stays.
TEST(RemoveInterruptedSaves, RemovesOnlyOurTemporaryFiles) {
    struct Case {
        const char* Name;
        bool Removed;
    };
    const std::vector<Case> cases = {
        {".kestrova-save-Ab12Cd", true},         {".kestrova-save-000000", true},
        {".kestrova-save-Ab12C", false},    // too short for mkstemp's six characters
        {".kestrova-save-Ab12Cd7", false},  // too long
        {".kestrova-save-Ab-2Cd", false},   // mkstemp uses letters and digits only
        {"kestrova-save-Ab12Cd", false},    // not hidden
        {".kestrova-save-Ab12Cd.config", false}, {"Kestrova.config", false},
        {"NewsExample.config", false},           {".hidden-of-someone-else", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteTextFile(dir.File(c.Name), "content");
    }
    // A directory or a link named like ours is not a file we wrote.
    std::filesystem::create_directory(dir.File(".kestrova-save-Dir123"));
    std::filesystem::create_symlink(dir.File("Kestrova.config"), dir.File(".kestrova-save-Link12"));

    EXPECT_EQ(RemoveInterruptedSaves(dir.Path()), 2u);
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(dir.File(c.Name)), !c.Removed) << c.Name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File(".kestrova-save-Dir123")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(".kestrova-save-Link12")));
    EXPECT_EQ(ReadTextFile(dir.File("Kestrova.config")), "content");
}

}  // namespace
}  // namespace kestrova
