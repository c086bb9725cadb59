/*
 * End-to-end tests of the command-line front end. Each test builds a data directory from
 * hand-written configuration, article and OPML files and runs the built kestrova-cli as a child
 * process, or RunCli inside this process. It then compares the exit code, standard output and
 * standard error with exact text. The CliTest fixture gives every test fresh data, runtime and
 * home directories and pins the locale variables, so results do not depend on the machine. Some
 * tests start a local HTTP server to feed update, add and search; others hold a SingleInstanceLock
 * or put a directory where a file belongs, to force lock and write failures.
 */
#include "cli/cli_commands.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/interrupt_guard.h"
#include "core/app/single_instance.h"
#include "core/model/store_file_names.h"
#include "core/model/text_caps.h"
#include "support/child_process.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

#ifndef KESTROVA_CLI_PATH
#error "KESTROVA_CLI_PATH must name the built kestrova-cli"
#endif

namespace kestrova {
namespace {

using test::EnvVar;
using test::ReadTextFile;
using test::TempDir;
using test::WriteTextFile;

// What one run produced. Exit stays -1 when the child could not be started, the same value
// WaitForExit gives for a child with no exit status.
struct Outcome {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

// Starts the built kestrova-cli with the current environment, its output going to the files.
pid_t StartBinary(const std::vector<std::string>& arguments, const std::string& outPath,
                  const std::string& errPath) {
    // The first argument is the binary's own path from KESTROVA_CLI_PATH. The test's arguments
    // follow unchanged, so a case can put options before or after the command.
    std::vector<std::string> argv = {KESTROVA_CLI_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::StartProgram(argv, outPath, errPath);
}

// The exit code of a child once it has ended; -1 when a signal ended it.
int WaitForExit(pid_t child) {
    // An empty ExitCode, as for a child ended by a signal, becomes -1.
    return test::WaitForProgram(child).ExitCode.value_or(-1);
}

// Runs the built kestrova-cli with the current environment.
Outcome RunBinary(const std::vector<std::string>& arguments) {
    // Output goes to files in a temporary directory rather than pipes, so the child never blocks
    // on a full pipe. The files are read only after the child has ended, when they are complete.
    TempDir capture;
    const std::string outPath = capture.File("stdout");
    const std::string errPath = capture.File("stderr");
    const pid_t child = StartBinary(arguments, outPath, errPath);
    // A negative pid means the fork failed. The test is marked failed and an empty Outcome with
    // Exit -1 is returned instead of waiting.
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return {};
    }
    Outcome outcome;
    outcome.Exit = WaitForExit(child);
    outcome.Out = ReadTextFile(outPath);
    outcome.Err = ReadTextFile(errPath);
    return outcome;
}

// Runs RunCli in this process.
Outcome RunInProcess(const std::vector<std::string>& arguments) {
    // RunCli writes into string streams, so the same command can be checked without a process
    // boundary. It shares this process's environment, and so also any lock this process holds.
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.Exit = RunCli(arguments, out, err);
    outcome.Out = out.str();
    outcome.Err = err.str();
    return outcome;
}

// The files of `directory` but the lock file that every start takes in a data directory.
std::vector<std::string> DirectoryEntries(const std::string& directory) {
    std::vector<std::string> names;
    // The error_code overload turns a missing or unreadable directory into an empty list instead
    // of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        // Kestrova.lock is left out because every start creates it, even a list that writes
        // nothing. Without this, a check that nothing was written would always fail.
        if (entry.path().filename() != "Kestrova.lock") {
            names.push_back(entry.path().filename().string());
        }
    }
    // Sorted so the whole list can be compared with an expected vector whatever order the
    // directory yields.
    std::sort(names.begin(), names.end());
    return names;
}

// Two groups, the second with two feeds; characters that XML escapes in names and links.
constexpr const char* kListConfig =
    "<Kestrova><GroupList>"
    "<Group1><Name>News</Name><Expanded>true</Expanded></Group1>"
    "<Group2><Name>Tech &amp; Science</Name><Expanded>false</Expanded>"
    "<FeedList Link=\"http://b.example/feed?x=1&amp;y=2\" Desc=\"Beta Blog\" LastCheck=\"\" "
    "Unread=\"0\" ID=\"4242\"/>"
    "<FeedList Link=\"http://a/rss\" Desc=\"A\" LastCheck=\"2024-01-02\" Unread=\"3\" ID=\"17\"/>"
    "</Group2></GroupList>"
    "<Settings Schedule=\"false\" ScheduleMinutes=\"10\" TimeOut=\"20\" ShowPopUps=\"true\" "
    "ShowMinimze=\"true\" AutoStart=\"false\" ColorBackgroundR=\"300\" ColorBackgroundG=\"2\" "
    "ColorBackgroundB=\"3\" ColorEffectR=\"4\" ColorEffectG=\"5\" ColorEffectB=\"6\" "
    "RootExpanded=\"false\" RightViewY=\"120\"/></Kestrova>";

// What list prints for kListConfig. Group names stand on their own lines. Each feed is indented
// two spaces as name, unread count, ID and link separated by tabs, with &amp; turned back into &.
// Feeds keep file order, so ID 4242 comes before 17, and LastCheck is not printed.
constexpr const char* kListOutput =
    "News\n"
    "Tech & Science\n"
    "  Beta Blog\t0\t4242\thttp://b.example/feed?x=1&y=2\n"
    "  A\t3\t17\thttp://a/rss\n";

// What settings prints for kListConfig, one name=value per line in a fixed order. The
// ColorBackgroundR of 300 comes out as 44, that is 300 - 256: a component is wrapped into a byte,
// not clamped to 255. Every other value is echoed as written.
constexpr const char* kListSettings =
    "Schedule=false\n"
    "ScheduleMinutes=10\n"
    "TimeOut=20\n"
    "ShowPopUps=true\n"
    "ShowMinimze=true\n"
    "AutoStart=false\n"
    "ColorBackgroundR=44\n"
    "ColorBackgroundG=2\n"
    "ColorBackgroundB=3\n"
    "ColorEffectR=4\n"
    "ColorEffectG=5\n"
    "ColorEffectB=6\n"
    "RootExpanded=false\n"
    "RightViewY=120\n";

// Each test has its own data directory and runtime directory; the real kestrova-cli finds the
// languages/ folder beside it in the build tree, and the C locale picks the English file.
class CliTest : public ::testing::Test {
  protected:
    // The option comes before the command here. Other tests place it after the command or use the
    // --data-dir=DIR form.
    std::vector<std::string> WithDataDir(const std::string& command) const {
        return {"--data-dir", data_.Path(), command};
    }

