#include "core/fetch/article_merge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "core/model/article_store.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

CRSSFeed Article(const std::string& title, const std::string& description = "text") {
    CRSSFeed article;
    article.Title = title;
    article.Description = description;
    article.PullTime = "2026-12-13 10:00";
    return article;
}

std::vector<std::string> Titles(const ArticleList& articles) {
    std::vector<std::string> titles;
    for (const CRSSFeed& article : articles) {
        titles.push_back(article.Title);
    }
    return titles;
}

TEST(IsKnownArticle, FollowsTheTitleAndDescriptionRules) {
    struct Case {
        const char* storedTitle;
        const char* storedDescription;
        const char* parsedTitle;
        const char* parsedDescription;
        bool known;
    };
    const Case cases[] = {
        {"Same", "d", "Same", "d", true},
        {"Breaking: the news today", "d", "the news", "d", true},  // lost words at its ends
        {"Teh news", "d", "The news", "d", false},                 // typo fixed
        {"the news", "d", "The news", "d", false},                 // case-sensitive
        {"Same", "old text", "Same", "new text", false},           // description changed
        {"Same", "", "Same", "anything", true},                    // deleted article
        {"Short", "d", "Short and longer", "d", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsKnownArticle(Article(c.parsedTitle, c.parsedDescription),
                                 {Article(c.storedTitle, c.storedDescription)}),
                  c.known)
            << c.storedTitle << " / " << c.parsedTitle;
    }
}

CRSSFeed Linked(const std::string& title, const std::string& link) {
    CRSSFeed article = Article(title);
    article.Link = link;
    return article;
}

TEST(IsKnownArticle, APartOfAnOlderTitleWithAnotherLinkIsANewArticle) {
    struct Case {
        const char* storedTitle;
        const char* storedLink;
        const char* parsedTitle;
        const char* parsedLink;
        bool known;
    };
    const Case cases[] = {
        {"Release 2.1 notes", "http://e.org/2.1", "Release 2", "http://e.org/2", false},
        {"Release 2.1 notes", "http://e.org/2.1", "Release 2", "http://e.org/2.1", true},
        // Without a link on either side the title rule alone decides, as before.
        {"Release 2.1 notes", "", "Release 2", "http://e.org/2", true},
        {"Release 2.1 notes", "http://e.org/2.1", "Release 2", "", true},
        // Equal titles: the link plays no part.
        {"Same", "http://e.org/a", "Same", "http://e.org/b", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsKnownArticle(Linked(c.parsedTitle, c.parsedLink),
                                 {Linked(c.storedTitle, c.storedLink)}),
                  c.known)
            << c.storedTitle << " / " << c.parsedTitle << " " << c.parsedLink;
    }
}

TEST(MergeNewArticles, ArticlesStoredInTheirEarlierReadingStayKnown) {
    // Written by the earlier reading: the raw title and the summary, the link untrimmed.
    CRSSFeed stored = Linked("Hello &#8211; world", " http://e.org/1 ");
    stored.Description = "The excerpt";
    ArticleList store = {stored};
    // Read now: the decoded title, the full content, the trimmed link.
    CRSSFeed parsed = Linked("Hello \xe2\x80\x93 world", "http://e.org/1");
    parsed.Description = "<p>The whole post</p>";
    const EarlierReading earlier{"Hello &#8211; world", "The excerpt", " http://e.org/1 ", {}};
    EXPECT_EQ(MergeNewArticles({parsed}, store, {earlier}), 0u);
    // Without the earlier reading it would come back.
    EXPECT_EQ(MergeNewArticles({parsed}, store), 1u);
    // An item the earlier reading dropped (no title) was never stored: it is new.
    ArticleList empty = {stored};
    EXPECT_EQ(MergeNewArticles({Article("Coffee first")}, empty, {EarlierReading{}}), 1u);
}

TEST(MergeNewArticles, PutsNewArticlesOnTopInFeedOrderAndAddsRepeatsOnce) {
    ArticleList stored = {Article("Old 1"), Article("Old 2")};
    const ArticleList parsed = {Article("New A"), Article("Old 1"), Article("New B"),
                                Article("New A")};
    EXPECT_EQ(MergeNewArticles(parsed, stored), 2u);
    EXPECT_EQ(Titles(stored), (std::vector<std::string>{"New A", "New B", "Old 1", "Old 2"}));
}

TEST(MergeNewArticles, ADeletedArticleNeverComesBack) {
    CRSSFeed deleted = Article("Gone", "");
    deleted.Active = false;
    ArticleList stored = {deleted};
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(MergeNewArticles({Article("Gone", "full text again")}, stored), 0u);
    }
    EXPECT_EQ(stored.size(), 1u);
}

