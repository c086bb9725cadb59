// The real kestrova-cli killed at random moments of its saves and updates: every file must
// still read, no subscription and no stored article may be lost, and the next start must leave
// no temporary file behind. KESTROVA_KILL_ROUNDS and KESTROVA_KILL_GROUPS make the run longer
// and the data directory larger (make kill-test); KESTROVA_KILL_SEED repeats a run.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/fetch/feed_downloader.h"
#include "core/model/article_store.h"
#include "core/model/config_file.h"
#include "core/model/file_utils.h"
#include "core/model/xml_document.h"
#include "support/child_process.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

#ifndef KESTROVA_CLI_PATH
#error "KESTROVA_CLI_PATH must name the built kestrova-cli"
#endif

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;
using test::EnvVar;
using test::TempDir;

constexpr int kFeedsPerGroup = 10;
constexpr int kStoredArticles = 120;
constexpr int kItemsPerFeedDocument = 20;

// Returns the variable's value only when it parses to a positive integer; unset, "0", negative or
// non-numeric text all give the fallback, since std::atoi yields 0 for text it cannot read.
int EnvironmentNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// Repeats the sentence until the text is at least `length` long, then cuts it to exactly `length`
// characters, so the size is fixed whatever the seed; a length of 0 gives an empty string.
std::string Filler(std::size_t length, int seed) {
    std::string text;
    while (text.size() < length) {
        text += "Words of article " + std::to_string(seed) + " to give the files some weight. ";
    }
    text.resize(length);
    return text;
}

// A feed whose every download brings two articles it never had before, so that each update
// rewrites every article file.
std::string FeedDocument(const std::string& name, int request) {
    std::string document =
        "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + name + "</title>";
    for (int i = 0; i < kItemsPerFeedDocument; ++i) {
        // Items are numbered downward from 2 * request + 20: request 0 gives 20 down to 1, request
        // 1 gives 22 down to 3, so each further request brings exactly the two numbers above the
        // last download's highest.
        const int number = 2 * request + kItemsPerFeedDocument - i;
        document += "<item><title>" + name + " item " + std::to_string(number) +
                    "</title><link>http://example.org/" + name + "/" + std::to_string(number) +
                    "</link><description>" + Filler(400, number) + "</description></item>";
    }
    return document + "</channel></rss>";
}

// What must survive every kill: the subscriptions, exactly.
using SubscriptionKey = std::tuple<std::string, std::string, std::string, std::uint32_t>;

// Flattens the configuration into (group name, description, link, ID) keys; as a set, the
// comparison ignores the order of groups and feeds.
std::set<SubscriptionKey> Subscriptions(const CConfig& config) {
    std::set<SubscriptionKey> keys;
    for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
        for (const Subscription& feed : config.Group(g).Feeds()) {
            keys.emplace(config.Group(g).Name, feed.Desc, feed.Link, feed.ID);
        }
    }
    return keys;
}

// Temporary files of saves and downloads.
std::vector<std::string> DebrisIn(const std::string& directory) {
    std::vector<std::string> debris;
    // Looks only at the directory's top level, not inside subdirectories.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (IsSaveTemporaryName(name) || name == kDownloadFileName) {
            debris.push_back(name);
        }
    }
    return debris;
}

class KillTest : public ::testing::Test {
  protected:
    // The seed comes from KESTROVA_KILL_SEED when set, or from std::random_device shifted right by
    // one so it fits a non-negative int; it is printed so a failing run can be repeated.
    void SetUp() override {
        seed_ = static_cast<unsigned>(
            EnvironmentNumber("KESTROVA_KILL_SEED", static_cast<int>(std::random_device()() >> 1)));
        random_.seed(seed_);
        std::cout << "seed " << seed_ << " (KESTROVA_KILL_SEED repeats it)\n";
    }