    // Members are initialised in declaration order, so the three temporary directories exist
    // before the EnvVar members below read their paths.
    TempDir data_;
    TempDir runtime_;
    TempDir sandbox_;  // HOME and XDG_DATA_HOME, should anything fall back to them
    EnvVar runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Path()};
    // Given std::nullopt, as in the data-directory cases that rely on --data-dir alone, so that
    // the variable does not decide which directory a test uses.
    EnvVar dataVariable_{"KESTROVA_DATA_DIR", std::nullopt};
    EnvVar home_{"HOME", sandbox_.File("home")};
    EnvVar xdgData_{"XDG_DATA_HOME", sandbox_.File("xdg")};
    // All three locale variables are C so the English language file is picked. A test that needs
    // another language overrides LC_ALL within its own scope.
    EnvVar lcAll_{"LC_ALL", "C"};
    EnvVar lcMessages_{"LC_MESSAGES", "C"};
    EnvVar lang_{"LANG", "C"};
};

TEST_F(CliTest, ListOnAnEmptyDataDirectoryPrintsTheDefaultGroup) {
    const struct {
        const char* Locale;
        const char* Expected;
    } cases[] = {
        {"C", "My Feeds\n"},
        {"en_US.UTF-8", "My Feeds\n"},
        {"de_DE.UTF-8", "Meine Feeds\n"},
    };
    // Each locale gets its own empty directory, so a default saved by one case could not leak into
    // the next. LC_ALL set inside the loop takes over from the fixture's C for that iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Locale);
        TempDir data;
        EnvVar lcAll("LC_ALL", c.Locale);
        const Outcome outcome = RunBinary({"--data-dir", data.Path(), "list"});
        EXPECT_EQ(outcome.Exit, kExitOk);
        EXPECT_EQ(outcome.Out, c.Expected);
        EXPECT_EQ(outcome.Err, "");
        // Listing never writes: the default group is not saved.
        EXPECT_TRUE(DirectoryEntries(data.Path()).empty());
    }
}

TEST_F(CliTest, ListPrintsGroupsAndFeeds) {
    WriteTextFile(data_.File("Kestrova.config"), kListConfig);
    const Outcome outcome = RunBinary(WithDataDir("list"));
    EXPECT_EQ(outcome.Exit, kExitOk);
    EXPECT_EQ(outcome.Out, kListOutput);
    EXPECT_EQ(outcome.Err, "");
    // The configuration is byte-identical afterwards: list reads the store without saving it
    // again.
    EXPECT_EQ(ReadTextFile(data_.File("Kestrova.config")), kListConfig);
}

TEST_F(CliTest, ListInProcessMatchesTheBinary) {
    WriteTextFile(data_.File("Kestrova.config"), kListConfig);
    // The same text from RunCli in this process, so the command's output does not depend on going
    // through the binary's entry point.
    const Outcome outcome = RunInProcess(WithDataDir("list"));
    EXPECT_EQ(outcome.Exit, kExitOk);
    EXPECT_EQ(outcome.Out, kListOutput);
    EXPECT_EQ(outcome.Err, "");
}

TEST_F(CliTest, ExportedOpmlImportedIntoAnEmptyDataDirectoryGivesTheSameGroupsAndFeeds) {
    WriteTextFile(data_.File("Kestrova.config"), kListConfig);
    const std::string opml = sandbox_.File("subscriptions.opml");
    const Outcome exported = RunBinary({"--data-dir", data_.Path(), "export-opml", opml});
    ASSERT_EQ(exported.Exit, kExitOk) << exported.Err;
    EXPECT_EQ(exported.Out, "");
    // Exporting only reads the store.
    EXPECT_EQ(ReadTextFile(data_.File("Kestrova.config")), kListConfig);

    // A fresh directory starts with only the default group, which is why My Feeds heads the
    // listing below, before the imported groups.
    TempDir fresh;
    const Outcome imported = RunBinary({"--data-dir", fresh.Path(), "import-opml", opml});
    ASSERT_EQ(imported.Exit, kExitOk) << imported.Err;
    const Outcome listed = RunBinary({"--data-dir", fresh.Path(), "list"});
    ASSERT_EQ(listed.Exit, kExitOk);
    // New feeds get new IDs and start unread-free; names, addresses and order come back.
    const std::regex countAndId("\t[0-9]+\t[0-9]+\t");
    EXPECT_EQ(std::regex_replace(listed.Out, countAndId, "\t"),
              "My Feeds\n"
              "News\n"
              "Tech & Science\n"
              "  Beta Blog\thttp://b.example/feed?x=1&y=2\n"
              "  A\thttp://a/rss\n");

    // A second import of the same file adds nothing.
    const Outcome again = RunBinary({"--data-dir", fresh.Path(), "import-opml", opml});
    EXPECT_EQ(again.Exit, kExitOk) << again.Err;
    // Compared with the first listing whole, IDs included, so a duplicated feed or a changed ID
    // would make this fail.
    EXPECT_EQ(RunBinary({"--data-dir", fresh.Path(), "list"}).Out, listed.Out);
}

