/*
 * Tests marking articles read per feed, per group and everywhere. Each call rewrites the feed's
 * article file, setting Readed on active articles only and the stored unread count to zero. It
 * returns how many articles it changed, and deleted groups are skipped. An optional list of
 * MarkedFeed records lets UndoMarkRead unmark exactly those articles later. The last test checks
 * that marking, run against an update merging under ArticleFilesMutex, keeps file and count in
 * agreement.
 */
#include "core/app/mark_read.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "core/fetch/article_merge.h"
#include "core/model/article_store.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::TempDir;

// With active false the article is deleted: it stays in the file, but UnreadInFile does not count
// it.
CRSSFeed Article(const std::string& title, bool read, bool active = true) {
    CRSSFeed article;
    article.Title = title;
    article.Description = "About " + title;
    article.Date = "Sat, 07 Sep 2002 00:00:01 GMT";
    article.Link = "http://example.org/" + title;
    article.PullTime = "2024-01-01 10:00";
    article.Readed = read;
    article.Active = active;
    return article;
}

// Two groups: News with feeds A (two unread, one read, one deleted unread) and B (one
// unread), Tech with feed C (three unread); Old, deleted, with feed D.
class MarkReadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::int32_t news = store_.AddGroup("News");
        store_.AddFeed(news, "http://a/rss", "A");
        store_.AddFeed(news, "http://b/rss", "B");
        const std::int32_t tech = store_.AddGroup("Tech");
        store_.AddFeed(tech, "http://c/rss", "C");
        const std::int32_t old = store_.AddGroup("Old");
        store_.AddFeed(old, "http://d/rss", "D");
        Write("News", "A",
              {Article("a1", false), Article("a2", true), Article("a3", false),
               Article("gone", false, false)});
        Write("News", "B", {Article("b1", false)});
        Write("Tech", "C", {Article("c1", false), Article("c2", false), Article("c3", false)});
        Write("Old", "D", {Article("d1", false)});
        // The stored counts match the files: A has a1 and a3 unread, since the deleted one does
        // not count, B has one, C three and D one.
        store_.SetUnread(0, 0, 2);
        store_.SetUnread(0, 1, 1);
        store_.SetUnread(1, 0, 3);
        store_.SetUnread(2, 0, 1);
        // Deleting the group after writing keeps D's file and count, so a test can show they stay
        // untouched.
        store_.Group(2).Deleted = 1;
    }

    std::string Path(const std::string& group, const std::string& feed) const {
        return ArticleStorePath(dir_.Path(), group, feed);
    }
    void Write(const std::string& group, const std::string& feed, const ArticleList& articles) {
        ASSERT_TRUE(SaveArticles(Path(group, feed), ArticleFileMode::Update, articles));
    }
    ArticleList Read(const std::string& group, const std::string& feed) const {
        ArticleList articles;
        LoadArticles(Path(group, feed), ArticleFileMode::Update, articles);
        return articles;
    }
    std::size_t UnreadInFile(const std::string& group, const std::string& feed) const {
        std::size_t unread = 0;
        for (const CRSSFeed& article : Read(group, feed)) {
            // Counts what a reader would see as unread: active and not read.
            unread += article.Active && !article.Readed ? 1 : 0;
        }
        return unread;
    }

    TempDir dir_;
    CConfig store_;
};

TEST_F(MarkReadTest, AFeedIsMarkedReadInItsFileAndItsCount) {
    // 2 is a1 and a3; a2 was already read and the deleted article is skipped.
    EXPECT_EQ(MarkFeedRead(store_, dir_.Path(), 0, 0), 2u);
    EXPECT_EQ(store_.Group(0).Feed(0).Unread, 0u);
    const ArticleList articles = Read("News", "A");
    ASSERT_EQ(articles.size(), 4u);
    for (const CRSSFeed& article : articles) {
        EXPECT_EQ(article.Readed, article.Active) << article.Title;  // the deleted one is left
        EXPECT_EQ(article.Description, "About " + article.Title);    // nothing is reduced
    }
    EXPECT_FALSE(articles[3].Active);
    // The neighbours are untouched.
    EXPECT_EQ(store_.Group(0).Feed(1).Unread, 1u);
    EXPECT_EQ(UnreadInFile("News", "B"), 1u);
}