    // groups × kFeedsPerGroup feeds on the test server, each with a stored history.
    void MakeDataDirectory(int groups) {
        CConfig config;
        for (int g = 0; g < groups; ++g) {
            const std::int32_t group = config.AddGroup("Group " + std::to_string(g));
            for (int f = 0; f < kFeedsPerGroup; ++f) {
                const std::string name = "feed" + std::to_string(g) + "_" + std::to_string(f);
                const std::string path = "/" + name + ".xml";
                // The handler asks the server for this path's request count, so the served
                // document changes from one download to the next; name and path are captured by
                // value because the handler outlives the loop.
                server_.Handle(
                    path, [this, name, path](const httplib::Request&, httplib::Response& response) {
                        response.set_content(FeedDocument(name, server_.RequestCount(path)),
                                             "application/rss+xml");
                    });
                ASSERT_TRUE(config.AddFeed(group, server_.Url(path), name));
                ArticleList stored;
                // Each feed starts with 120 articles with distinct titles; these titles are what
                // CheckFilesHold later insists are never lost.
                for (int a = 0; a < kStoredArticles; ++a) {
                    CRSSFeed& article = stored.emplace_back();
                    article.Title = name + " stored " + std::to_string(a);
                    article.Description = Filler(500, a);
                    article.Link = "http://example.org/stored/" + std::to_string(a);
                    article.PullTime = "2024-01-01 10:00";
                }
                ASSERT_TRUE(
                    SaveArticles(ArticleStorePath(data_.Path(), config.Group(group).Name, name),
                                 ArticleFileMode::Update, stored));
            }
        }
        config.TimeOut = 10;
        ASSERT_TRUE(SaveConfig(config, data_.File(kConfigFileName)));
        // The reference set every later check compares against; it is taken from the in-memory
        // configuration that was just saved.
        subscriptions_ = Subscriptions(config);
        // An ASSERT inside this void helper only returns from the helper, so the failure is
        // checked here before recording articles, and callers check it again.
        ASSERT_FALSE(HasFatalFailure());
        // Records the baseline titles of every article file just written.
        RecordArticles();
    }

    pid_t Start(const std::vector<std::string>& command) {
        // Every run gets the test's own data directory explicitly; output always goes to the same
        // stdout and stderr files, which listedCounts reads back after a `list`.
        std::vector<std::string> argv = {KESTROVA_CLI_PATH, "--data-dir", data_.Path()};
        argv.insert(argv.end(), command.begin(), command.end());
        return test::StartProgram(argv, output_.File("stdout"), output_.File("stderr"));
    }

    // Runs a command to its end; its run time.
    Clock::duration RunToEnd(const std::vector<std::string>& command) {
        // Wall time from start to reaped exit; callers use it as the upper bound for how long to
        // wait before a kill. A non-zero exit reports the child's stderr.
        const Clock::time_point start = Clock::now();
        const test::ProgramEnd end = test::WaitForProgram(Start(command));
        EXPECT_EQ(end.ExitCode, std::optional<int>(0))
            << test::ReadTextFile(output_.File("stderr"));
        return Clock::now() - start;
    }

    // Every file reads, every subscription is there, every stored article is still stored.
    void CheckFilesHold() {
        XmlDocument document;
        // A plain XML parse of the configuration, because the LoadConfig call below has its result
        // ignored and cannot itself show the file was readable.
        ASSERT_TRUE(document.LoadFile(data_.File(kConfigFileName))) << "configuration unreadable";
        CConfig config;
        LoadConfig(config, data_.File(kConfigFileName));
        ASSERT_EQ(Subscriptions(config), subscriptions_) << "subscriptions changed";
        // Each file recorded last time must still parse and must hold every title it held then;
        // new titles are allowed, so files may only grow.
        for (const auto& [path, titles] : articles_) {
            std::set<std::string> now;
            ASSERT_TRUE(ReadChildElements(path, "Kestrova", "FeedList",
                                          [&](std::vector<XmlAttribute>& attributes) {
                                              for (const XmlAttribute& a : attributes) {
                                                  if (a.Name == "Title") {
                                                      now.insert(a.Value);
                                                  }
                                              }
                                          }))
                << path << " unreadable";
            for (const std::string& title : titles) {
                ASSERT_TRUE(now.count(title)) << path << " lost " << title;
            }
        }
        // The current titles become the baseline, so articles added by an update that completed
        // before the kill must also survive later rounds.
        RecordArticles();
    }

    void RecordArticles() {
        articles_.clear();
        for (const auto& [group, desc, link, id] : subscriptions_) {
            const std::string path = ArticleStorePath(data_.Path(), group, desc);
            ArticleList stored;
            // The load result is ignored; a path that yields no articles gets no entry in
            // articles_ and so is not checked next time.
            LoadArticles(path, ArticleFileMode::Update, stored);
            for (const CRSSFeed& article : stored) {
                articles_[path].insert(article.Title);
            }
        }
    }

    unsigned seed_ = 0;
    std::mt19937 random_;
    // The four temporary directories are declared before the EnvVar members that use their paths;
    // members initialise in declaration order, so moving them below would read paths of
    // unconstructed directories.
    TempDir data_;
    TempDir output_;
    TempDir runtime_;
    TempDir sandbox_;
    EnvVar runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Path()};
    EnvVar dataVariable_{"KESTROVA_DATA_DIR", std::nullopt};
    // HOME and XDG_DATA_HOME point inside sandbox_ for the lifetime of the fixture.
    EnvVar home_{"HOME", sandbox_.File("home")};
    EnvVar xdgData_{"XDG_DATA_HOME", sandbox_.File("xdg")};
    EnvVar lang_{"LANG", "C"};
    test::HttpTestServer server_;
    // The subscriptions written by MakeDataDirectory, which every check requires exactly.
    std::set<SubscriptionKey> subscriptions_;
    // Article file path to the set of titles it held at the last check.
    std::map<std::string, std::set<std::string>> articles_;
};