TEST(MergeNewArticles, ManyItemsSharingADescriptionStopAtTheDeadline) {
    // Every article has to be compared with every other by title: without a deadline such a
    // document holds the update for minutes.
    ArticleList parsed;
    for (int i = 0; i < 1000; ++i) {
        parsed.push_back(Article("Item " + std::to_string(i), "the same text"));
    }
    ArticleList stored;
    bool complete = true;
    MergeBudget budget;
    budget.Deadline = std::chrono::steady_clock::now();  // already over
    EXPECT_EQ(MergeNewArticles(parsed, stored, {}, budget, &complete), 0u);
    EXPECT_FALSE(complete);
    EXPECT_TRUE(stored.empty());

    budget.Deadline.reset();
    EXPECT_EQ(MergeNewArticles(parsed, stored, {}, budget, &complete), 1000u);
    EXPECT_TRUE(complete);
}

class StoreFileMergeTest : public ::testing::Test {
  protected:
    MergeResult Merge(const ArticleList& parsed) {
        std::lock_guard<std::mutex> lock(ArticleFilesMutex());
        return MergeIntoStoreFileLocked(path, parsed);
    }

    test::TempDir dir;
    std::string path = dir.File("GroupFeed.config");
};

TEST_F(StoreFileMergeTest, AFirstUpdateCreatesTheFileWithEveryArticle) {
    const MergeResult result = Merge({Article("A"), Article("B")});
    EXPECT_EQ(result.Added, 2u);
    EXPECT_TRUE(result.Saved);
    ArticleList stored;
    LoadArticles(path, ArticleFileMode::Update, stored);
    EXPECT_EQ(Titles(stored), (std::vector<std::string>{"A", "B"}));
}

TEST_F(StoreFileMergeTest, NothingNewLeavesTheFileUntouched) {
    Merge({Article("A")});
    const auto before = std::filesystem::last_write_time(path);
    test::WriteTextFile(dir.File("marker"), "");  // time passes on the file system
    const MergeResult result = Merge({Article("A")});
    EXPECT_EQ(result.Added, 0u);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST_F(StoreFileMergeTest, AMergeCancelledByTheEndingProgramWritesNothing) {
    Merge({Article("A")});
    const auto before = std::filesystem::last_write_time(path);
    const std::atomic<bool> ending{true};
    MergeBudget budget;
    budget.Cancel = &ending;
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const MergeResult result = MergeIntoStoreFileLocked(path, {Article("B")}, {}, budget);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.Added, 0u);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST_F(StoreFileMergeTest, AnUnwritableStoreIsReported) {
    const std::string unwritable = dir.File("missing/GroupFeed.config");
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const MergeResult result = MergeIntoStoreFileLocked(unwritable, {Article("A")});
    EXPECT_EQ(result.Added, 1u);
    EXPECT_FALSE(result.Saved);
}

TEST_F(StoreFileMergeTest, SavingTheShownListKeepsArticlesMergedMeanwhile) {
    Merge({Article("Old 1"), Article("Old 2")});
    ArticleList shown;
    LoadArticles(path, ArticleFileMode::Display, shown);
    shown[1].Readed = true;  // the user reads one

    Merge({Article("Fresh")});  // an update run adds one while the list is on screen

    ASSERT_TRUE(SaveDisplayedArticles(path, shown));
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Display, onDisk);
    EXPECT_EQ(Titles(onDisk), (std::vector<std::string>{"Fresh", "Old 1", "Old 2"}));
    EXPECT_TRUE(onDisk[0].Active);
    EXPECT_FALSE(onDisk[0].Readed);
    EXPECT_TRUE(onDisk[2].Readed);
}

TEST_F(StoreFileMergeTest, SavingTheShownListOfANewFeedKeepsItsFirstArticles) {
    const ArticleList shown;  // the feed had no file when it was opened
    Merge({Article("First")});
    ASSERT_TRUE(SaveDisplayedArticles(path, shown));
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Update, onDisk);
    EXPECT_EQ(Titles(onDisk), (std::vector<std::string>{"First"}));
}

TEST_F(StoreFileMergeTest, SavingTheShownListWritesDeletedArticlesReduced) {
    Merge({Article("Keep"), Article("Drop")});
    ArticleList shown;
    LoadArticles(path, ArticleFileMode::Display, shown);
    shown[1].Active = false;
    ASSERT_TRUE(SaveDisplayedArticles(path, shown));
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Update, onDisk);
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[1].Description, "");
    EXPECT_FALSE(onDisk[1].Active);
    EXPECT_EQ(onDisk[0].Description, "text");
}

}  // namespace
}  // namespace kestrova