TEST_F(CliTest, ImportOpmlKeepsWhatFitsAndFailsNamingTheFeedsLeftOut) {
    // Written as an export: the first folder has three feeds more than a group holds.
    std::string content =
        "<opml version=\"1.0\"><head><generator>Kestrova</generator></head>"
        "<body><outline text=\"Voll\">\n";
    // 32768 + 3 = 32771 feeds, F0 to F32770, all in the first folder. The Klein folder comes after
    // them, so the test can see whether import goes on past the overflow.
    for (int i = 0; i < 32768 + 3; ++i) {
        const std::string n = std::to_string(i);
        content += "<outline text=\"F" + n + "\" xmlUrl=\"http://example.test/" + n + "\"/>\n";
    }
    content +=
        "</outline><outline text=\"Klein\"><outline text=\"Eins\" "
        "xmlUrl=\"http://one.test/\"/></outline></body></opml>\n";
    const std::string opml = sandbox_.File("too_many.opml");
    WriteTextFile(opml, content);

    TempDir fresh;
    const Outcome imported = RunBinary({"--data-dir", fresh.Path(), "import-opml", opml});
    EXPECT_EQ(imported.Exit, kExitFailure);
    // In the language the program runs in: the count and the limit, on one line.
    EXPECT_EQ(std::count(imported.Err.begin(), imported.Err.end(), '\n'), 1) << imported.Err;
    // rfind at position 0 is a starts-with test: the message begins with the number of feeds left
    // out, 3.
    EXPECT_EQ(imported.Err.rfind("3 ", 0), 0u) << imported.Err;
    EXPECT_NE(imported.Err.find("32768"), std::string::npos) << imported.Err;
    // What fits was imported and saved, the later folder as well.
    const Outcome listed = RunBinary({"--data-dir", fresh.Path(), "list"});
    ASSERT_EQ(listed.Exit, kExitOk);
    // Counting from F0, F32767 is the 32768th feed, the last that fits. F32768 is the first one
    // left out.
    EXPECT_NE(listed.Out.find("\n  F32767\t"), std::string::npos);
    EXPECT_EQ(listed.Out.find("\n  F32768\t"), std::string::npos);
    EXPECT_NE(listed.Out.find("Klein\n  Eins\t"), std::string::npos);
}

TEST_F(CliTest, ExportOpmlThatCannotWriteFailsAndSaysWhy) {
    // The parent folder does not exist. Export fails rather than creating it, and the message must
    // name the full path it tried.
    const std::string target = sandbox_.File("missing-folder/subscriptions.opml");
    const Outcome outcome = RunBinary({"--data-dir", data_.Path(), "export-opml", target});
    EXPECT_EQ(outcome.Exit, kExitFailure);
    EXPECT_NE(outcome.Err.find(target), std::string::npos) << outcome.Err;
}

TEST_F(CliTest, SettingsPrintsTheFourteenSettingsInOrder) {
    const struct {
        const char* Name;
        std::string Config;
        std::string Expected;
    } cases[] = {
        {"all settings, a colour component of 300", kListConfig, kListSettings},
        {"no Settings element: the defaults",
         "<Kestrova><GroupList><G><Name>x</Name></G></GroupList></Kestrova>",
         "Schedule=true\nScheduleMinutes=5\nTimeOut=30\nShowPopUps=true\nShowMinimze=false\n"
         "AutoStart=true\nColorBackgroundR=131\nColorBackgroundG=175\nColorBackgroundB=235\n"
         "ColorEffectR=255\nColorEffectG=200\nColorEffectB=91\nRootExpanded=true\n"
         "RightViewY=0\n"},
        {"out-of-range numbers, a colour component missing",
         "<Kestrova><GroupList/><Settings RightViewY=\"-7\" ScheduleMinutes=\"0\" "
         "TimeOut=\"abc\" Schedule=\"FALSE\" ShowPopUps=\"no\" ColorBackgroundR=\"1\" "
         "ColorBackgroundB=\"3\" ColorEffectR=\"511\" ColorEffectG=\"-1\" ColorEffectB=\" 7\"/>"
         "</Kestrova>",
         "Schedule=false\nScheduleMinutes=1\nTimeOut=1\nShowPopUps=true\nShowMinimze=false\n"
         "AutoStart=true\nColorBackgroundR=131\nColorBackgroundG=175\nColorBackgroundB=235\n"
         "ColorEffectR=255\nColorEffectG=255\nColorEffectB=7\nRootExpanded=true\n"
         "RightViewY=-7\n"},
    };
    // Third case traced: ScheduleMinutes 0 and an unparsable TimeOut both become 1, FALSE reads as
    // false, and no leaves ShowPopUps true. RightViewY keeps -7, and 511 and -1 both wrap to 255.
    // The leading space in " 7" is accepted. Because ColorBackgroundG is missing, the whole
    // background colour falls back to 131,175,235, discarding the R and B given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir data;
        WriteTextFile(data.File("Kestrova.config"), c.Config);
        const Outcome outcome = RunBinary({"--data-dir", data.Path(), "settings"});
        EXPECT_EQ(outcome.Exit, kExitOk);
        EXPECT_EQ(outcome.Out, c.Expected);
        EXPECT_EQ(outcome.Err, "");
        // Fourteen newlines: every setting is printed even when the file holds none of them.
        EXPECT_EQ(std::count(outcome.Out.begin(), outcome.Out.end(), '\n'), 14);
    }
}

TEST_F(CliTest, ResaveWritesAFileThatLoadsBackTheSame) {
    WriteTextFile(data_.File("Kestrova.config"), kListConfig);
    const Outcome resave = RunBinary(WithDataDir("resave"));
    EXPECT_EQ(resave.Exit, kExitOk);
    EXPECT_EQ(resave.Out, "");
    EXPECT_EQ(resave.Err, "");

    const std::string written = ReadTextFile(data_.File("Kestrova.config"));
    // The saved form starts directly with the root element, with no XML declaration and no
    // whitespace between tags.
    EXPECT_TRUE(written.starts_with("<Kestrova><GroupList>")) << written;
    EXPECT_EQ(written.find("<?xml"), std::string::npos) << written;
    EXPECT_FALSE(std::regex_search(written, std::regex(">\\s+<"))) << written;
    // The 300 read from the file is saved as its wrapped value 44, so the out-of-range number does
    // not survive a resave.
    EXPECT_NE(written.find("ColorBackgroundR=\"44\""), std::string::npos) << written;
    // Written whole and renamed: no temporary file stays behind.
    EXPECT_EQ(DirectoryEntries(data_.Path()), std::vector<std::string>{"Kestrova.config"});

    // Loading the resaved file gives the same list and settings as the hand-written one, so the
    // round trip loses nothing.
    const Outcome list = RunBinary(WithDataDir("list"));
    EXPECT_EQ(list.Exit, kExitOk);
    EXPECT_EQ(list.Out, kListOutput);
    const Outcome settings = RunBinary(WithDataDir("settings"));
    EXPECT_EQ(settings.Exit, kExitOk);
    EXPECT_EQ(settings.Out, kListSettings);

    // A second round changes nothing more.
    ASSERT_EQ(RunBinary(WithDataDir("resave")).Exit, kExitOk);
    // A second resave reproduces the file byte for byte, so the saved form is stable under
    // repeated saves.
    EXPECT_EQ(ReadTextFile(data_.File("Kestrova.config")), written);
}