// A save killed between writing its temporary file and renaming it: the old file stays whole,
// and the next start removes what the save left.
TEST_F(KillTest, SaveKilledMidWriteLeavesOnlyTheRealFilesAfterTheNextStart) {
    // A configuration large enough that its save takes a while.
    CConfig config;
    // 40 groups of 100 feeds, each link carrying 1000 filler characters, make the configuration
    // several megabytes, so a save runs long enough for the polling loop to see its temporary
    // file.
    for (int g = 0; g < 40; ++g) {
        const std::int32_t group = config.AddGroup("Group " + std::to_string(g));
        for (int f = 0; f < 100; ++f) {
            ASSERT_TRUE(config.AddFeed(group, "http://example.org/" + Filler(1000, f),
                                       "Feed " + std::to_string(f)));
        }
    }
    ASSERT_TRUE(SaveConfig(config, data_.File(kConfigFileName)));
    // The exact text before any killed save, to compare byte for byte afterwards.
    const std::string saved = test::ReadTextFile(data_.File(kConfigFileName));

    bool killedMidWrite = false;
    for (int attempt = 0; attempt < 20 && !killedMidWrite; ++attempt) {
        const pid_t child = Start({"resave"});
        ASSERT_GT(child, 0);
        // Busy polls the data directory; the first time any temporary file shows up, the child is
        // killed at once.
        for (;;) {
            const bool writing = !DebrisIn(data_.Path()).empty();
            if (writing) {
                ::kill(child, SIGKILL);
            }
            if (test::ProgramEnded(child) || writing) {
                test::WaitForProgram(child);
                // Counts as caught only if, after reaping, a temporary file is still present,
                // meaning the kill landed before the save's rename; a save that finished between
                // the check and the kill does not count.
                killedMidWrite = writing && FileExists(data_.File(kConfigFileName)) &&
                                 !DebrisIn(data_.Path()).empty();
                break;
            }
        }
    }
    ASSERT_TRUE(killedMidWrite) << "no save was caught in the middle";
    EXPECT_EQ(test::ReadTextFile(data_.File(kConfigFileName)), saved);

    // One ordinary start, which must exit with 0 and clear what the killed save left.
    ASSERT_EQ(test::WaitForProgram(Start({"list"})).ExitCode, std::optional<int>(0));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data_.Path())) {
        if (entry.path().filename() != "Kestrova.lock") {  // the lock every start takes
            names.push_back(entry.path().filename().string());
        }
    }
    // After that start only the configuration file remains; comparing a vector is order-sensitive,
    // but there is just one expected name.
    EXPECT_EQ(names, std::vector<std::string>{kConfigFileName});
    EXPECT_EQ(test::ReadTextFile(data_.File(kConfigFileName)), saved);
}

TEST_F(KillTest, FilesHoldThroughKillsAtRandomMoments) {
    // Defaults are 24 rounds over 3 groups, that is 30 feeds of 10 each.
    const int rounds = EnvironmentNumber("KESTROVA_KILL_ROUNDS", 24);
    const int groups = EnvironmentNumber("KESTROVA_KILL_GROUPS", 3);
    MakeDataDirectory(groups);
    ASSERT_FALSE(HasFatalFailure());

    // How long each command runs untouched: kills fall anywhere within that time.
    const std::vector<std::vector<std::string>> commands = {
        {"resave"}, {"update"}, {"update", "--group", std::to_string(groups - 1)}};
    std::vector<Clock::duration> durations;
    for (const auto& command : commands) {
        // Each command runs once unkilled, which both measures its duration and leaves the files
        // in a fully updated state before the first kill.
        durations.push_back(RunToEnd(command));
    }
    CheckFilesHold();
    ASSERT_FALSE(HasFatalFailure());

    int killed = 0;
    int debrisSeen = 0;
    int finishedFirst = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::size_t which = random_() % commands.size();
        const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(durations[which]);
        // Delay drawn from 0 to the command's measured run time inclusive: a 150000 µs update is
        // killed after 0 to 150000 µs, so some runs finish before the signal.
        const auto delay = std::chrono::microseconds(random_() % (limit.count() + 1));
        const pid_t child = Start(commands[which]);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        const test::ProgramEnd end = test::WaitForProgram(child);
        // A run that reports an exit code finished before the kill; one without is counted as
        // killed.
        end.ExitCode ? ++finishedFirst : ++killed;
        // Counted before the next start, which is expected to remove any such files.
        debrisSeen += DebrisIn(data_.Path()).empty() ? 0 : 1;

        SCOPED_TRACE("round " + std::to_string(round) + ": " + commands[which].front() +
                     " killed after " + std::to_string(delay.count()) + " us");
        CheckFilesHold();
        ASSERT_FALSE(HasFatalFailure());
        // The following start must succeed on whatever the kill left and must leave no temporary
        // file behind.
        ASSERT_EQ(test::WaitForProgram(Start({"list"})).ExitCode, std::optional<int>(0));
        ASSERT_EQ(DebrisIn(data_.Path()), std::vector<std::string>{}) << "debris after a start";
    }
    std::cout << rounds << " rounds on " << subscriptions_.size() << " feeds: " << killed
              << " killed, " << finishedFirst << " finished before the kill, " << debrisSeen
              << " left temporary files that the next start removed\n";
}

