/*
 * Tests the combined view of several feeds. LoadCombinedArticles concatenates the stored articles
 * of one group, or of every live group when the index is -1, into one list. It returns one source
 * per feed with the range of list positions that feed owns. SourceOf maps a list position back to
 * its source, and SaveCombinedArticles writes back only sources flagged Changed and clears their
 * flags. The fixture builds three groups on disk and marks the last one deleted after its file is
 * written.
 */
#include "core/app/combined_articles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "core/app/article_star.h"
#include "core/fetch/article_merge.h"
#include "core/model/article_store.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::TempDir;

// Description and link are derived from the title, so every test article differs from the others
// in each of these fields.
CRSSFeed Article(const std::string& title, bool read, bool starred = false) {
    CRSSFeed article;
    article.Title = title;
    article.Description = "About " + title;
    article.Link = "http://example.org/" + title;
    article.PullTime = "2024-01-01 10:00";
    article.Readed = read;
    article.Starred = starred;
    return article;
}

std::vector<std::string> Titles(const ArticleList& articles) {
    std::vector<std::string> titles;
    for (const CRSSFeed& article : articles) {
        titles.push_back(article.Title);
    }
    return titles;
}

// News holds A (two articles, one starred) and B (one), Tech holds C (one, starred) and an
// empty feed without a file; Old, deleted, holds D.
class CombinedArticlesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::int32_t news = store_.AddGroup("News");
        store_.AddFeed(news, "http://a/rss", "A");
        store_.AddFeed(news, "http://b/rss", "B");
        const std::int32_t tech = store_.AddGroup("Tech");
        store_.AddFeed(tech, "http://c/rss", "C");
        store_.AddFeed(tech, "http://e/rss", "E");
        const std::int32_t old = store_.AddGroup("Old");
        store_.AddFeed(old, "http://d/rss", "D");
        Write("News", "A", {Article("a1", false), Article("a2", true, true)});
        Write("News", "B", {Article("b1", false)});
        Write("Tech", "C", {Article("c1", false, true)});
        Write("Old", "D", {Article("d1", false, true)});
        // The group is flagged deleted only after its file is written, so D's articles stay on
        // disk; the tests then show that loading and counting skip them.
        store_.Group(old).Deleted = 1;
    }

    std::string Path(const std::string& group, const std::string& feed) const {
        return ArticleStorePath(dir_.Path(), group, feed);
    }
    void Write(const std::string& group, const std::string& feed, const ArticleList& articles) {
        ASSERT_TRUE(SaveArticles(Path(group, feed), ArticleFileMode::Display, articles));
    }
    ArticleList Read(const std::string& group, const std::string& feed) const {
        ArticleList articles;
        LoadArticles(Path(group, feed), ArticleFileMode::Display, articles);
        return articles;
    }

    TempDir dir_;
    CConfig store_;
};

TEST_F(CombinedArticlesTest, AGroupListsItsFeedsInTreeOrderAndAllListsEveryLiveGroup) {
    ArticleList articles;
    // Group index 0 yields News: A's a1 and a2 at positions 0 and 1, then B's b1 at 2. So position
    // 1 maps to A, 2 to B, and 3, past the end, to no source.
    const ArticleSources news = LoadCombinedArticles(store_, dir_.Path(), 0, articles);
    EXPECT_EQ(Titles(articles), (std::vector<std::string>{"a1", "a2", "b1"}));
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0].FeedName, "A");
    EXPECT_EQ(news[1].FeedName, "B");
    EXPECT_EQ(SourceOf(news, 1)->FeedName, "A");
    EXPECT_EQ(SourceOf(news, 2)->FeedName, "B");
    EXPECT_EQ(SourceOf(news, 3), nullptr);

    const ArticleSources all = LoadCombinedArticles(store_, dir_.Path(), -1, articles);
    EXPECT_EQ(Titles(articles), (std::vector<std::string>{"a1", "a2", "b1", "c1"}));
    ASSERT_EQ(all.size(), 4u);  // E has an empty run; the deleted group none
    // E has no file, so its run is empty with Begin equal to End; SourceOf(all, 3) still finds C
    // because position 3 lies in C's range and not in E's empty one.
    EXPECT_EQ(all[3].Begin, all[3].End);
    EXPECT_EQ(SourceOf(all, 3)->FeedName, "C");
}