TEST_F(CliTest, ResaveOfACanonicalFileWritesItBackUnchanged) {
    // A file already in saved form: attributes in the writer's order, entities escaped, no
    // whitespace. It also holds edge values such as ID 0, ID 32767 and a LastCheck that is not a
    // date.
    const std::string canonical =
        "<Kestrova><GroupList>"
        "<Group1><Name>News</Name><Expanded>true</Expanded>"
        "<FeedList Link=\"http://a/rss\" Desc=\"A\" LastCheck=\"\" Unread=\"3\" ID=\"17\"/>"
        "</Group1>"
        "<Group2><Name>Tech</Name><Expanded>false</Expanded>"
        "<FeedList Link=\"http://b/atom?x=1&amp;y=2\" Desc=\"B b\" LastCheck=\"then\" "
        "Unread=\"0\" ID=\"0\"/>"
        "<FeedList Link=\"http://c/rdf\" Desc=\"C\" LastCheck=\"\" Unread=\"12\" ID=\"32767\"/>"
        "</Group2></GroupList>"
        "<Settings Schedule=\"false\" ScheduleMinutes=\"10\" TimeOut=\"20\" ShowPopUps=\"true\" "
        "ShowMinimze=\"false\" AutoStart=\"false\" ColorBackgroundR=\"1\" ColorBackgroundG=\"2\" "
        "ColorBackgroundB=\"3\" ColorEffectR=\"4\" ColorEffectG=\"5\" ColorEffectB=\"6\" "
        "RootExpanded=\"false\" RightViewY=\"120\"/></Kestrova>";
    WriteTextFile(data_.File("Kestrova.config"), canonical);
    ASSERT_EQ(RunBinary(WithDataDir("resave")).Exit, kExitOk);
    std::string written = ReadTextFile(data_.File("Kestrova.config"));
    // One trailing newline is tolerated; only the content before it must match exactly.
    if (written.ends_with('\n')) {
        written.pop_back();
    }
    EXPECT_EQ(written, canonical);
}

TEST_F(CliTest, ResaveOfAnEmptyDataDirectoryWritesTheDefaultGroup) {
    const Outcome resave = RunBinary(WithDataDir("resave"));
    ASSERT_EQ(resave.Exit, kExitOk);
    const std::string written = ReadTextFile(data_.File("Kestrova.config"));
    // An empty directory resaves as the default group, collapsed, followed by the Settings
    // element.
    EXPECT_TRUE(
        written.starts_with("<Kestrova><GroupList><Group1><Name>My Feeds</Name>"
                            "<Expanded>false</Expanded></Group1></GroupList><Settings "))
        << written;

    // Loaded back under another language, the saved name stays.
    EnvVar lcAll("LC_ALL", "de_DE.UTF-8");
    // Unlike the first test, where an empty directory lists Meine Feeds under this locale, the
    // name is now read from the file and not translated.
    const Outcome list = RunBinary(WithDataDir("list"));
    EXPECT_EQ(list.Out, "My Feeds\n");
}

TEST_F(CliTest, ResaveThatCannotWriteFailsAndSaysWhy) {
    // A directory where the file should be: no one, not even root, can rename a file over it.
    std::filesystem::create_directory(data_.File("Kestrova.config"));
    // The directory is not empty, and its file is read back at the end to show the failed save
    // left its contents alone.
    WriteTextFile(data_.File("Kestrova.config/keep"), "x");
    const Outcome outcome = RunBinary(WithDataDir("resave"));
    EXPECT_EQ(outcome.Exit, kExitFailure);
    EXPECT_EQ(outcome.Out, "");
    // The message holds "cannot write" followed by the full path of the configuration.
    EXPECT_NE(outcome.Err.find("cannot write " + data_.File("Kestrova.config")), std::string::npos)
        << outcome.Err;
    // Only the directory remains: no temporary file is left beside it after the failed save.
    EXPECT_EQ(DirectoryEntries(data_.Path()), std::vector<std::string>{"Kestrova.config"});
    EXPECT_EQ(ReadTextFile(data_.File("Kestrova.config/keep")), "x");
}

TEST_F(CliTest, DataDirectoryFromTheCommandLineOrTheEnvironment) {
    TempDir fromEnvironment;
    WriteTextFile(fromEnvironment.File("Kestrova.config"),
                  "<Kestrova><GroupList><Group1><Name>From environment</Name></Group1>"
                  "</GroupList></Kestrova>");
    WriteTextFile(data_.File("Kestrova.config"),
                  "<Kestrova><GroupList><Group1><Name>From command line</Name></Group1>"
                  "</GroupList></Kestrova>");
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        std::optional<std::string> Environment;
        std::string Expected;
    } cases[] = {
        {"KESTROVA_DATA_DIR alone", {"list"}, fromEnvironment.Path(), "From environment\n"},
        {"--data-dir beats KESTROVA_DATA_DIR",
         {"--data-dir", data_.Path(), "list"},
         fromEnvironment.Path(),
         "From command line\n"},
        {"--data-dir=DIR form",
         {"--data-dir=" + data_.Path(), "list"},
         std::nullopt,
         "From command line\n"},
        {"--data-dir after the command",
         {"list", "--data-dir", data_.Path()},
         std::nullopt,
         "From command line\n"},
    };
    // Each case sets KESTROVA_DATA_DIR for its own iteration. The two directories hold different
    // group names, so the printed name shows which one was used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EnvVar variable("KESTROVA_DATA_DIR", c.Environment);
        const Outcome outcome = RunBinary(c.Arguments);
        EXPECT_EQ(outcome.Exit, kExitOk);
        EXPECT_EQ(outcome.Out, c.Expected);
        EXPECT_EQ(outcome.Err, "");
    }
}

TEST_F(CliTest, MissingDataDirectoryIsCreated) {
    // Three levels below an existing directory: all of them are created, and the default group is
    // listed.
    const std::string missing = data_.File("a/b/c");
    const Outcome outcome = RunBinary({"--data-dir", missing, "list"});
    EXPECT_EQ(outcome.Exit, kExitOk);
    EXPECT_EQ(outcome.Out, "My Feeds\n");
    EXPECT_TRUE(std::filesystem::is_directory(missing));
}