// The unread counts after an update killed part-way: the configuration on disk still has the
// counts of before, the merged files have more, and the next start shows the files' counts.
TEST_F(KillTest, AfterAKilledUpdateTheCountsShownAreThoseOfTheFiles) {
    // Two groups give 20 feeds, each keyed below by its description, which is distinct because it
    // contains the group index.
    MakeDataDirectory(2);
    ASSERT_FALSE(HasFatalFailure());
    // The stored histories are unread: the configuration starts with their true counts.
    {
        CConfig config;
        LoadConfig(config, data_.File(kConfigFileName));
        for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
            for (std::size_t f = 0; f < config.Group(g).FeedCount(); ++f) {
                // Every feed's configured unread count is set to 120, the size of its stored
                // history.
                config.SetUnread(g, f, kStoredArticles);
            }
        }
        ASSERT_TRUE(SaveConfig(config, data_.File(kConfigFileName)));
    }
    // One full update, measured for the kill delays; afterwards the configuration and the files
    // are expected to agree.
    const auto duration =
        std::chrono::duration_cast<std::chrono::microseconds>(RunToEnd({"update"}));

    // feed -> unread count, as the files have them and as `list` prints them.
    const auto fileCounts = [this] {
        std::map<std::string, std::uint32_t> counts;
        for (const auto& [group, desc, link, id] : subscriptions_) {
            // Counts as stored in each article file, keyed by description only.
            counts[desc] = CountUnreadArticles(ArticleStorePath(data_.Path(), group, desc));
        }
        return counts;
    };
    const auto configCounts = [this] {
        std::map<std::string, std::uint32_t> counts;
        CConfig config;
        LoadConfig(config, data_.File(kConfigFileName));
        for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
            for (const Subscription& feed : config.Group(g).Feeds()) {
                counts[feed.Desc] = feed.Unread;
            }
        }
        return counts;
    };
    const auto listedCounts = [this] {
        std::map<std::string, std::uint32_t> counts;
        EXPECT_EQ(test::WaitForProgram(Start({"list"})).ExitCode, std::optional<int>(0));
        std::istringstream lines(test::ReadTextFile(output_.File("stdout")));
        for (std::string line; std::getline(lines, line);) {
            // Only lines starting with two spaces are feed lines; the text after them is read as
            // description, a tab, then the unread count, and std::stoul throws if that count is
            // not a number.
            if (line.rfind("  ", 0) == 0) {
                std::istringstream fields(line.substr(2));
                std::string desc;
                std::string unread;
                std::getline(fields, desc, '\t');
                std::getline(fields, unread, '\t');
                counts[desc] = static_cast<std::uint32_t>(std::stoul(unread));
            }
        }
        return counts;
    };
    // After an uninterrupted update the configuration's counts match the files', so any later
    // difference comes from a kill.
    ASSERT_EQ(configCounts(), fileCounts());

    // Kills until some fall between merged files and the configuration's save.
    int stale = 0;
    // Stops early once two stale states have been seen, or after 30 rounds.
    for (int round = 0; round < 30 && stale < 2; ++round) {
        const pid_t child = Start({"update"});
        ASSERT_GT(child, 0);
        // The wait is a tenth of the update's run time plus a random part up to the whole run
        // time: for 200000 µs that is 20000 to 220000 µs, skipping the start-up and sometimes
        // letting the update finish.
        std::this_thread::sleep_for(duration / 10 +
                                    std::chrono::microseconds(random_() % (duration.count() + 1)));
        ::kill(child, SIGKILL);
        test::WaitForProgram(child);
        const std::map<std::string, std::uint32_t> files = fileCounts();
        // Stale means the files were merged but the configuration was not yet saved when the kill
        // landed.
        stale += configCounts() != files ? 1 : 0;
        SCOPED_TRACE("round " + std::to_string(round));
        // Whatever the configuration on disk says, `list` must show the counts the files hold.
        ASSERT_EQ(listedCounts(), files);
    }
    // Without a stale round the test never exercised the case it was written for.
    EXPECT_GT(stale, 0) << "no kill fell between the merges and the configuration's save";
}

}  // namespace
}  // namespace kestrova
