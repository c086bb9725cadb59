/*
 * Tests how CAppCore::Start prepares the application. It resolves the data directory and the
 * language folder from StartupOptions and the environment, loads the configuration or supplies a
 * default group, and picks a language file. It also takes the lock of the data directory and, when
 * asked, the per-user window lock. Each test runs Start on fresh temporary directories, then
 * checks the app's public fields, its Store and the files left on disk. In the lock tests one
 * CAppCore must stay alive while another starts, because destroying it releases its locks.
 */
#include "core/app/app_core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/single_instance.h"
#include "core/model/config_file.h"
#include "core/model/file_problems.h"
#include "core/model/file_utils.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::EnvVar;
using test::TempDir;

// A valid file with two groups holding one and two feeds and a Settings element whose attributes
// all differ, so a loaded value landing in the wrong member shows up. Other tests use it as a
// whole file that start-up must leave byte for byte, or cut it off to get a damaged one.
constexpr const char* kTwoGroupsConfig =
    "<Kestrova><GroupList>"
    "<Group1><Name>News</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"http://a/rss\" Desc=\"A\" LastCheck=\"\" Unread=\"3\" ID=\"17\"/>"
    "</Group1>"
    "<Group2><Name>Tech</Name><Expanded>false</Expanded>"
    "<FeedList Link=\"http://b/atom\" Desc=\"B\" LastCheck=\"x\" Unread=\"0\" ID=\"5\"/>"
    "<FeedList Link=\"http://c/rdf\" Desc=\"C\" LastCheck=\"\" Unread=\"9\" ID=\"6\"/>"
    "</Group2>"
    "</GroupList>"
    "<Settings Schedule=\"false\" ScheduleMinutes=\"10\" TimeOut=\"20\" ShowPopUps=\"true\" "
    "ShowMinimze=\"false\" AutoStart=\"false\" ColorBackgroundR=\"1\" ColorBackgroundG=\"2\" "
    "ColorBackgroundB=\"3\" ColorEffectR=\"4\" ColorEffectG=\"5\" ColorEffectB=\"6\" "
    "RootExpanded=\"false\" RightViewY=\"120\"/></Kestrova>";

// The names are joined by plain concatenation, so folder must end in a slash, as TempDir paths do.
// copy_file refuses an existing target, so copy each name once per folder.
void CopyLanguageFile(const std::string& name, const std::string& folder) {
    std::filesystem::copy_file(std::string(KESTROVA_SOURCE_LANGUAGE_DIR) + name, folder + name);
}

// Each test has its own data directory, language folder and runtime directory (lock).
class AppCoreTest : public ::testing::Test {
  protected:
    // Points the options at this fixture's own data and language folders and leaves every other
    // field as StartupOptions default-constructs it.
    StartupOptions Options() const {
        StartupOptions options;
        options.DataDirectory = data_.Path();
        options.LanguageFolder = languages_.Path();
        return options;
    }

    TempDir data_;
    TempDir languages_;
    TempDir runtime_;
    // Members are built in declaration order, so runtime_ exists before its path is read here. The
    // per-user lock of a test then lives in a private directory and never meets another run.
    EnvVar runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Path()};
    // Unset, so only the options given to Start choose the data directory unless a test sets the
    // variable itself.
    EnvVar dataVariable_{"KESTROVA_DATA_DIR", std::nullopt};
    // The built-in German texts unless a test asks for another language.
    EnvVar lcAll_{"LC_ALL", "C"};
    EnvVar lcMessages_{"LC_MESSAGES", "C"};
    EnvVar lang_{"LANG", "C"};
};