TEST_F(CombinedArticlesTest, MarksLandInTheFileOfTheArticlesOwnFeedOnly) {
    ArticleList articles;
    ArticleSources sources = LoadCombinedArticles(store_, dir_.Path(), -1, articles);
    // A snapshot of A's file, whose source is never marked changed, to prove the save leaves it
    // byte for byte.
    const std::string untouched = test::ReadTextFile(Path("News", "A"));
    articles[2].Readed = true;  // b1
    articles[2].Starred = true;
    SourceOf(sources, 2)->Changed = true;
    articles[3].Starred = false;  // c1
    SourceOf(sources, 3)->Changed = true;
    // An update merges into C while the list is on screen.
    {
        std::lock_guard<std::mutex> lock(ArticleFilesMutex());
        // c0 is merged into C's file between load and save, so the save cannot simply overwrite
        // the file with the list's c1 alone.
        MergeIntoStoreFileLocked(Path("Tech", "C"), {Article("c0", false)});
    }

    ASSERT_TRUE(SaveCombinedArticles(store_, dir_.Path(), articles, sources));
    EXPECT_EQ(test::ReadTextFile(Path("News", "A")), untouched);
    const ArticleList b = Read("News", "B");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(b[0].Readed);
    EXPECT_TRUE(b[0].Starred);
    const ArticleList c = Read("Tech", "C");
    // The merged c0 comes first and the loaded c1 second, with c1 carrying the cleared star.
    EXPECT_EQ(Titles(c), (std::vector<std::string>{"c0", "c1"}));
    EXPECT_FALSE(c[1].Starred);
    for (const ArticleSource& source : sources) {
        EXPECT_FALSE(source.Changed) << source.FeedName;
    }
}

TEST_F(CombinedArticlesTest, AFeedRenamedMeanwhileIsPassedOver) {
    ArticleList articles;
    ArticleSources sources = LoadCombinedArticles(store_, dir_.Path(), 0, articles);
    articles[2].Readed = true;
    SourceOf(sources, 2)->Changed = true;
    // B is renamed after loading while its source still names B, so the save writes neither B's
    // old file nor a new one for B2, yet reports success.
    store_.RenameFeed(0, 1, "B2");
    ASSERT_TRUE(SaveCombinedArticles(store_, dir_.Path(), articles, sources));
    EXPECT_FALSE(Read("News", "B")[0].Readed);
    EXPECT_FALSE(std::filesystem::exists(Path("News", "B2")));
}

TEST_F(CombinedArticlesTest, StarredArticlesAreCountedInLiveGroupsOnly) {
    // Two stars count, a2 in A and c1 in C; d1 sits in the deleted group and is not counted.
    EXPECT_EQ(CountAllStarred(store_, dir_.Path()), 2u);
    // The arguments are group, feed and article index: 0, 1, 0 is b1 and raises the count to 3.
    // Article 1 of B does not exist, and neither does group 5.
    EXPECT_EQ(SetArticleStar(store_, dir_.Path(), 0, 1, 0, true), StarChange::Done);
    EXPECT_EQ(CountAllStarred(store_, dir_.Path()), 3u);
    EXPECT_EQ(SetArticleStar(store_, dir_.Path(), 0, 1, 1, true), StarChange::NoSuchArticle);
    EXPECT_EQ(SetArticleStar(store_, dir_.Path(), 5, 0, 0, true), StarChange::NoSuchFeed);
}

}  // namespace
}  // namespace kestrova
