/*
 * Checks what happens when an article store or the configuration file on disk is damaged, and when
 * saves fail. A damaged file is copied aside byte for byte under a name with a ".damaged-" marker.
 * One FileProblem is queued for the user, and the complete entries are loaded and written back in
 * place, so the next load reports Whole. TakeFileProblems drains that queue: tests call it before
 * a step to start empty and afterwards to check what was noted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/model/article_store.h"
#include "core/model/config_file.h"
#include "core/model/file_problems.h"
#include "core/model/file_utils.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::ReadTextFile;
using test::TempDir;
using test::WriteTextFile;

// The files in `directory` whose names start with `name` + ".damaged-".
std::vector<std::string> KeptAside(const TempDir& directory, const std::string& name) {
    // rfind with position 0 matches only at the start, so this keeps entries whose file name
    // begins with the prefix.
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0) {
            kept.push_back(entry.path().string());
        }
    }
    return kept;
}

std::string StoreEntry(const std::string& title, bool readed) {
    // One article element in store format. Only the title and the Readed flag vary between
    // callers.
    return "<FeedList Autor=\"\" Title=\"" + title + "\" Date=\"\" Description=\"d\" Link=\"\" " +
           "Image=\"\" Readed=\"" + (readed ? "true" : "false") +
           "\" Active=\"true\" PullTime=\"2026-01-02 03:04\"/>";
}

std::vector<std::string> Titles(const ArticleList& articles) {
    std::vector<std::string> titles;
    for (const CRSSFeed& article : articles) {
        titles.push_back(article.Title);
    }
    return titles;
}

TEST(DamagedFiles, ADamagedArticleStoreIsKeptAsideAndItsWholeArticlesStay) {
    const std::string first = StoreEntry("one", true);
    const std::string third = StoreEntry("three", true);
    // Each case lists the titles of the articles that are complete before the damage. "four" is
    // unread and cut off, so every article that survives is read.
    const struct {
        const char* Name;
        std::string Content;
        std::vector<std::string> Whole;
    } cases[] = {
        {"a bare ampersand in one article",
         "<Kestrova>" + first + StoreEntry("Tom & Jerry", true) + third + "</Kestrova>",
         {"one", "three"}},
        {"cut off inside the last article",
         "<Kestrova>" + first + third + StoreEntry("four", false).substr(0, 40),
         {"one", "three"}},
        {"cut off after a whole article", "<Kestrova>" + first + third, {"one", "three"}},
        {"another root element", "<Other>" + first + "</Other>", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string path = dir.File("NewsFeed.config");
        WriteTextFile(path, c.Content);
        // Clears problems left by earlier cases, so the count below covers only this load.
        TakeFileProblems();

        ArticleList articles;
        // Damaged is returned even when some articles loaded. Empty content and a different root
        // element count as damaged too.
        EXPECT_EQ(LoadArticles(path, ArticleFileMode::Update, articles), XmlFileRead::Damaged);
        EXPECT_EQ(Titles(articles), c.Whole);
        for (const CRSSFeed& article : articles) {
            EXPECT_TRUE(article.Readed);
        }
        // The original is kept byte for byte, the user is told, and the file now holds what
        // was whole, so the next load is clean and finds the same.
        const std::vector<std::string> kept = KeptAside(dir, "NewsFeed.config");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadTextFile(kept[0]), c.Content);
        const std::vector<FileProblem> problems = TakeFileProblems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].What, FileProblem::Kind::Damaged);
        EXPECT_EQ(problems[0].Path, path);
        EXPECT_EQ(problems[0].KeptAs, kept[0]);
        ArticleList again;
        // The file was rewritten with only the complete articles, so a second load finds nothing
        // wrong.
        EXPECT_EQ(LoadArticles(path, ArticleFileMode::Display, again), XmlFileRead::Whole);
        EXPECT_EQ(Titles(again), c.Whole);

        // A save after that writes over nothing that was kept.
        articles.insert(articles.begin(), CRSSFeed());
        articles.front().Title = "new";
        // The save goes to the original path. The copy set aside must still hold the damaged
        // content and no new problem may be queued.
        ASSERT_TRUE(SaveArticles(path, ArticleFileMode::Update, articles));
        EXPECT_EQ(ReadTextFile(kept[0]), c.Content);
        EXPECT_TRUE(TakeFileProblems().empty());
    }
}

TEST(DamagedFiles, AStoreWithALongNameIsKeptAsideToo) {
    TempDir dir;
    // The base name is 247 characters, so adding the marker and a suffix would make it too long
    // for common file-name limits.
    const std::string name = std::string(240, 'n') + ".config";
    WriteTextFile(dir.File(name), "<Kestrova>" + StoreEntry("one", false));
    ArticleList articles;
    LoadArticles(dir.File(name), ArticleFileMode::Update, articles);
    EXPECT_EQ(Titles(articles), std::vector<std::string>{"one"});
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(names.size(), 2u) << names[0];
    // The directory holds the original and one kept copy, and the copy is whichever name differs
    // from the original.
    const std::string kept = names[0] == name ? names[1] : names[0];
    // Only the first 200 characters of the base are required, so the kept name may shorten the
    // base to make room for the marker.
    EXPECT_EQ(kept.rfind(std::string(200, 'n'), 0), 0u) << kept;
    EXPECT_NE(kept.find(".damaged-"), std::string::npos) << kept;
    // Drains the problem this load queued, so it does not carry over.
    TakeFileProblems();
}

// Settings with a non-default ScheduleMinutes of 17, so a test can tell whether the Settings
// element was read or defaults stayed.
constexpr const char* kSettings = "<Settings Schedule=\"false\" ScheduleMinutes=\"17\"/>";

// A feed element whose link and ID come from `id` and whose description is `desc`.
std::string Feed(const std::string& desc, int id) {
    return "<FeedList Link=\"http://a.example/" + std::to_string(id) + "\" Desc=\"" + desc +
           "\" LastCheck=\"\" Unread=\"2\" ID=\"" + std::to_string(id) + "\"/>";
}

struct FeedLine {
    std::string Group;
    std::string Desc;
    bool operator==(const FeedLine&) const = default;
};

// Flattens a configuration into one line per group with an empty Desc, followed by one line per
// feed. Comparing these lists checks group order, feed order and membership at once.
std::vector<FeedLine> FeedsOf(const CConfig& config) {
    std::vector<FeedLine> lines;
    for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
        lines.push_back({config.Group(g).Name, ""});
        for (const Subscription& feed : config.Group(g).Feeds()) {
            lines.push_back({config.Group(g).Name, feed.Desc});
        }
    }
    return lines;
}

TEST(DamagedFiles, ADamagedConfigurationIsKeptAsideAndWhatIsWholeIsWrittenInItsPlace) {
    // A complete first group with two feeds. Every case keeps it.
    const std::string news = "<Group1><Name>News</Name><Expanded>true</Expanded>" + Feed("A", 1) +
                             Feed("B", 2) + "</Group1>";
    const struct {
        const char* Name;
        std::string Content;
        std::vector<FeedLine> Whole;
        int ScheduleMinutes;
    } cases[] = {
        {"a bare ampersand in a feed name",
         "<Kestrova><GroupList>" + news + "<Group2><Name>Tech</Name>" + Feed("Tom & Jerry", 3) +
             Feed("C", 4) + "</Group2></GroupList>" + kSettings + "</Kestrova>",
         {{"News", ""}, {"News", "A"}, {"News", "B"}, {"Tech", ""}, {"Tech", "C"}},
         17},
        {"cut off inside a feed",
         "<Kestrova><GroupList>" + news + "<Group2><Name>Tech</Name>" + Feed("C", 4) +
             Feed("D", 5).substr(0, 30),
         {{"News", ""}, {"News", "A"}, {"News", "B"}, {"Tech", ""}, {"Tech", "C"}},
         5},
        {"cut off inside a group name",
         "<Kestrova><GroupList>" + news + "<Group2><Name>Te",
         {{"News", ""}, {"News", "A"}, {"News", "B"}},
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string path = dir.File(kConfigFileName);
        WriteTextFile(path, c.Content);
        TakeFileProblems();

        CConfig config;
        EXPECT_EQ(LoadConfig(config, path), XmlFileRead::Damaged);
        EXPECT_EQ(FeedsOf(config), c.Whole);
        EXPECT_EQ(config.ScheduleMinutes, c.ScheduleMinutes);
        const std::vector<std::string> kept = KeptAside(dir, kConfigFileName);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadTextFile(kept[0]), c.Content);
        const std::vector<FileProblem> problems = TakeFileProblems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].KeptAs, kept[0]);

        CConfig again;
        // The rewritten file at the original path must now load as Whole with the same groups and
        // feeds.
        EXPECT_EQ(LoadConfig(again, path), XmlFileRead::Whole);
        EXPECT_EQ(FeedsOf(again), c.Whole);
    }
}

TEST(DamagedFiles, AConfigurationWithNothingWholeIsKeptAsideAndNotReplacedByAnEmptyOne) {
    TempDir dir;
    const std::string path = dir.File(kConfigFileName);
    WriteTextFile(path, "<Kestrova><GroupList><Group1><Na");
    CConfig config;
    EXPECT_EQ(LoadConfig(config, path), XmlFileRead::Damaged);
    EXPECT_EQ(config.GroupCount(), 0);
    // With no complete group, the damaged file is moved aside and no empty configuration is
    // written in its place.
    EXPECT_FALSE(FileExists(path));
    ASSERT_EQ(KeptAside(dir, kConfigFileName).size(), 1u);
    EXPECT_EQ(ReadTextFile(KeptAside(dir, kConfigFileName)[0]), "<Kestrova><GroupList><Group1><Na");
    TakeFileProblems();
}

TEST(DamagedFiles, FailedSavesAreNotedForTheUser) {
    TempDir dir;
    // A directory where the file should be: not even root can rename a file over it.
    std::filesystem::create_directory(dir.File(kConfigFileName));
    // The same blocking directory for an article store, so both kinds of save fail.
    std::filesystem::create_directory(dir.File("NewsA.config"));
    TakeFileProblems();
    CConfig config;
    config.AddGroup("News");
    EXPECT_FALSE(SaveConfig(config, dir.File(kConfigFileName)));
    EXPECT_FALSE(SaveArticles(dir.File("NewsA.config"), ArticleFileMode::Display, {}));
    const std::vector<FileProblem> problems = TakeFileProblems();
    // One SaveFailed problem per failed save, queued in call order with the path that was meant to
    // be written.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].What, FileProblem::Kind::SaveFailed);
    EXPECT_EQ(problems[0].Path, dir.File(kConfigFileName));
    EXPECT_EQ(problems[1].Path, dir.File("NewsA.config"));
}

}  // namespace
}  // namespace kestrova