TEST_F(CliTest, RunningInstanceStopsEveryCommandWithExitCode3) {
    WriteTextFile(data_.File("Kestrova.config"), kListConfig);
    // This process holds the lock, standing in for a running instance of the program.
    SingleInstanceLock running;
    ASSERT_EQ(running.TryAcquire(data_.File("Kestrova.lock")),
              SingleInstanceLock::Result::Acquired);

    // Also where the environment has no runtime directory (cron, su, ssh): the lock is the
    // data directory's own.
    for (const std::optional<std::string>& runtime :
         std::vector<std::optional<std::string>>{runtime_.Path(), std::nullopt}) {
        EnvVar variable("XDG_RUNTIME_DIR", runtime);
        for (const char* command : {"list", "settings", "resave"}) {
            SCOPED_TRACE(command);
            const std::vector<std::string> arguments = WithDataDir(command);
            // Each command is checked both as a child and in this process. The in-process run is
            // refused too, although this very process holds the lock.
            for (const Outcome& outcome : {RunBinary(arguments), RunInProcess(arguments)}) {
                EXPECT_EQ(outcome.Exit, kExitAlreadyRunning);
                EXPECT_EQ(outcome.Out, "");
                EXPECT_NE(outcome.Err.find("already running"), std::string::npos) << outcome.Err;
            }
        }
    }
    // Checked before the other directory is made below: none of the refused commands, resave
    // included, changed the configuration or left a file behind.
    EXPECT_EQ(ReadTextFile(data_.File("Kestrova.config")), kListConfig);
    EXPECT_EQ(DirectoryEntries(data_.Path()), std::vector<std::string>{"Kestrova.config"});

    // Another data directory is not in use.
    const std::string other = data_.File("other");
    // other lies inside the locked directory but is a data directory of its own with its own lock
    // file, so resave there succeeds.
    EXPECT_EQ(RunBinary({"--data-dir", other, "resave"}).Exit, kExitOk);

    // Once the running instance is gone, the same command works.
    running.Release();
    const Outcome outcome = RunBinary(WithDataDir("list"));
    EXPECT_EQ(outcome.Exit, kExitOk);
    EXPECT_EQ(outcome.Out, kListOutput);
}

TEST_F(CliTest, CliDoesNotKeepTheLockAfterItEnds) {
    ASSERT_EQ(RunBinary(WithDataDir("list")).Exit, kExitOk);
    SingleInstanceLock lock;
    // If the child's lock outlived it, this acquire from the test process would not succeed.
    EXPECT_EQ(lock.TryAcquire(data_.File("Kestrova.lock")), SingleInstanceLock::Result::Acquired);
}

TEST_F(CliTest, BadCommandLinesExitWithUsage) {
    // Cases: no arguments, an unknown or wrongly cased command, two commands, a stray word,
    // --data-dir with no value or an empty one in either form, no command after the directory, and
    // an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"LIST"},
        {"list", "settings"},
        {"list", "extra"},
        {"--data-dir"},
        {"list", "--data-dir"},
        {"--data-dir", data_.Path()},
        {"--data-dir", "", "list"},
        {"--data-dir=", "list"},
        {"--verbose", "list"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        std::string line;
        for (const std::string& argument : arguments) {
            line += " " + argument;
        }
        SCOPED_TRACE("kestrova-cli" + line);
        // Both paths must reject in the same way: usage text on standard error and nothing on
        // standard output.
        for (const Outcome& outcome : {RunBinary(arguments), RunInProcess(arguments)}) {
            EXPECT_EQ(outcome.Exit, kExitUsage);
            EXPECT_EQ(outcome.Out, "");
            EXPECT_NE(outcome.Err.find("usage: kestrova-cli"), std::string::npos) << outcome.Err;
        }
    }
    // A bad command line never starts: nothing is written or locked.
    EXPECT_TRUE(DirectoryEntries(data_.Path()).empty());
    // The runtime directory stays empty as well, so a rejected command line takes no lock there
    // either.
    EXPECT_TRUE(DirectoryEntries(runtime_.Path()).empty());
}

