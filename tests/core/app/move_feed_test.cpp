/*
 * Tests moving a feed between groups with MoveFeedToGroup. The move carries the subscription,
 * unread count, link and article file to the target group, optionally under a new name. It calls a
 * save step once the new place is decided, and during that step the articles must be readable
 * under both the old and the new file name. A refusal or a failed save leaves groups and files as
 * they were, and FeedMoveProblemText gives its user text. The last test restarts the application
 * core to check that a move survives and that old articles are not taken as new.
 */
#include "core/app/move_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/app_core.h"
#include "core/fetch/article_merge.h"
#include "core/lang/language_file.h"
#include "core/lang/load_text.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::EnvVar;
using test::TempDir;

// Each article gets a Guid and Link derived from its title, so no two test articles share either.
CRSSFeed Article(const std::string& title, bool read, bool active = true) {
    CRSSFeed article;
    article.Title = title;
    article.Description = "About " + title;
    article.Date = "Sat, 07 Sep 2002 00:00:01 GMT";
    article.Link = "http://example.org/" + title;
    article.Guid = "guid-" + title;
    article.PullTime = "2024-01-01 10:00";
    article.Readed = read;
    article.Active = active;
    return article;
}

// Two unread, one read, one deleted.
ArticleList StoredArticles() {
    return {Article("a1", false), Article("a2", true), Article("a3", false),
            Article("gone", false, false)};
}

// Everything a reader sees of a list, marks included.
std::vector<std::string> Shown(const ArticleList& articles) {
    std::vector<std::string> shown;
    for (const CRSSFeed& article : articles) {
        shown.push_back(article.Title + (article.Readed ? " read" : " unread") +
                        (article.Active ? "" : " deleted") + " " + article.Link);
    }
    return shown;
}

// Feed names of a group in tree order, taken from each subscription's Desc.
std::vector<std::string> FeedNames(const CRSSConfig& group) {
    std::vector<std::string> names;
    for (const Subscription& feed : group.Feeds()) {
        names.push_back(feed.Desc);
    }
    return names;
}

// Sorted, so comparisons do not depend on the order the directory lists its files.
std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// News with A (articles stored, 2 unread) and B; Tech with C.
class MoveFeedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        news_ = store_.AddGroup("News");
        // The returned ID addresses A in every move.
        idA_ = *store_.AddFeed(news_, "http://a/rss", "A");
        store_.AddFeed(news_, "http://b/rss", "B");
        tech_ = store_.AddGroup("Tech");
        store_.AddFeed(tech_, "http://c/rss", "C");
        ASSERT_TRUE(SaveArticles(Path("News", "A"), ArticleFileMode::Update, StoredArticles()));
        // A count of 2 matches a1 and a3, so the tests can check that the count travels with the
        // feed.
        store_.SetUnread(news_, 0, 2);
    }

    std::string Path(const std::string& group, const std::string& feed) const {
        return ArticleStorePath(dir_.Path(), group, feed);
    }
    ArticleList Read(const std::string& group, const std::string& feed) const {
        ArticleList articles;
        LoadArticles(Path(group, feed), ArticleFileMode::Update, articles);
        return articles;
    }
    FeedMove MoveA(std::int32_t target) {
        // The last argument is the save step: it counts calls, checks both files, and returns
        // saveSucceeds_ to choose success or failure.
        return MoveFeedToGroup(store_, dir_.Path(), news_, idA_, target, newName_, [this] {
            ++saves_;
            // The moment the new place is written down: the articles must be under both
            // names, so a kill before or after it finds them where the file on disk says.
            EXPECT_EQ(Shown(Read("News", "A")), Shown(expectedWhileSaving_));
            // The new file is read under the target group's current name, which the clash test
            // changes, and under newName_ when set.
            EXPECT_EQ(Shown(Read(store_.Group(tech_).Name, newName_.empty() ? "A" : newName_)),
                      Shown(expectedWhileSaving_));
            return saveSucceeds_;
        });
    }

    TempDir dir_;
    CConfig store_;
    std::int32_t news_ = -1;
    std::int32_t tech_ = -1;
    std::uint32_t idA_ = 0;
    int saves_ = 0;
    // Set to false to make the save step fail and drive the rollback.
    bool saveSucceeds_ = true;
    std::string newName_;
    // What both file names must hold during the save; cleared when A has no file.
    ArticleList expectedWhileSaving_ = StoredArticles();
};