// With no configuration file, Start must still come up with exactly one usable group.
TEST_F(AppCoreTest, EmptyDataDirectoryGetsTheBuiltInDefaultGroup) {
    CAppCore app;
    ASSERT_EQ(app.Start(Options()), StartupResult::Started);

    ASSERT_EQ(app.Store.GroupCount(), 1);
    const CRSSConfig& group = app.Store.Group(0);
    EXPECT_EQ(group.Name, "Meine Feeds");
    EXPECT_EQ(group.FeedCount(), 0u);
    EXPECT_FALSE(group.Expanded);
    EXPECT_EQ(group.Deleted, 0);
    EXPECT_EQ(app.Store.FeedCount, 0);

    // A fixed string: changing the program's version means changing this expectation.
    EXPECT_EQ(app.Version, "0.9.8.1075");
    // ProgramDirectory keeps the trailing slash of the TempDir path, and ConfigPath is built from
    // it.
    EXPECT_EQ(app.ProgramDirectory, data_.Path());
    EXPECT_EQ(app.ConfigPath(), data_.File("Kestrova.config"));
    EXPECT_EQ(app.LanguageFolder, languages_.Path());
    // The language folder is empty, so no file is chosen and the built-in texts stay in use.
    EXPECT_EQ(app.LanguagePath, "");
    // Both are atomics read with load(); a default FeedPosition means no feed is being worked on.
    EXPECT_EQ(app.BusyFeed.load(), FeedPosition{});
    EXPECT_EQ(app.DownloadingFeed.load(), FeedPosition{});
    // The default group reaches the file only at the next save.
    EXPECT_FALSE(FileExists(app.ConfigPath()));
}