TEST_F(CliTest, HelpPrintsUsageOnStandardOutput) {
    // --help and -h succeed and print to standard output, unlike the usage printed for a bad
    // command line.
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const Outcome outcome = RunBinary({option});
        EXPECT_EQ(outcome.Exit, kExitOk);
        EXPECT_TRUE(outcome.Out.starts_with("usage: kestrova-cli")) << outcome.Out;
        for (const char* command : {"list", "settings", "resave"}) {
            EXPECT_NE(outcome.Out.find(command), std::string::npos) << command;
        }
        EXPECT_EQ(outcome.Err, "");
    }
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST_F(CliTest, CtrlCDuringAStalledUpdateEndsAtOnceAndFreesTheLock) {
    test::HttpTestServer server;
    server.ServeNothing("/stall.xml");
    server.Serve("/quick.xml", 200, "<rss version='2.0'><channel/></rss>");
    WriteTextFile(data_.File("Kestrova.config"),
                  "<Kestrova><GroupList><Group1><Name>News</Name><Expanded>true</Expanded>"
                  "<FeedList Link=\"" +
                      server.Url("/stall.xml") +
                      "\" Desc=\"Stall\" LastCheck=\"\" Unread=\"0\" ID=\"7\"/>"
                      "<FeedList Link=\"" +
                      server.Url("/quick.xml") +
                      "\" Desc=\"Quick\" LastCheck=\"\" Unread=\"0\" ID=\"8\"/>"
                      "</Group1></GroupList></Kestrova>");
    TempDir capture;
    const pid_t child =
        StartBinary(WithDataDir("update"), capture.File("stdout"), capture.File("stderr"));
    ASSERT_GT(child, 0);
    // Polls every 5 ms for up to 10 seconds until the child has asked for the stalled feed, so
    // SIGINT arrives while that request hangs rather than before the update starts.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.RequestCount("/stall.xml") == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Exactly one request, so the signal is sent while that single request is pending.
    ASSERT_EQ(server.RequestCount("/stall.xml"), 1);

    const auto start = std::chrono::steady_clock::now();
    ::kill(child, SIGINT);
    EXPECT_EQ(WaitForExit(child), kExitInterrupted);
    // Under one second from signal to exit: the pending request is abandoned, not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(ReadTextFile(capture.File("stdout")), "");  // no summary
    // The stalled feed's article file is named from its group and description. An interrupted
    // update leaves no such file.
    EXPECT_FALSE(std::filesystem::exists(data_.File("NewsStall.config")));
    // A new instance starts at once.
    EXPECT_EQ(RunBinary(WithDataDir("list")).Exit, kExitOk);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// The files in `directory` named `name` + ".damaged-" and a time.
std::vector<std::string> KeptAside(const std::string& directory, const std::string& name) {
    // rfind at position 0 is a starts-with test. Each result is the directory string followed by
    // the entry name, ready for ReadTextFile and for matching the path in messages.
    std::vector<std::string> kept;
    for (const std::string& entry : DirectoryEntries(directory)) {
        if (entry.rfind(name + ".damaged-", 0) == 0) {
            kept.push_back(directory + entry);
        }
    }
    return kept;
}

std::string ConfigFeed(const std::string& link, const std::string& desc, int id) {
    // link and desc go in unescaped, which is how the damaged-configuration case gets a bare
    // ampersand into the file. LastCheck is empty and Unread is 0.
    return "<FeedList Link=\"" + link + "\" Desc=\"" + desc +
           "\" LastCheck=\"\" Unread=\"0\" ID=\"" + std::to_string(id) + "\"/>";
}

TEST_F(CliTest, ADamagedConfigurationIsKeptAsideReportedAndNeverWrittenOver) {
    const std::string news = "<Group1><Name>News</Name><Expanded>true</Expanded>" +
                             ConfigFeed("http://a.example/", "A", 1) +
                             ConfigFeed("http://b.example/", "B", 2) + "</Group1>";
    const struct {
        const char* Name;
        std::string Content;
        std::string Listed;
    } cases[] = {
        {"a bare ampersand",
         "<Kestrova><GroupList>" + news + "<Group2><Name>Tech</Name>" +
             ConfigFeed("http://c.example/", "Tom & Jerry", 3) +
             ConfigFeed("http://d.example/", "D", 4) + "</Group2></GroupList></Kestrova>",
         "News\n  A\t0\t1\thttp://a.example/\n  B\t0\t2\thttp://b.example/\n"
         "Tech\n  D\t0\t4\thttp://d.example/\n"},
        {"cut off", "<Kestrova><GroupList>" + news + "<Group2><Name>Tech</Name><FeedList Li",
         "News\n  A\t0\t1\thttp://a.example/\n  B\t0\t2\thttp://b.example/\nTech\n"},
    };
    // In the ampersand case feed C is lost but D, after it in the same group, is kept. In the
    // cut-off case group Tech survives with no feeds. Either way list prints what was read, yet
    // exits with kExitFailure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir data;
        WriteTextFile(data.File("Kestrova.config"), c.Content);
        const Outcome list = RunBinary({"--data-dir", data.Path(), "list"});
        EXPECT_EQ(list.Exit, kExitFailure);
        EXPECT_EQ(list.Out, c.Listed);
        // Exactly one copy named Kestrova.config.damaged- plus a time, holding the damaged bytes
        // unchanged.
        const std::vector<std::string> kept = KeptAside(data.Path(), "Kestrova.config");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadTextFile(kept[0]), c.Content);
        EXPECT_NE(list.Err.find(data.File("Kestrova.config") + " could not be read whole"),
                  std::string::npos)
            << list.Err;
        EXPECT_NE(list.Err.find("kept as " + kept[0]), std::string::npos) << list.Err;

        // What was read whole is what the next commands find and write; the original stays.
        const Outcome resave = RunBinary({"--data-dir", data.Path(), "resave"});
        EXPECT_EQ(resave.Exit, kExitOk) << resave.Err;
        const Outcome again = RunBinary({"--data-dir", data.Path(), "list"});
        EXPECT_EQ(again.Exit, kExitOk);
        EXPECT_EQ(again.Out, c.Listed);
        EXPECT_EQ(again.Err, "");
        EXPECT_EQ(ReadTextFile(kept[0]), c.Content);
    }
}

// The tab-separated fields of one line of output.
std::vector<std::string> Fields(const std::string& line) {
    // getline with a tab delimiter yields each field. An empty field between two tabs is kept, but
    // an empty field after a trailing tab is not.
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) {
        fields.push_back(field);
    }
    return fields;
}

std::string StoredArticle(int number, bool readed) {
    const std::string n = std::to_string(number);
    // Article 10's title gets an unescaped ampersand, the one flaw that damages the store. Readed
    // follows the flag the caller passes.
    return "<FeedList Autor=\"\" Title=\"Old " + n + (number == 10 ? " & broken" : "") +
           "\" Date=\"2026-01-01 10:00\" Description=\"d" + n + "\" Link=\"http://old/" + n +
           "\" Image=\"\" Readed=\"" + (readed ? "true" : "false") +
           "\" Active=\"true\" PullTime=\"2026-01-02 03:04\"/>";
}