TEST_F(MoveFeedTest, TheFeedGoesWithItsArticlesMarksAndCount) {
    // The link is changed beforehand so the test sees that the current link moves, not the one
    // given to AddFeed.
    store_.SetFeedLink(news_, 0, "http://a/rss?x");
    const FeedMove move = MoveA(tech_);
    ASSERT_EQ(move.Problem, FeedMoveProblem::None);
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(move.Group, tech_);
    // A lands after C, at feed index 1 of Tech.
    EXPECT_EQ(move.Feed, 1u);
    EXPECT_EQ(FeedNames(store_.Group(news_)), (std::vector<std::string>{"B"}));
    EXPECT_EQ(FeedNames(store_.Group(tech_)), (std::vector<std::string>{"C", "A"}));
    const Subscription& moved = store_.Group(tech_).Feed(1);
    EXPECT_EQ(moved.ID, move.Id);
    EXPECT_EQ(moved.Unread, 2u);
    EXPECT_EQ(moved.Link, "http://a/rss?x");
    // The store-wide feed count stays at 3.
    EXPECT_EQ(store_.FeedCount.load(), 3);
    EXPECT_FALSE(FileExists(Path("News", "A")));
    EXPECT_EQ(Shown(Read("Tech", "A")), Shown(StoredArticles()));
    EXPECT_EQ(CountUnreadArticles(Path("Tech", "A")), 2u);
    // Only the new file remains; the old one existed during the save and is gone afterwards.
    EXPECT_EQ(FilesIn(dir_.Path()), (std::vector<std::string>{"TechA.config"}));
}

TEST_F(MoveFeedTest, ANewNameIsTakenOnTheWay) {
    newName_ = "Alpha";
    ASSERT_EQ(MoveA(tech_).Problem, FeedMoveProblem::None);
    EXPECT_EQ(FeedNames(store_.Group(tech_)), (std::vector<std::string>{"C", "Alpha"}));
    EXPECT_EQ(FilesIn(dir_.Path()), (std::vector<std::string>{"TechAlpha.config"}));
    EXPECT_EQ(Shown(Read("Tech", "Alpha")), Shown(StoredArticles()));
}

TEST_F(MoveFeedTest, AFeedWithoutArticleFileMovesAlone) {
    ASSERT_TRUE(RemoveFileIfExists(Path("News", "A")));
    // Both names must read as empty lists during the save, as no file exists.
    expectedWhileSaving_.clear();
    ASSERT_EQ(MoveA(tech_).Problem, FeedMoveProblem::None);
    EXPECT_EQ(FeedNames(store_.Group(tech_)), (std::vector<std::string>{"C", "A"}));
    // No article file appears for the moved feed.
    EXPECT_TRUE(FilesIn(dir_.Path()).empty());
}

TEST_F(MoveFeedTest, IntoItsOwnGroupNothingHappens) {
    EXPECT_EQ(MoveA(news_).Problem, FeedMoveProblem::SameGroup);
    // The save step is never called.
    EXPECT_EQ(saves_, 0);
    EXPECT_EQ(FeedNames(store_.Group(news_)), (std::vector<std::string>{"A", "B"}));
}

// A name the target group cannot take is refused before anything changes.
struct ClashCase {
    // Used only as the test name.
    const char* name;
    // Name given to the target group before the move.
    const char* targetGroup;
    std::vector<std::pair<std::string, std::string>> otherFeeds;  // group, feed
    FeedMoveProblem problem;
};