TEST_F(AppCoreTest, DirectoriesGetExactlyOneTrailingSlash) {
    // Drops the single trailing slash of the TempDir path to get the bare spelling.
    const std::string bare = [](std::string path) {
        path.pop_back();
        return path;
    }(data_.Path());
    // Three spellings of each directory: no slash, one slash, and extra slashes (two more for
    // data, one more for languages). Each must end up with exactly one.
    const struct {
        const char* Name;
        std::string DataDirectory;
        std::string LanguageFolder;
    } cases[] = {
        {"without slash", bare, languages_.Path().substr(0, languages_.Path().size() - 1)},
        {"with slash", data_.Path(), languages_.Path()},
        {"with slashes", data_.Path() + "//", languages_.Path() + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartupOptions options;
        options.DataDirectory = c.DataDirectory;
        options.LanguageFolder = c.LanguageFolder;
        CAppCore app;
        ASSERT_EQ(app.Start(options), StartupResult::Started);
        EXPECT_EQ(app.ProgramDirectory, data_.Path());
        EXPECT_EQ(app.LanguageFolder, languages_.Path());
    }
}

TEST_F(AppCoreTest, MissingDataDirectoryIsCreated) {
    StartupOptions options = Options();
    // A two-level path that does not exist yet and has no trailing slash. Start must create both
    // levels and add the slash.
    options.DataDirectory = data_.File("nested/data");
    CAppCore app;
    ASSERT_EQ(app.Start(options), StartupResult::Started);
    EXPECT_EQ(app.ProgramDirectory, data_.File("nested/data/"));
    EXPECT_TRUE(std::filesystem::is_directory(data_.File("nested/data")));
}

TEST_F(AppCoreTest, DataDirectoryFromTheEnvironment) {
    TempDir other;
    EnvVar variable("KESTROVA_DATA_DIR", other.Path());
    // The group count shows which directory was read: two groups come from this file, one default
    // group from the fixture's empty data_.
    test::WriteTextFile(other.File("Kestrova.config"), kTwoGroupsConfig);

    StartupOptions withoutCommandLine = Options();
    // Clearing the optional makes Start fall back to KESTROVA_DATA_DIR.
    withoutCommandLine.DataDirectory.reset();
    {
        CAppCore app;
        ASSERT_EQ(app.Start(withoutCommandLine), StartupResult::Started);
        EXPECT_EQ(app.ProgramDirectory, other.Path());
        EXPECT_EQ(app.Store.GroupCount(), 2);
    }
    {
        // --data-dir still wins over the environment.
        CAppCore app;
        ASSERT_EQ(app.Start(Options()), StartupResult::Started);
        EXPECT_EQ(app.ProgramDirectory, data_.Path());
        EXPECT_EQ(app.Store.GroupCount(), 1);
    }
}

struct LanguageCase {
    const char* Name;
    // Applied to LC_ALL, LC_MESSAGES and LANG alike, so no other variable can win.
    const char* Locale;
    std::vector<std::string> Files;  // copied into the language folder
    std::string SavedFile;           // the saved choice, inside the language folder
    std::string ExpectedGroup;
    std::string ExpectedFile;  // "" for the built-in texts
};

// A worked case: with locale fr_FR and both files present, no file matches, so en-en.lng is taken
// and the group is "My Feeds". With an empty folder every locale keeps the built-in "Meine Feeds"
// and an empty LanguagePath. A saved path wins over the locale only when the file is there.
TEST_F(AppCoreTest, DefaultGroupNameComesFromTheChosenLanguage) {
    const LanguageCase cases[] = {
        {"no language file", "C", {}, "", "Meine Feeds", ""},
        {"no language file, English user", "en_US.UTF-8", {}, "", "Meine Feeds", ""},
        {"English fallback", "C", {"en-en.lng"}, "", "My Feeds", "en-en.lng"},
        {"English fallback beside German",
         "C",
         {"de-de.lng", "en-en.lng"},
         "",
         "My Feeds",
         "en-en.lng"},
        {"German user", "de_DE.UTF-8", {"de-de.lng", "en-en.lng"}, "", "Meine Feeds", "de-de.lng"},
        {"English user", "en_GB.UTF-8", {"de-de.lng", "en-en.lng"}, "", "My Feeds", "en-en.lng"},
        {"unknown language",
         "fr_FR.UTF-8",
         {"de-de.lng", "en-en.lng"},
         "",
         "My Feeds",
         "en-en.lng"},
        {"saved German choice",
         "C",
         {"de-de.lng", "en-en.lng"},
         "de-de.lng",
         "Meine Feeds",
         "de-de.lng"},
        {"saved choice missing", "C", {"en-en.lng"}, "de-de.lng", "My Feeds", "en-en.lng"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Fresh folders for each case, so a file copied for one case cannot reach the next.
        TempDir data;
        TempDir folder;
        for (const std::string& file : c.Files) {
            CopyLanguageFile(file, folder.Path());
        }
        // These replace the fixture's C locale for this case only.
        EnvVar lcAll("LC_ALL", c.Locale);
        EnvVar lcMessages("LC_MESSAGES", c.Locale);
        EnvVar lang("LANG", c.Locale);

        StartupOptions options;
        options.DataDirectory = data.Path();
        options.LanguageFolder = folder.Path();
        if (!c.SavedFile.empty()) {
            options.SavedLanguagePath = folder.File(c.SavedFile);
        }
        CAppCore app;
        ASSERT_EQ(app.Start(options), StartupResult::Started);
        ASSERT_EQ(app.Store.GroupCount(), 1);
        EXPECT_EQ(app.Store.Group(0).Name, c.ExpectedGroup);
        EXPECT_EQ(app.LanguagePath, c.ExpectedFile.empty() ? "" : folder.File(c.ExpectedFile));
    }
}

TEST_F(AppCoreTest, ConfigurationWithoutGroupsGetsTheDefaultGroup) {
    const struct {
        const char* Name;
        std::string Content;
        // Also tells a readable file from a damaged one. Non-zero means the settings were parsed
        // and the file stays in place; zero means it was moved aside.
        std::int32_t ExpectedRightViewY;
    } cases[] = {
        {"empty GroupList",
         "<Kestrova><GroupList></GroupList><Settings RightViewY=\"120\"/></Kestrova>", 120},
        {"self-closed GroupList", "<Kestrova><GroupList/><Settings RightViewY=\"7\"/></Kestrova>",
         7},
        {"no GroupList", "<Kestrova><Settings RightViewY=\"9\"/></Kestrova>", 9},
        {"not XML", "this is not a configuration", 0},
        {"empty file", "", 0},
        {"cut off", std::string(kTwoGroupsConfig).substr(0, 20), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir data;
        test::WriteTextFile(data.File("Kestrova.config"), c.Content);
        StartupOptions options = Options();
        options.DataDirectory = data.Path();
        CAppCore app;
        ASSERT_EQ(app.Start(options), StartupResult::Started);
        ASSERT_EQ(app.Store.GroupCount(), 1);
        EXPECT_EQ(app.Store.Group(0).Name, "Meine Feeds");
        EXPECT_EQ(app.Store.Group(0).FeedCount(), 0u);
        EXPECT_FALSE(app.Store.Group(0).Expanded);
        // The settings of the file are loaded all the same.
        EXPECT_EQ(app.Store.RightViewY, c.ExpectedRightViewY);
        // Start-up never writes over the file: a whole one stays, a damaged one is kept aside.
        std::string kept = data.File("Kestrova.config");
        // rfind with position 0 tests for a prefix: any file starting with
        // "Kestrova.config.damaged-" is taken as the copy kept aside.
        for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
            if (entry.path().filename().string().rfind("Kestrova.config.damaged-", 0) == 0) {
                kept = entry.path().string();
            }
        }
        // For "not XML", ExpectedRightViewY is 0, so kept must be a renamed copy rather than the
        // original path. The next line then checks that its content is the original text.
        EXPECT_EQ(kept == data.File("Kestrova.config"), c.ExpectedRightViewY != 0);
        EXPECT_EQ(test::ReadTextFile(kept), c.Content);
    }
    // Collects the file problems reported by the damaged cases and discards them.
    TakeFileProblems();
}

TEST_F(AppCoreTest, ExistingGroupsAreLoadedAsTheyAre) {
    test::WriteTextFile(data_.File("Kestrova.config"), kTwoGroupsConfig);
    CAppCore app;
    ASSERT_EQ(app.Start(Options()), StartupResult::Started);

    ASSERT_EQ(app.Store.GroupCount(), 2);
    const CRSSConfig& news = app.Store.Group(0);
    const CRSSConfig& tech = app.Store.Group(1);
    EXPECT_EQ(news.Name, "News");
    EXPECT_TRUE(news.Expanded);
    ASSERT_EQ(news.FeedCount(), 1u);
    EXPECT_EQ(news.Feed(0).Link, "http://a/rss");
    EXPECT_EQ(news.Feed(0).Desc, "A");
    EXPECT_EQ(news.Feed(0).Unread, 3u);
    EXPECT_EQ(news.Feed(0).ID, 17u);
    EXPECT_EQ(tech.Name, "Tech");
    EXPECT_FALSE(tech.Expanded);
    ASSERT_EQ(tech.FeedCount(), 2u);
    EXPECT_EQ(tech.Feed(0).LastCheck, "x");
    EXPECT_EQ(tech.Feed(1).Link, "http://c/rdf");
    EXPECT_EQ(tech.Feed(1).ID, 6u);
    // Counts feeds across all groups: 1 in News plus 2 in Tech gives 3.
    EXPECT_EQ(app.Store.FeedCount, 3);

    EXPECT_FALSE(app.Store.Schedule);
    EXPECT_EQ(app.Store.ScheduleMinutes.load(), 10);
    EXPECT_EQ(app.Store.TimeOut.load(), 20);
    // The separate R, G and B attributes are combined into one colour value.
    EXPECT_EQ(app.Store.ColorBackground, MakeRgb(1, 2, 3));
    EXPECT_EQ(app.Store.ColorEffect, MakeRgb(4, 5, 6));
    EXPECT_FALSE(app.Store.RootExpanded);
    EXPECT_EQ(app.Store.RightViewY, 120);
    // Loading must not rewrite the file: its text stays identical to what was written.
    EXPECT_EQ(test::ReadTextFile(data_.File("Kestrova.config")), kTwoGroupsConfig);
}

TEST_F(AppCoreTest, SavedDefaultGroupIsLoadedAtTheNextStart) {
    {
        CAppCore app;
        ASSERT_EQ(app.Start(Options()), StartupResult::Started);
        // Writes the default group to disk, so the next start reads it instead of making a new
        // one.
        ASSERT_TRUE(app.SaveConfiguration());
    }
    ASSERT_TRUE(FileExists(data_.File("Kestrova.config")));
    // With this file present a newly made default group would be "My Feeds". Keeping "Meine Feeds"
    // proves the saved group was loaded.
    CopyLanguageFile("en-en.lng", languages_.Path());  // would name a new default group
    CAppCore app;
    ASSERT_EQ(app.Start(Options()), StartupResult::Started);
    ASSERT_EQ(app.Store.GroupCount(), 1);
    EXPECT_EQ(app.Store.Group(0).Name, "Meine Feeds");
}

TEST_F(AppCoreTest, SecondStartOnTheSameDataDirectoryIsRefused) {
    test::WriteTextFile(data_.File("Kestrova.config"), kTwoGroupsConfig);
    // Held in a unique_ptr so it can be destroyed part-way through to release the lock.
    auto first = std::make_unique<CAppCore>();
    ASSERT_EQ(first->Start(Options()), StartupResult::Started);

    // Whatever the environment says: the lock is found from the data directory itself.
    for (const std::optional<std::string>& runtime :
         std::vector<std::optional<std::string>>{runtime_.Path(), std::nullopt}) {
        EnvVar variable("XDG_RUNTIME_DIR", runtime);
        CAppCore second;
        EXPECT_EQ(second.Start(Options()), StartupResult::DataDirectoryInUse);
        // It ends before doing anything else.
        EXPECT_EQ(second.Store.GroupCount(), 0);
        EXPECT_EQ(second.ProgramDirectory, "");
        EXPECT_EQ(second.Version, "");
        // DataLockPath is filled in even on refusal and names Kestrova.lock inside the data
        // directory.
        EXPECT_EQ(second.DataLockPath, data_.File("Kestrova.lock"));
    }

    // Destroying the first app frees the lock, so a third start succeeds and reads the two saved
    // groups.
    first.reset();
    CAppCore third;
    EXPECT_EQ(third.Start(Options()), StartupResult::Started);
    EXPECT_EQ(third.Store.GroupCount(), 2);
}

TEST_F(AppCoreTest, TheWindowAlsoHoldsTheUsersLockInTheRuntimeDirectory) {
    const std::string lockPath = runtime_.File("KestrovaApp.lock");
    StartupOptions window = Options();
    // Adds a second lock, KestrovaApp.lock in XDG_RUNTIME_DIR, on top of the data-directory lock.
    window.OneWindowPerUser = true;
    {
        CAppCore app;
        ASSERT_EQ(app.Start(window), StartupResult::Started);
        // An independent SingleInstanceLock must fail while app is alive, which shows the lock is
        // really held.
        SingleInstanceLock probe;
        EXPECT_EQ(probe.TryAcquire(lockPath), SingleInstanceLock::Result::HeldElsewhere);
    }
    // Once app is gone the lock is free again. The test now holds it itself to act as another
    // window.
    SingleInstanceLock holder;
    ASSERT_EQ(holder.TryAcquire(lockPath), SingleInstanceLock::Result::Acquired);
    CAppCore app;
    EXPECT_EQ(app.Start(window), StartupResult::AlreadyRunning);
    // A refused window start writes no configuration.
    EXPECT_FALSE(FileExists(data_.File("Kestrova.config")));
    // The command-line tool does not care for the user's window, only for its directory.
    CAppCore tool;
    EXPECT_EQ(tool.Start(Options()), StartupResult::Started);
}

TEST_F(AppCoreTest, SeparateDataDirectoriesDoNotShareTheLock) {
    CAppCore first;
    ASSERT_EQ(first.Start(Options()), StartupResult::Started);
    TempDir otherData;
    StartupOptions other = Options();
    // A different data directory has its own lock file, so both instances start.
    other.DataDirectory = otherData.Path();
    CAppCore second;
    EXPECT_EQ(second.Start(other), StartupResult::Started);
}

TEST_F(AppCoreTest, AWriterThatCannotCreateTheLockFileIsRefused) {
    // A directory where the lock file belongs: no one can lock it, not even root.
    std::filesystem::create_directory(data_.File("Kestrova.lock"));
    StartupOptions writer = Options();
    // With RequireLock, a lock that cannot be taken refuses start-up with LockUnavailable. The
    // same directory without RequireLock still starts.
    writer.RequireLock = true;
    CAppCore app;
    EXPECT_EQ(app.Start(writer), StartupResult::LockUnavailable);
    CAppCore reader;
    EXPECT_EQ(reader.Start(Options()), StartupResult::Started);
}

TEST_F(AppCoreTest, StartAndEndRemoveTheDebrisOfInterruptedSaves) {
    test::WriteTextFile(data_.File("Kestrova.config"), kTwoGroupsConfig);
    // An ordinary file that merely ends in .config must survive, so only save debris is removed.
    test::WriteTextFile(data_.File("NewsA.config"), "<Kestrova/>");
    // Two temporary save files with different suffixes plus a kestrovatmp.xml, all of which Start
    // must delete.
    const std::vector<std::string> debris = {".kestrova-save-Ab12Cd", ".kestrova-save-9zZ0aa",
                                             "kestrovatmp.xml"};
    for (const std::string& name : debris) {
        test::WriteTextFile(data_.File(name), "half-written");
    }
    {
        CAppCore app;
        ASSERT_EQ(app.Start(Options()), StartupResult::Started);
        for (const std::string& name : debris) {
            EXPECT_FALSE(FileExists(data_.File(name))) << name;
        }
        EXPECT_EQ(app.Store.GroupCount(), 2);
        // What a kill of this process would leave behind.
        test::WriteTextFile(data_.File(".kestrova-save-Xy34Zw"), "half-written");
    }
    // Destroying the app removes debris created while it ran, and leaves the real configuration
    // untouched.
    EXPECT_FALSE(FileExists(data_.File(".kestrova-save-Xy34Zw")));
    EXPECT_EQ(test::ReadTextFile(data_.File("Kestrova.config")), kTwoGroupsConfig);
    EXPECT_TRUE(FileExists(data_.File("NewsA.config")));
}

TEST_F(AppCoreTest, WithoutTheLockNothingIsRemoved) {
    // Another process may be saving into the directory right now.
    test::WriteTextFile(data_.File(".kestrova-save-Ab12Cd"), "being written");
    // A directory in place of the lock file means the lock can never be taken.
    std::filesystem::create_directory(data_.File("Kestrova.lock"));  // cannot be locked
    {
        CAppCore app;
        ASSERT_EQ(app.Start(Options()), StartupResult::Started);
    }
    // Without the lock the file may belong to a save in progress, so it must stay.
    EXPECT_TRUE(FileExists(data_.File(".kestrova-save-Ab12Cd")));
}

TEST_F(AppCoreTest, UnavailableLockDoesNotStopStartUp) {
    // Start still comes up with the default group when the lock cannot be taken and RequireLock is
    // not set.
    std::filesystem::create_directory(data_.File("Kestrova.lock"));
    CAppCore app;
    EXPECT_EQ(app.Start(Options()), StartupResult::Started);
    EXPECT_EQ(app.Store.GroupCount(), 1);
}

}  // namespace
}  // namespace kestrova