TEST_F(CliTest, UpdateOfADamagedArticleStoreKeepsTheArticlesReadWholeWithTheirReadMarks) {
    test::HttpTestServer server;
    std::string items;
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        items += "<item><title>New " + n + "</title><link>http://new/" + n +
                 "</link><description>n" + n + "</description></item>";
    }
    server.Serve("/feed.xml", 200,
                 "<rss version='2.0'><channel><title>F</title>" + items + "</channel></rss>");
    WriteTextFile(data_.File("Kestrova.config"),
                  "<Kestrova><GroupList><Group1><Name>News</Name><Expanded>true</Expanded>" +
                      ConfigFeed(server.Url("/feed.xml"), "Feed", 7) +
                      "</Group1></GroupList></Kestrova>");
    std::string store = "<Kestrova>";
    // Thirty stored articles with the even numbers read. Only Old 10 cannot be read whole.
    for (int i = 1; i <= 30; ++i) {
        store += StoredArticle(i, i % 2 == 0);
    }
    store += "</Kestrova>";
    WriteTextFile(data_.File("NewsFeed.config"), store);

    const Outcome update = RunBinary(WithDataDir("update"));
    // The update still merges and saves the new items, as the listing below shows, but exits with
    // kExitFailure because the article store was damaged when loaded.
    EXPECT_EQ(update.Exit, kExitFailure);
    EXPECT_NE(update.Err.find(data_.File("NewsFeed.config") + " could not be read whole"),
              std::string::npos)
        << update.Err;
    const std::vector<std::string> kept = KeptAside(data_.Path(), "NewsFeed.config");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadTextFile(kept[0]), store);

    const Outcome listed = RunBinary({"--data-dir", data_.Path(), "articles", "0", "0"});
    EXPECT_EQ(listed.Exit, kExitOk) << listed.Err;
    std::vector<std::string> lines;
    std::istringstream stream(listed.Out);
    for (std::string line; std::getline(stream, line);) {
        const std::vector<std::string> fields = Fields(line);
        // Every article line has nine fields: 0 is the title, 6 the read mark, 7 is true on every
        // row here, and 8 is the star mark used by the star test.
        ASSERT_EQ(fields.size(), 9u) << line;
        lines.push_back(fields[0] + " " + fields[6] + "\t" + fields[7]);
    }
    // The new articles come first, unread. The 29 old ones follow in stored order with their read
    // marks, and Old 10 is gone.
    std::vector<std::string> expected = {"New 1 false\ttrue", "New 2 false\ttrue",
                                         "New 3 false\ttrue"};
    for (int i = 1; i <= 30; ++i) {
        if (i != 10) {
            expected.push_back("Old " + std::to_string(i) + (i % 2 == 0 ? " true" : " false") +
                               "\ttrue");
        }
    }
    EXPECT_EQ(lines, expected);
}

TEST_F(CliTest, AFailedSaveOfAnArticleFileFailsTheUpdate) {
    test::HttpTestServer server;
    server.Serve("/feed.xml", 200,
                 "<rss version='2.0'><channel><title>F</title><item><title>New</title>"
                 "<link>http://new/</link></item></channel></rss>");
    WriteTextFile(data_.File("Kestrova.config"),
                  "<Kestrova><GroupList><Group1><Name>News</Name><Expanded>true</Expanded>" +
                      ConfigFeed(server.Url("/feed.xml"), "Feed", 7) +
                      "</Group1></GroupList></Kestrova>");
    // A directory where the file should be: not even root can rename a file over it.
    std::filesystem::create_directory(data_.File("NewsFeed.config"));
    const Outcome update = RunBinary(WithDataDir("update"));
    // Any failing exit code passes here, but the message must name the article file that could not
    // be saved.
    EXPECT_NE(update.Exit, kExitOk);
    EXPECT_NE(update.Err.find(data_.File("NewsFeed.config")), std::string::npos) << update.Err;
}

TEST_F(CliTest, StarAndUnstarMarkAnArticleAsArticlesNumbersThem) {
    WriteTextFile(data_.File("Kestrova.config"),
                  "<Kestrova><GroupList><Group1><Name>News</Name><Expanded>true</Expanded>" +
                      ConfigFeed("http://127.0.0.1:9/feed.xml", "Feed", 7) +
                      "</Group1></GroupList></Kestrova>");
    // The stored article file comes from the test data. articles numbers its three entries 0 to 2,
    // and the refused cases below treat number 1 as deleted.
    const std::string before = ReadTextFile(test::DataFile("store/written_before_stars.config"));
    WriteTextFile(data_.File("NewsFeed.config"), before);
    // Takes field 8 of each listed line. A line without nine fields gives "?", so the comparison
    // fails instead of reading past the end.
    const auto starredColumn = [this] {
        const Outcome listed = RunBinary({"--data-dir", data_.Path(), "articles", "0", "0"});
        EXPECT_EQ(listed.Exit, kExitOk) << listed.Err;
        std::vector<std::string> marks;
        std::istringstream stream(listed.Out);
        for (std::string line; std::getline(stream, line);) {
            const std::vector<std::string> fields = Fields(line);
            marks.push_back(fields.size() == 9 ? fields[8] : "?");
        }
        return marks;
    };
    EXPECT_EQ(starredColumn(), (std::vector<std::string>{"false", "false", "false"}));

    // The arguments are group index, feed index and article number, in the order articles lists
    // them.
    const Outcome starred = RunBinary({"--data-dir", data_.Path(), "star", "0", "0", "2"});
    EXPECT_EQ(starred.Exit, kExitOk) << starred.Err;
    EXPECT_EQ(starredColumn(), (std::vector<std::string>{"false", "false", "true"}));
    EXPECT_NE(ReadTextFile(data_.File("NewsFeed.config")).find("Starred=\"true\""),
              std::string::npos);

    // A deleted article, a number past the end and a feed that is not there are refused.
    for (const std::vector<std::string>& refused : {std::vector<std::string>{"star", "0", "0", "1"},
                                                    {"star", "0", "0", "3"},
                                                    {"star", "0", "1", "0"},
                                                    {"unstar", "0", "0", "x"}}) {
        std::vector<std::string> line = {"--data-dir", data_.Path()};
        line.insert(line.end(), refused.begin(), refused.end());
        // Refused in turn: deleted article 1, article 3 past the end, feed 1 in a group that has
        // only feed 0, and the non-numeric x.
        EXPECT_EQ(RunBinary(line).Exit, kExitFailure) << refused[3];
    }

    const Outcome unstarred = RunBinary({"--data-dir", data_.Path(), "unstar", "0", "0", "2"});
    EXPECT_EQ(unstarred.Exit, kExitOk) << unstarred.Err;
    EXPECT_EQ(starredColumn(), (std::vector<std::string>{"false", "false", "false"}));
    // Unstar restores the file byte for byte, so a star followed by an unstar leaves no trace.
    EXPECT_EQ(ReadTextFile(data_.File("NewsFeed.config")), before);
}