class MoveFeedClashTest : public MoveFeedTest, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(MoveFeedClashTest, IsRefusedAndChangesNothing) {
    const ClashCase& clash = GetParam();
    store_.RenameGroup(tech_, clash.targetGroup);
    // Finds the group by name, the last match winning, and creates it if none matches.
    for (const auto& [group, feed] : clash.otherFeeds) {
        std::int32_t index = -1;
        for (std::int32_t g = 0; g < store_.GroupCount(); ++g) {
            index = store_.Group(g).Name == group ? g : index;
        }
        store_.AddFeed(index < 0 ? store_.AddGroup(group) : index, "http://o/rss", feed);
    }
    // A snapshot of the directory, so the refusal can be shown to leave every file as it was.
    const std::vector<std::string> before = FilesIn(dir_.Path());
    const std::vector<std::string> targetFeeds = FeedNames(store_.Group(tech_));
    const FeedMove move = MoveA(tech_);
    EXPECT_EQ(move.Problem, clash.problem);
    // Each refusal must have a non-empty text.
    EXPECT_FALSE(FeedMoveProblemText(move.Problem, "A", clash.targetGroup).empty());
    EXPECT_EQ(saves_, 0);
    EXPECT_EQ(FeedNames(store_.Group(news_)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(FeedNames(store_.Group(tech_)), targetFeeds);
    EXPECT_EQ(FilesIn(dir_.Path()), before);
    EXPECT_EQ(Shown(Read("News", "A")), Shown(StoredArticles()));
}

// A feed named a clashes with A as well, so names in a group are compared without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveFeedClashTest,
    ::testing::Values(
        ClashCase{"SameName", "Tech", {{"Tech", "A"}}, FeedMoveProblem::DuplicateName},
        ClashCase{"SameNameOtherCase", "Tech", {{"Tech", "a"}}, FeedMoveProblem::DuplicateName},
        // "Te" + "A" and "T" + "eA" name one file.
        ClashCase{
            "SameFileFromAnotherGroup", "Te", {{"T", "eA"}}, FeedMoveProblem::SharedStoreFile}),
    [](const ::testing::TestParamInfo<ClashCase>& info) { return std::string(info.param.name); });

TEST_F(MoveFeedTest, AFailedSaveUndoesTheMove) {
    saveSucceeds_ = false;
    // With the save failing, A returns to News at its old index with its ID and count, Tech is
    // unchanged, and only the old file is left.
    EXPECT_EQ(MoveA(tech_).Problem, FeedMoveProblem::CannotSave);
    EXPECT_EQ(FeedNames(store_.Group(news_)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(store_.Group(news_).Feed(0).ID, idA_);
    EXPECT_EQ(store_.Group(news_).Feed(0).Unread, 2u);
    EXPECT_EQ(FeedNames(store_.Group(tech_)), (std::vector<std::string>{"C"}));
    EXPECT_EQ(FilesIn(dir_.Path()), (std::vector<std::string>{"NewsA.config"}));
    EXPECT_EQ(Shown(Read("News", "A")), Shown(StoredArticles()));
}

TEST_F(MoveFeedTest, AnIdTakenInTheTargetIsReplaced) {
    // C is given A's ID so the target group holds a collision.
    store_.Group(tech_).Feed(0).ID = idA_;
    const FeedMove move = MoveA(tech_);
    ASSERT_EQ(move.Problem, FeedMoveProblem::None);
    // The moved feed gets a fresh ID while C keeps the old one.
    EXPECT_NE(move.Id, idA_);
    EXPECT_EQ(store_.Group(tech_).Feed(1).ID, move.Id);
    EXPECT_EQ(store_.Group(tech_).FindFeedById(idA_), std::optional<std::size_t>(0));
}

TEST_F(MoveFeedTest, AStrayFileUnderTheNewNameIsKeptAside) {
    // What a kill right after the link of an earlier move leaves behind.
    test::WriteTextFile(Path("Tech", "A"), "<Kestrova/>");
    ASSERT_EQ(MoveA(tech_).Problem, FeedMoveProblem::None);
    EXPECT_EQ(Shown(Read("Tech", "A")), Shown(StoredArticles()));
    const std::vector<std::string> files = FilesIn(dir_.Path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "TechA.config");
    // The stray file is renamed to a name starting with TechA.config.unused- and keeps its
    // content, so nothing is overwritten.
    EXPECT_EQ(files[1].rfind("TechA.config.unused-", 0), 0u);
    EXPECT_EQ(test::ReadTextFile(dir_.File(files[1])), "<Kestrova/>");
}

TEST(MoveFeedTextTest, EveryRefusalNamesTheFeedOrGroupInGermanAndEnglish) {
    // English texts come from the language folder in the source tree; with no language set, the
    // built-in texts, named german here, are used.
    const auto english = LoadLanguageFile(std::string(KESTROVA_SOURCE_LANGUAGE_DIR) + "en-en.lng");
    ASSERT_TRUE(english);
    for (const FeedMoveProblem problem :
         {FeedMoveProblem::BeingUpdated, FeedMoveProblem::DuplicateName,
          FeedMoveProblem::SharedStoreFile, FeedMoveProblem::NoFreeId,
          FeedMoveProblem::CannotMoveFile, FeedMoveProblem::CannotSave}) {
        // Each text is fetched built-in and in English, and the language is reset afterwards, so
        // later tests see no current language.
        SetCurrentLanguage(nullptr);
        const std::string german = FeedMoveProblemText(problem, "Wetterdienst", "Sport");
        SetCurrentLanguage(english);
        const std::string translated = FeedMoveProblemText(problem, "Wetterdienst", "Sport");
        SetCurrentLanguage(nullptr);
        EXPECT_FALSE(german.empty()) << static_cast<int>(problem);
        // A translation whose placeholders did not fit would fall back to the German text.
        EXPECT_NE(translated, german) << german;
        // Each name appears in both texts or in neither, so the translation keeps the same
        // placeholders.
        for (const char* name : {"Wetterdienst", "Sport"}) {
            EXPECT_EQ(german.find(name) == std::string::npos,
                      translated.find(name) == std::string::npos)
                << translated;
        }
    }
    // SameGroup has no text, since that case just does nothing.
    EXPECT_TRUE(FeedMoveProblemText(FeedMoveProblem::SameGroup, "A", "B").empty());
}

// Both feeds carry ID 17 in different groups; the move below addresses A by group 0 and ID 17.
constexpr const char* kConfig =
    "<Kestrova><GroupList>"
    "<Group1><Name>News</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"http://a/rss\" Desc=\"A\" LastCheck=\"\" Unread=\"2\" ID=\"17\"/>"
    "</Group1>"
    "<Group2><Name>Tech</Name><Expanded>false</Expanded>"
    "<FeedList Link=\"http://c/rss\" Desc=\"C\" LastCheck=\"\" Unread=\"0\" ID=\"17\"/>"
    "</Group2>"
    "</GroupList><Settings Schedule=\"false\"/></Kestrova>";

TEST(MoveFeedRestartTest, TheNextStartHasTheSameArticlesAndTheNextMergeFindsNothingNew) {
    TempDir data;
    TempDir runtime;
    // Runtime and language files go to a temporary folder, and KESTROVA_DATA_DIR is unset, so only
    // options.DataDirectory decides where data lives.
    EnvVar runtimeVariable("XDG_RUNTIME_DIR", runtime.Path());
    EnvVar dataVariable("KESTROVA_DATA_DIR", std::nullopt);
    StartupOptions options;
    options.DataDirectory = data.Path();
    options.LanguageFolder = runtime.Path();
    test::WriteTextFile(data.File("Kestrova.config"), kConfig);
    ASSERT_TRUE(SaveArticles(ArticleStorePath(data.Path(), "News", "A"), ArticleFileMode::Update,
                             StoredArticles()));
    {
        CAppCore core;
        ASSERT_EQ(core.Start(options), StartupResult::Started);
        // Moves A from group 0 to group 1 without a new name, the save step writing the
        // configuration through the core; the core is destroyed at the end of the block.
        const FeedMove move =
            core.MoveFeed(0, 17, 1, "", [&core] { return core.SaveConfiguration(); });
        ASSERT_EQ(move.Problem, FeedMoveProblem::None);
    }
    // A second core reads what the first one saved, as a restart would.
    CAppCore core;
    ASSERT_EQ(core.Start(options), StartupResult::Started);
    ASSERT_EQ(core.Store.GroupCount(), 2);
    // News is kept, now empty.
    EXPECT_EQ(FeedNames(core.Store.Group(0)), std::vector<std::string>{});
    ASSERT_EQ(FeedNames(core.Store.Group(1)), (std::vector<std::string>{"C", "A"}));
    const Subscription& moved = core.Store.Group(1).Feed(1);
    EXPECT_EQ(moved.Unread, 2u);
    EXPECT_EQ(moved.Link, "http://a/rss");
    const std::string path = ArticleStorePath(core.ProgramDirectory, "Tech", "A");
    ArticleList shown;
    LoadArticles(path, ArticleFileMode::Display, shown);
    EXPECT_EQ(Shown(shown), Shown(StoredArticles()));
    // The feed delivers what it delivered before: none of it is new.
    ArticleList delivered = StoredArticles();
    for (CRSSFeed& article : delivered) {
        article.Readed = false;
        article.Active = true;
        // Marks and pull time are cleared as a fresh download would bring them, and the merge must
        // still match them to the stored articles.
        article.PullTime.clear();
    }
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    // Zero added: the moved file is taken as already holding these articles, so nothing is
    // duplicated and the marks stay.
    EXPECT_EQ(MergeIntoStoreFileLocked(path, delivered).Added, 0u);
    LoadArticles(path, ArticleFileMode::Display, shown);
    EXPECT_EQ(Shown(shown), Shown(StoredArticles()));
}

}  // namespace
}  // namespace kestrova