TEST_F(MarkReadTest, AGroupAndEverythingAreMarkedFeedByFeed) {
    // 3 is a1 and a3 in A plus b1 in B, while C in Tech keeps its three.
    EXPECT_EQ(MarkGroupRead(store_, dir_.Path(), 0), 3u);
    EXPECT_EQ(store_.Group(0).Feed(1).Unread, 0u);
    EXPECT_EQ(UnreadInFile("News", "B"), 0u);
    EXPECT_EQ(store_.Group(1).Feed(0).Unread, 3u);

    // Only C's three remain unread among live groups, since D's group is deleted.
    EXPECT_EQ(MarkAllRead(store_, dir_.Path()), 3u);
    EXPECT_EQ(store_.Group(1).Feed(0).Unread, 0u);
    EXPECT_EQ(UnreadInFile("Tech", "C"), 0u);
    // A deleted group is not touched.
    EXPECT_EQ(UnreadInFile("Old", "D"), 1u);
}

TEST_F(MarkReadTest, AMarkingIsTakenBackArticleForArticleAfterMergesAndLaterReading) {
    std::vector<MarkedFeed> marked;
    // marked gets one entry per feed of News that changed, here A and B.
    EXPECT_EQ(MarkGroupRead(store_, dir_.Path(), 0, &marked), 3u);
    ASSERT_EQ(marked.size(), 2u);
    // Meanwhile an update brings a new article to A, and the user deletes a1.
    {
        std::lock_guard<std::mutex> lock(ArticleFilesMutex());
        MergeIntoStoreFileLocked(Path("News", "A"), {Article("fresh", false)});
    }
    // Adds the fresh article to A's stored count, as an update would.
    store_.ChangeUnread(0, 0, 1);
    ArticleList a = Read("News", "A");
    // Index 1 is a1 because the merge put fresh in front.
    a[1].Active = false;  // a1
    ASSERT_TRUE(SaveArticles(Path("News", "A"), ArticleFileMode::Update, a));

    // Only articles the marking changed that are still active and still read are restored. fresh
    // was never marked, a2 was read before, and a1 is now deleted.
    EXPECT_EQ(UndoMarkRead(store_, dir_.Path(), marked), 2u);  // a3 and b1; a1 stays deleted
    a = Read("News", "A");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_FALSE(a[0].Readed);  // fresh, as it came
    EXPECT_FALSE(a[1].Active);
    EXPECT_TRUE(a[2].Readed);   // a2 was read before the marking
    EXPECT_FALSE(a[3].Readed);  // a3
    EXPECT_EQ(UnreadInFile("News", "B"), 1u);
    // A's count is fresh plus a3.
    EXPECT_EQ(store_.Group(0).Feed(0).Unread, 2u);
    EXPECT_EQ(store_.Group(0).Feed(1).Unread, 1u);
    EXPECT_EQ(store_.Group(1).Feed(0).Unread, 3u);  // another group: never marked

    // Taken back once: a second time finds nothing more to do.
    EXPECT_EQ(UndoMarkRead(store_, dir_.Path(), marked), 0u);
}

TEST_F(MarkReadTest, AFeedWithoutFileOrIndexMarksNothing) {
    // E gets feed index 1 in Tech but no article file; group 7 and feed 9 are out of range. Each
    // call returns 0 instead of failing.
    store_.AddFeed(1, "http://e/rss", "E");
    EXPECT_EQ(MarkFeedRead(store_, dir_.Path(), 1, 1), 0u);
    EXPECT_EQ(MarkFeedRead(store_, dir_.Path(), 7, 0), 0u);
    EXPECT_EQ(MarkFeedRead(store_, dir_.Path(), 0, 9), 0u);
}

TEST_F(MarkReadTest, ArticlesMergedByARunningUpdateAreNeverLostNorMiscounted) {
    // The update worker merges and counts under the article files' lock, as a download does.
    const std::uint32_t id = store_.Group(1).Feed(0).ID;
    std::thread update([&] {
        for (int i = 0; i < 40; ++i) {
            std::lock_guard<std::mutex> lock(ArticleFilesMutex());
            const MergeResult merge = MergeIntoStoreFileLocked(
                Path("Tech", "C"), {Article("new" + std::to_string(i), false)});
            // Merged additions are counted under the same lock as the merge, so MarkFeedRead never
            // sees a file and a count that disagree.
            store_.AddUnread(1, id, static_cast<std::uint32_t>(merge.Added));
        }
    });
    for (int i = 0; i < 20; ++i) {
        MarkFeedRead(store_, dir_.Path(), 1, 0);
    }
    update.join();
    // 3 original articles plus 40 distinct merged ones: marking must never drop an article the
    // worker wrote.
    EXPECT_EQ(Read("Tech", "C").size(), 43u);
    // Whatever the interleaving, the stored count must equal the unread articles in the file.
    EXPECT_EQ(store_.Group(1).Feed(0).Unread, UnreadInFile("Tech", "C"));
}

}  // namespace
}  // namespace kestrova