TEST_F(CliTest, ADiscoveredTitleIsCleanedOnceAndNamesTheFeedEverywhere) {
    test::HttpTestServer server;
    // The page names its feed with a control character, a C1 control and a title far
    // beyond any name; the feed itself has no title to offer.
    server.Serve("/page", 200,
                 "<html><head><link rel=\"alternate\" type=\"application/rss+xml\" "
                 "href=\"/rss\" title=\"Tech\x01\xC2\x85News " +
                     std::string(300000, 'x') + "\"></head></html>",
                 "text/html");
    server.Serve("/rss", 200,
                 "<rss version='2.0'><channel><title></title><item><title>First</title>"
                 "<link>http://new/1</link></item></channel></rss>");
    // "TechNews " is 9 bytes, so name is exactly kMaxNameBytes long. Both control characters are
    // dropped and the 300000 x's are cut at the limit.
    const std::string name = "TechNews " + std::string(kMaxNameBytes - 9, 'x');
    const Outcome added = RunBinary({"--data-dir", data_.Path(), "add", server.Url("/page")});
    ASSERT_EQ(added.Exit, kExitOk) << added.Err;
    // add prints the cleaned name first, followed by a tab.
    EXPECT_EQ(added.Out.rfind(name + "\t", 0), 0u) << added.Out.substr(0, 100);

    const Outcome update = RunBinary(WithDataDir("update"));
    EXPECT_EQ(update.Exit, kExitOk) << update.Err;
    // add put the feed into the default group, so the article file name is built from My Feeds and
    // the cleaned name.
    EXPECT_TRUE(std::filesystem::exists(data_.File(ArticleStoreFileName("My Feeds", name))));
    // A new process finds the same name and so the same file.
    const Outcome list = RunBinary(WithDataDir("list"));
    // Unread count 1 after the feed's one item was fetched.
    EXPECT_EQ(list.Out.rfind("My Feeds\n  " + name + "\t1\t", 0), 0u) << list.Out.substr(0, 100);
    const Outcome articles = RunBinary({"--data-dir", data_.Path(), "articles", "0", "0"});
    EXPECT_EQ(articles.Out.rfind("First\t", 0), 0u) << articles.Out;
}

TEST_F(CliTest, WithoutALockFileWritingCommandsAreRefused) {
    WriteTextFile(data_.File("Kestrova.config"), kListConfig);
    WriteTextFile(data_.File("import.opml"),
                  "<opml><head><title>Imported</title></head><body>"
                  "<outline text=\"X\" xmlUrl=\"http://x.example/\"/></body></opml>");
    // A directory stands where the lock file belongs: no one can lock it, not even root.
    std::filesystem::create_directory(data_.File("Kestrova.lock"));
    const std::vector<std::vector<std::string>> writing = {
        {"resave"},
        {"add", "--name", "N", "http://n.example/feed"},
        {"import-opml", data_.File("import.opml")},
        {"update"},
    };
    for (const std::vector<std::string>& command : writing) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> arguments = {"--data-dir", data_.Path()};
        arguments.insert(arguments.end(), command.begin(), command.end());
        const Outcome outcome = RunBinary(arguments);
        // A lock that cannot be created stops every writing command as if an instance were
        // running, and the message mentions the lock.
        EXPECT_EQ(outcome.Exit, kExitAlreadyRunning);
        EXPECT_EQ(outcome.Out, "");
        EXPECT_NE(outcome.Err.find("lock"), std::string::npos) << outcome.Err;
    }
    EXPECT_EQ(ReadTextFile(data_.File("Kestrova.config")), kListConfig);
    // Reading goes on.
    const Outcome list = RunBinary(WithDataDir("list"));
    // Unlike a lock held by another instance, which stops list too, a lock that cannot be created
    // still lets list read.
    EXPECT_EQ(list.Exit, kExitOk);
    EXPECT_EQ(list.Out, kListOutput);
}

TEST_F(CliTest, SearchFindsWhatAnUpdateMergedInEveryFeed) {
    // A title made partly of multibyte UTF-8 letters, to check that search output carries such
    // text through unchanged.
    const std::string tram =
        "Stra\xC3\x9F"
        "enbahn f\xC3\xA4"
        "hrt";
    test::HttpTestServer server;
    const auto rss = [](const std::string& items) {
        return "<rss version='2.0'><channel><title>F</title>" + items + "</channel></rss>";
    };
    server.Serve("/a.xml", 200,
                 rss("<item><title>" + tram +
                     "</title><link>http://a/1</link>"
                     "<description>&lt;b&gt;Neue&lt;/b&gt; Linie</description></item>"));
    server.Serve("/b.xml", 200, rss(""));
    WriteTextFile(data_.File("Kestrova.config"),
                  "<Kestrova><GroupList><Group1><Name>News</Name><Expanded>true</Expanded>" +
                      ConfigFeed(server.Url("/a.xml"), "Stadt", 7) +
                      "</Group1><Group2><Name>Tech</Name><Expanded>true</Expanded>" +
                      ConfigFeed(server.Url("/b.xml"), "Blog", 8) +
                      "</Group2></GroupList></Kestrova>");
    ASSERT_EQ(RunBinary(WithDataDir("update")).Exit, kExitOk);
    // LINIE finds "Linie" in a description that arrives as escaped HTML, so matching ignores case.
    // Blog has no items yet.
    const Outcome first = RunBinary({"--data-dir", data_.Path(), "search", "LINIE"});
    EXPECT_EQ(first.Exit, kExitOk) << first.Err;
    // Each hit is printed as group name, feed name and article title, separated by tabs.
    EXPECT_EQ(first.Out, "News\tStadt\t" + tram + "\n");

    // The index exists now: the next update keeps it current.
    server.Serve("/b.xml", 200,
                 rss("<item><title>Neue Linie im Netz</title><link>http://b/1</link></item>"));
    ASSERT_EQ(RunBinary(WithDataDir("update")).Exit, kExitOk);
    // Every term must match the same article. Blog's new title contains Neue but nothing matching
    // faHRT, so only the Stadt article is found.
    const Outcome second = RunBinary({"--data-dir", data_.Path(), "search", "neue", "faHRT"});
    EXPECT_EQ(second.Out, "News\tStadt\t" + tram + "\n");
    const Outcome both = RunBinary({"--data-dir", data_.Path(), "search", "linie"});
    // Both feeds now match linie, and the Tech article is printed first.
    EXPECT_EQ(both.Out, "Tech\tBlog\tNeue Linie im Netz\nNews\tStadt\t" + tram + "\n");
    // A query made only of a quote and an asterisk is not an error; it simply finds nothing.
    const Outcome none = RunBinary({"--data-dir", data_.Path(), "search", "\"*"});
    EXPECT_EQ(none.Exit, kExitOk) << none.Err;
    EXPECT_EQ(none.Out, "");
}

}  // namespace
}  // namespace kestrova
