#include "core/model/file_utils.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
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

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The user's data may carry logins: it is the user's alone, whatever the umask says and
// however an earlier version left it; a file handed on keeps the access it had.
TEST(WriteFileAtomically, GivesEachKindOfFileItsAccess) {
    const struct {
        FileAccess Access;
        std::optional<mode_t> Before;  // the file replaced, if any
        mode_t After;
    } cases[] = {
        {FileAccess::OwnerOnly, std::nullopt, 0600},
        {FileAccess::OwnerOnly, 0644, 0600},
        {FileAccess::OwnerOnly, 0666, 0600},
        {FileAccess::Shared, std::nullopt, 0644},
        {FileAccess::Shared, 0640, 0640},
        {FileAccess::Shared, 0600, 0600},
    };
    const mode_t mask = ::umask(0);  // a permissive umask must not open the user's data
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.File("Kestrova.config");
        if (c.Before) {
            WriteTextFile(path, "old");
            ASSERT_EQ(::chmod(path.c_str(), *c.Before), 0);
        }
        ASSERT_TRUE(WriteFileAtomically(path, "new", c.Access));
        EXPECT_EQ(ModeOf(path), c.After)
            << "before " << (c.Before ? std::to_string(*c.Before) : "none");
    }
    ::umask(mask);
}

TEST(MakeDirectories, CreatesNewLevelsForTheUserAloneAndLeavesOthersAsTheyAre) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const mode_t mask = ::umask(0);
    const bool made = MakeDirectories(dir.File("a/b/c"));
    ::umask(mask);
    ASSERT_TRUE(made);
    for (const char* level : {"a", "a/b", "a/b/c"}) {
        EXPECT_EQ(ModeOf(dir.File(level)), 0700u) << level;
    }
    EXPECT_EQ(ModeOf(dir.Path()), 0755u);
    EXPECT_TRUE(MakeDirectories(dir.File("a/b/c/")));  // existing, with a trailing slash
    WriteTextFile(dir.File("file"), "x");
    EXPECT_FALSE(MakeDirectories(dir.File("file/d")));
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
