/*
 * Checks how articles read from a feed are matched against the stored ones and merged into them.
 * IsKnownArticle decides whether a parsed article is already stored, comparing guids, then links,
 * then titles, with deleted entries kept as reduced records; MergeNewArticles builds on it to put
 * new articles on top in feed order, update edited ones in place, fill in missing guids and stop
 * at a CPU-time deadline. MergeIntoStoreFileLocked runs the same merge against a store file and is
 * called with ArticleFilesMutex held. SaveDisplayedArticles writes the on-screen list back without
 * losing what an update merged meanwhile.
 */
#include "core/fetch/article_merge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "core/fetch/feed_reading.h"
#include "core/model/article_store.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

// Every helper-built article shares this PullTime; the undated case further down depends on the
// date a dateless item derives from it.
CRSSFeed Article(const std::string& title, const std::string& description = "text") {
    CRSSFeed article;
    article.Title = title;
    article.Description = description;
    article.PullTime = "2026-12-13 10:00";
    return article;
}

// Titles in list order, so tests can check both which articles are there and where merging put
// them.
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
    // A stored title containing the parsed one counts as the same article, but not the reverse, as
    // the last case shows. The match is case-sensitive, and a changed description makes a new
    // article unless the stored description is empty, as it is for a deleted entry.
    const Case cases[] = {
        {"Same", "d", "Same", "d", true},
        {"Breaking: the news today", "d", "the news", "d", true},  // lost words at its ends
        {"Teh news", "d", "The news", "d", false},                 // typo fixed
        {"the news", "d", "The news", "d", false},                 // case-sensitive
        {"Same", "old text", "Same", "new text", false},           // description changed
        {"Same", "", "Same", "anything", true},                    // deleted article
        {"Short", "d", "Short and longer", "d", false},
    };
    // Each case compares one parsed article against a store holding a single entry.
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
    // When both sides have a link, differing links separate the articles even when one title
    // contains the other or the titles are equal. When either link is empty, only the title rule
    // applies.
    const Case cases[] = {
        {"Release 2.1 notes", "http://e.org/2.1", "Release 2", "http://e.org/2", false},
        {"Release 2.1 notes", "http://e.org/2.1", "Release 2", "http://e.org/2.1", true},
        // Without a link on either side the title rule alone decides, as before.
        {"Release 2.1 notes", "", "Release 2", "http://e.org/2", true},
        {"Release 2.1 notes", "http://e.org/2.1", "Release 2", "", true},
        // Equal titles with other links: two articles.
        {"Same", "http://e.org/a", "Same", "http://e.org/b", false},
        {"Same", "http://e.org/a", "Same", "http://e.org/a", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsKnownArticle(Linked(c.parsedTitle, c.parsedLink),
                                 {Linked(c.storedTitle, c.storedLink)}),
                  c.known)
            << c.storedTitle << " / " << c.parsedTitle << " " << c.parsedLink;
    }
}

// Passing active = false with an empty description builds a deleted entry in the reduced form the
// store keeps.
CRSSFeed Item(const std::string& title, const std::string& description, const std::string& link,
              const std::string& guid, bool active = true) {
    CRSSFeed article = Article(title, description);
    article.Link = link;
    article.Guid = guid;
    article.Active = active;
    return article;
}

TEST(IsKnownArticle, GuidsFirstThenLinksThenTitles) {
    struct Case {
        const char* what;
        CRSSFeed stored;
        CRSSFeed parsed;
        bool known;
    };
    const std::string v1 = "https://v.example/1";
    const std::string v2 = "https://v.example/2";
    // When both sides carry a guid, the guid decides, regardless of title fixes, text edits or
    // link changes. The exception is an equal guid with both a different title and a different
    // text, which counts as a new article. A guid missing on either side falls back to link and
    // title. A deleted entry matches only on an equal title, and its kept link or guid must also
    // match.
    const Case cases[] = {
        {"same title, other links", Item("Flutter", "", v1, ""), Item("Flutter", "", v2, ""),
         false},
        {"same title and link, other guids", Item("News", "d", v1, "g1"),
         Item("News", "d", v1, "g2"), false},
        {"same guid, title fixed", Item("Teh news", "d", v1, "g1"), Item("The news", "d", v2, "g1"),
         true},
        {"same guid, text edited", Item("News", "d", v1, "g1"), Item("News", "e", v1, "g1"), true},
        {"one guid for every item", Item("Work plan seminar", "a", v1, "g"),
         Item("School achievements", "b", v1, "g"), false},
        {"stored before guids were kept", Item("News", "d", v1, ""), Item("News", "d", v1, "g1"),
         true},
        {"the feed dropped its guids", Item("News", "d", v1, "g1"), Item("News", "d", v1, ""),
         true},
        {"stored without guid, other link", Item("News", "d", v1, ""), Item("News", "d", v2, "g1"),
         false},
        // Deleted articles: title, read mark, and since guids are kept also link and guid.
        {"deleted, same title", Item("Market report Monday", "", "", "", false),
         Item("Market report Monday", "x", v1, "g1"), true},
        {"deleted, start of its title", Item("Market report Monday", "", "", "", false),
         Item("Market report", "Shares rose.", v1, "g1"), false},
        {"deleted, end of its title", Item("Market report Monday", "", "", "", false),
         Item("Monday", "A quiet start.", v2, "g2"), false},
        {"deleted with guid, same guid", Item("Daily", "", v1, "g1", false),
         Item("Daily", "x", v1, "g1"), true},
        {"deleted with guid, same title", Item("Daily", "", v1, "g1", false),
         Item("Daily", "x", v2, "g2"), false},
        {"deleted with link, same title", Item("Daily", "", v1, "", false),
         Item("Daily", "x", v2, ""), false},
    };
    // Each case again uses a store of one entry, so only the pairwise rule is tested here.
    for (const Case& c : cases) {
        EXPECT_EQ(IsKnownArticle(c.parsed, {c.stored}), c.known) << c.what;
    }
}

// Several deleted entries under one title: a parsed article is the first of them in store
// order that it is not told apart from (both with a guid, or both with links that differ).
// An entry that takes a guid from a parsed article is told apart from the next one.
TEST(MergeNewArticles, ADeletedEntryIsFoundAmongManyOfTheSameTitle) {
    const std::string v1 = "https://v.example/1";
    const std::string v2 = "https://v.example/2";
    // Four deleted entries under one title: one with a link and a guid, one with neither, and two
    // with a link but no guid.
    ArticleList stored = {Item("Daily", "", v1, "g1", false), Item("Daily", "", "", "", false),
                          Item("Daily", "", v2, "", false), Item("Daily", "", v1, "", false)};
    struct Step {
        CRSSFeed parsed;
        std::size_t added;
        // Comparing guids before and after each step shows which stored entry the parsed article
        // was matched to.
        std::vector<std::string> guids;  // of the stored entries afterwards
    };
    const Step steps[] = {
        {Item("Daily", "x", v1, "g1"), 0, {"g1", "", "", ""}},
        // The same link and title, and no guid of its own yet: it takes the feed's.
        {Item("Daily", "x", v2, "g3"), 0, {"g1", "", "g3", ""}},
        // That one has a guid now: the first entry without guid and without link.
        {Item("Daily", "x", v2, "g4"), 0, {"g1", "g4", "g3", ""}},
        // Each is told apart now, and the last has another link: a new article.
        {Item("Daily", "x", v2, "g5"), 1, {"g1", "g4", "g3", ""}},
        // No guid: the first entry with the same link.
        {Item("Daily", "y", v1, ""), 0, {"g1", "g4", "g3", ""}},
        {Item("Daily", "x", v1, "g6"), 0, {"g1", "g4", "g3", "g6"}},
        {Item("Daily", "x", "", "g7"), 1, {"g1", "g4", "g3", "g6"}},
    };
    for (const Step& step : steps) {
        // The merge works on a copy, so each step starts from the state the previous step left.
        ArticleList merged = stored;
        EXPECT_EQ(MergeNewArticles({step.parsed}, merged), step.added) << step.parsed.Guid;
        // New articles go on top, so the four stored entries are always the last four; trimming
        // back to them keeps the store at four entries for the next step.
        stored.assign(merged.end() - 4, merged.end());
        std::vector<std::string> guids;
        for (const CRSSFeed& article : stored) {
            guids.push_back(article.Guid);
        }
        EXPECT_EQ(guids, step.guids) << step.parsed.Guid;
    }
}

// The feed document is read from the test data directory; a failed reading fails the test with its
// Reason, and the test carries on with whatever Articles the reading holds.
ArticleList ReadFixture(const std::string& name) {
    const FeedReading reading = ReadFeedBytes(test::ReadTextFile(test::DataFile("feeds/" + name)),
                                              "", "https://example.org/feed", 0);
    EXPECT_TRUE(reading.Ok) << reading.Reason;
    return reading.Feed.Articles;
}

TEST(MergeNewArticles, VideosWithTheSameTitleAreTwoArticles) {
    // The fixture holds two items with the same title and different guids.
    const ArticleList parsed = ReadFixture("videos_with_the_same_title.xml");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].Guid, "yt:video:aaaaaaaaaaa");
    ArticleList stored;
    // Both items are added to an empty store; merging the same document again adds nothing.
    EXPECT_EQ(MergeNewArticles(parsed, stored), 2u);
    EXPECT_EQ(MergeNewArticles(parsed, stored), 0u);
}

TEST(MergeNewArticles, ADeletedArticleKeepsOnlyItselfFromComingBack) {
    // Deleted by an earlier version: the title alone is left of it.
    ArticleList stored = {Item("Market report Monday", "", "", "", false)};
    const ArticleList parsed = ReadFixture("market_reports.xml");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].Guid, "markets-2024-05-14");
    // A deleted entry matches only an equal title, so both articles whose titles are parts of it
    // are new; they go on top in feed order, with the deleted entry last.
    EXPECT_EQ(MergeNewArticles(parsed, stored), 2u);
    EXPECT_EQ(Titles(stored),
              (std::vector<std::string>{"Market report", "Monday", "Market report Monday"}));
    EXPECT_EQ(MergeNewArticles(parsed, stored), 0u);
}

TEST(MergeNewArticles, ArticlesStoredInTheirEarlierReadingStayKnown) {
    // Written by the earlier reading: the raw title and the summary, the link untrimmed.
    CRSSFeed stored = Linked("Hello &#8211; world", " http://e.org/1 ");
    stored.Description = "The excerpt";
    ArticleList store = {stored};
    // Read now: the decoded title, the full content, the trimmed link.
    CRSSFeed parsed = Linked("Hello \xe2\x80\x93 world", "http://e.org/1");
    parsed.Description = "<p>The whole post</p>";
    // Without the earlier reading, the stored form differs in title, description and link. Given
    // the earlier reading, the parsed article matches the entry that form produced, so nothing is
    // added.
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
    // New A appears twice in the document but is added once, and Old 1 is already known, which
    // leaves two additions.
    EXPECT_EQ(MergeNewArticles(parsed, stored), 2u);
    EXPECT_EQ(Titles(stored), (std::vector<std::string>{"New A", "New B", "Old 1", "Old 2"}));
}

TEST(MergeNewArticles, ADeletedArticleNeverComesBack) {
    CRSSFeed deleted = Article("Gone", "");
    deleted.Active = false;
    ArticleList stored = {deleted};
    for (int run = 0; run < 3; ++run) {
        // Repeated runs must not add the article again, nor give the deleted entry back its full
        // text.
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
    // A deadline equal to the current clock reading is already reached at the merge's first check.
    budget.Deadline = ThreadCpuClock::now();  // already over
    // The merge adds nothing and reports the stop through complete; the store stays empty, so a
    // cut-off merge leaves no partial result behind.
    EXPECT_EQ(MergeNewArticles(parsed, stored, {}, budget, &complete), 0u);
    EXPECT_FALSE(complete);
    EXPECT_TRUE(stored.empty());

    // Clearing the deadline removes the limit, so all 1000 distinct titles are added and the merge
    // reports that it completed.
    budget.Deadline.reset();
    EXPECT_EQ(MergeNewArticles(parsed, stored, {}, budget, &complete), 1000u);
    EXPECT_TRUE(complete);
}

// An article as the merge leaves it: what the list shows of it and its marks.
std::string Summary(const CRSSFeed& article) {
    // Fields are joined with " | "; the read and deleted marks are appended only when they apply,
    // so an unread, active article has exactly four fields.
    return article.Title + " | " + article.Description + " | " + article.Date + " | " +
           article.Link + (article.Readed ? " | read" : "") + (article.Active ? "" : " | deleted");
}

std::vector<std::string> Summaries(const ArticleList& articles) {
    std::vector<std::string> summaries;
    for (const CRSSFeed& article : articles) {
        summaries.push_back(Summary(article));
    }
    return summaries;
}

// The article is taken by value, so the caller's copy keeps its own date and read mark.
CRSSFeed Dated(CRSSFeed article, const std::string& date, bool readed = false) {
    article.Date = date;
    article.Readed = readed;
    return article;
}

TEST(MergeNewArticles, AnArticleTheFeedEditedIsUpdatedInPlace) {
    struct Case {
        const char* what;
        ArticleList stored;
        ArticleList parsed;
        std::size_t added;
        std::vector<std::string> after;
    };
    const std::string a = "https://e.org/a";
    const std::string b = "https://e.org/b";
    const std::string monday = "2026-12-14 09:00:00";
    const std::string tuesday = "2026-12-15 11:30:00";
    // The date an item without one gets: the download's time (PullTime "2026-12-13 10:00").
    const std::string undated = "2026-12-13 10:00:42";
    // In these cases an edit replaces the text, date, title or link in place and keeps the read
    // mark. A deleted entry stays reduced and deleted even when the feed edits it. An item whose
    // date equals what a dateless item gets keeps the stored date. An equal guid with a different
    // title and text still makes a new article.
    const Case cases[] = {
        {"edited text",
         {Dated(Item("Rates held", "Old text", a, "g1"), monday)},
         {Dated(Item("Rates held", "New text", a, "g1"), monday)},
         0,
         {"Rates held | New text | " + monday + " | " + a}},
        {"edited date",
         {Dated(Item("Rates held", "Text", a, ""), monday)},
         {Dated(Item("Rates held", "Text", a, ""), tuesday)},
         0,
         {"Rates held | Text | " + tuesday + " | " + a}},
        {"changed title, same guid",
         {Dated(Item("Rates hedl", "Text", a, "g1"), monday)},
         {Dated(Item("Rates held", "Text", b, "g1"), monday)},
         0,
         {"Rates held | Text | " + monday + " | " + b}},
        {"changed title and text, same guid, among other guids",
         {Dated(Item("Rates hedl", "Old text", a, "g1"), monday)},
         {Dated(Item("Rates held", "New text", a, "g1"), tuesday),
          Dated(Item("Fresh", "f", b, "g2"), tuesday)},
         1,
         {"Fresh | f | " + tuesday + " | " + b, "Rates held | New text | " + tuesday + " | " + a}},
        {"no guids, same link and title",
         {Dated(Item("Rates held", "Old text", a, ""), monday)},
         {Dated(Item("Rates held", "New text", a, ""), tuesday)},
         0,
         {"Rates held | New text | " + tuesday + " | " + a}},
        {"stored without guid, the feed now gives one",
         {Dated(Item("Rates held", "Old text", a, ""), monday)},
         {Dated(Item("Rates held", "New text", a, "g1"), monday)},
         0,
         {"Rates held | New text | " + monday + " | " + a}},
        {"deleted article edited",
         {Item("Rates held", "", a, "g1", false)},
         {Dated(Item("Rates held (update)", "New text", b, "g1"), tuesday),
          Dated(Item("Fresh", "f", b, "g2"), tuesday)},
         1,
         {"Fresh | f | " + tuesday + " | " + b, "Rates held |  |  | " + a + " | deleted"}},
        {"deleted article without guid edited",
         {Item("Rates held", "", a, "", false)},
         {Dated(Item("Rates held", "New text", a, ""), tuesday)},
         0,
         {"Rates held |  |  | " + a + " | deleted"}},
        {"read article edited stays read",
         {Dated(Item("Rates held", "Old text", a, ""), monday, true)},
         {Dated(Item("Rates held", "New text", a, ""), monday)},
         0,
         {"Rates held | New text | " + monday + " | " + a + " | read"}},
        {"an item without a date keeps the stored date",
         {Dated(Item("Rates held", "Text", a, ""), monday)},
         {Dated(Item("Rates held", "Text", a, ""), undated)},
         0,
         {"Rates held | Text | " + monday + " | " + a}},
        {"genuinely new item still counted",
         {Dated(Item("Rates held", "Text", a, "g1"), monday, true)},
         {Dated(Item("Fresh", "f", b, "g2"), tuesday),
          Dated(Item("Rates held", "Text", a, "g1"), monday)},
         1,
         {"Fresh | f | " + tuesday + " | " + b,
          "Rates held | Text | " + monday + " | " + a + " | read"}},
        {"one guid for every item: its items stay apart",
         {Dated(Item("Work plan seminar", "a", a, "g"), monday)},
         {Dated(Item("Work plan seminar", "a", a, "g"), monday),
          Dated(Item("School achievements", "b", a, "g"), monday)},
         1,
         {"School achievements | b | " + monday + " | " + a,
          "Work plan seminar | a | " + monday + " | " + a}},
    };
    for (const Case& c : cases) {
        ArticleList stored = c.stored;
        std::size_t changed = 0;
        // changed receives how many stored articles the merge altered; the default budget sets no
        // deadline, and passing nullptr skips the completeness report.
        EXPECT_EQ(MergeNewArticles(c.parsed, stored, {}, {}, nullptr, &changed), c.added) << c.what;
        EXPECT_EQ(Summaries(stored), c.after) << c.what;
        // The same document again changes nothing more.
        EXPECT_EQ(MergeNewArticles(c.parsed, stored, {}, {}, nullptr, &changed), 0u) << c.what;
        EXPECT_EQ(changed, 0u) << c.what;
        EXPECT_EQ(Summaries(stored), c.after) << c.what;
    }
}

// MergeIntoStoreFileLocked is only called with ArticleFilesMutex held; Merge takes the lock around
// each call, and the tests that call it directly take the lock themselves.
class StoreFileMergeTest : public ::testing::Test {
  protected:
    MergeResult Merge(const ArticleList& parsed) {
        std::lock_guard<std::mutex> lock(ArticleFilesMutex());
        return MergeIntoStoreFileLocked(path, parsed);
    }

    test::TempDir dir;
    // Members are initialised in declaration order, so dir exists before path is built inside it.
    std::string path = dir.File("GroupFeed.config");
};

TEST_F(StoreFileMergeTest, AFirstUpdateCreatesTheFileWithEveryArticle) {
    // The store file does not exist before this call; the merge creates it and reports Saved.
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
    // An unchanged write time shows the file was not rewritten when nothing was added.
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST_F(StoreFileMergeTest, AMergeCancelledByTheEndingProgramWritesNothing) {
    Merge({Article("A")});
    const auto before = std::filesystem::last_write_time(path);
    // The flag is already true when the merge starts; it is read through budget.Cancel.
    const std::atomic<bool> ending{true};
    MergeBudget budget;
    budget.Cancel = &ending;
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const MergeResult result = MergeIntoStoreFileLocked(path, {Article("B")}, {}, budget);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.Added, 0u);
    // A cancelled merge reports Cancelled, adds nothing and leaves the existing file as it was.
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST_F(StoreFileMergeTest, AnUnwritableStoreIsReported) {
    // The parent directory does not exist, so the file cannot be written.
    const std::string unwritable = dir.File("missing/GroupFeed.config");
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const MergeResult result = MergeIntoStoreFileLocked(unwritable, {Article("A")});
    // Added still counts the merged article even though nothing was saved; callers have to check
    // Saved separately.
    EXPECT_EQ(result.Added, 1u);
    EXPECT_FALSE(result.Saved);
}

TEST_F(StoreFileMergeTest, ArticlesStoredWithoutGuidsStayKnownAndTakeTheirGuids) {
    ArticleList parsed = ReadFixture("videos_with_the_same_title.xml");
    ASSERT_EQ(parsed.size(), 2u);
    // The store an earlier version wrote: no guids.
    ArticleList earlierStore = parsed;
    for (CRSSFeed& article : earlierStore) {
        article.Guid.clear();
    }
    // The read mark lets the test check that filling in guids keeps the other marks of an entry.
    earlierStore[1].Readed = true;
    ASSERT_TRUE(SaveArticles(path, ArticleFileMode::Update, earlierStore));
    // Confirms the written file really has no guids, so the merge below must match on link and
    // title.
    ASSERT_EQ(test::ReadTextFile(path).find("Guid="), std::string::npos);

    // No article is new, yet the store is rewritten, because the entries take the feed's guids.
    EXPECT_EQ(Merge(parsed).Added, 0u);
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Update, onDisk);
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[0].Guid, "yt:video:aaaaaaaaaaa");
    EXPECT_EQ(onDisk[1].Guid, "yt:video:bbbbbbbbbbb");
    EXPECT_TRUE(onDisk[1].Readed);

    const auto before = std::filesystem::last_write_time(path);
    test::WriteTextFile(dir.File("marker"), "");  // time passes on the file system
    // Once the guids are stored, the same document changes nothing, and the file is not written
    // again.
    EXPECT_EQ(Merge(parsed).Added, 0u);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST_F(StoreFileMergeTest, SavingTheShownListKeepsArticlesMergedMeanwhile) {
    Merge({Article("Old 1"), Article("Old 2")});
    ArticleList shown;
    LoadArticles(path, ArticleFileMode::Display, shown);
    shown[1].Readed = true;  // the user reads one

    Merge({Article("Fresh")});  // an update run adds one while the list is on screen

    // SaveDisplayedArticles combines the shown list with the current file instead of overwriting
    // it with the list alone.
    ASSERT_TRUE(SaveDisplayedArticles(path, shown));
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Display, onDisk);
    // The article merged while the list was shown stays on top, unread and active, and the read
    // mark from the shown list reaches Old 2.
    EXPECT_EQ(Titles(onDisk), (std::vector<std::string>{"Fresh", "Old 1", "Old 2"}));
    EXPECT_TRUE(onDisk[0].Active);
    EXPECT_FALSE(onDisk[0].Readed);
    EXPECT_TRUE(onDisk[2].Readed);
}

TEST_F(StoreFileMergeTest, StarsOfTheShownListLandInTheFileAndSurviveTheFeedsEdits) {
    CRSSFeed old2 = Article("Old 2");
    old2.Link = "http://example.org/old-2";
    Merge({Article("Old 1"), old2});
    ArticleList shown;
    LoadArticles(path, ArticleFileMode::Display, shown);
    // Index 1 is Old 2, because the first merge stored articles in feed order.
    shown[1].Starred = true;

    Merge({Article("Fresh")});  // an update run adds one while the list is on screen

    ASSERT_TRUE(SaveDisplayedArticles(path, shown));
    CRSSFeed edited = old2;
    edited.Description = "Corrected text";
    // The feed's edit replaces the description but must keep the star saved from the shown list.
    Merge({edited});  // the feed edits the starred article later on
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Display, onDisk);
    ASSERT_EQ(Titles(onDisk), (std::vector<std::string>{"Fresh", "Old 1", "Old 2"}));
    EXPECT_FALSE(onDisk[0].Starred);
    EXPECT_FALSE(onDisk[1].Starred);
    EXPECT_TRUE(onDisk[2].Starred);
    EXPECT_EQ(onDisk[2].Description, "Corrected text");
}

TEST_F(StoreFileMergeTest, SavingTheShownListOfANewFeedKeepsItsFirstArticles) {
    // The list was loaded while no file existed, so it is empty.
    const ArticleList shown;  // the feed had no file when it was opened
    Merge({Article("First")});
    ASSERT_TRUE(SaveDisplayedArticles(path, shown));
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Update, onDisk);
    // Saving the empty shown list keeps the article the update had merged rather than writing an
    // empty store.
    EXPECT_EQ(Titles(onDisk), (std::vector<std::string>{"First"}));
}

TEST_F(StoreFileMergeTest, SavingTheShownListWritesDeletedArticlesReduced) {
    Merge({Article("Keep"), Article("Drop")});
    ArticleList shown;
    LoadArticles(path, ArticleFileMode::Display, shown);
    // Deleting in the shown list marks the entry inactive; saving reduces it to a title without a
    // description.
    shown[1].Active = false;
    ASSERT_TRUE(SaveDisplayedArticles(path, shown));
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Update, onDisk);
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[1].Description, "");
    EXPECT_FALSE(onDisk[1].Active);
    EXPECT_EQ(onDisk[0].Description, "text");
}

TEST_F(StoreFileMergeTest, AnEditIsWrittenOnceAndKeepsTheArticlesPlaceAndMarks) {
    ArticleList store = {Item("Fresh", "f", "http://e/f", ""),
                         Dated(Item("Rates held", "Old text", "http://e/a", ""), "", true)};
    ASSERT_TRUE(SaveArticles(path, ArticleFileMode::Update, store));
    // The feed now gives the two articles in the reverse of the store order; the merge still keeps
    // each at its stored place.
    const ArticleList edited = {Item("Rates held", "New text", "http://e/a", ""),
                                Item("Fresh", "f", "http://e/f", "")};
    const MergeResult result = Merge(edited);
    EXPECT_EQ(result.Added, 0u);
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Update, onDisk);
    // The empty date field comes from Item, which sets no date, and Dated keeps it empty while
    // setting the read mark.
    EXPECT_EQ(Summaries(onDisk),
              (std::vector<std::string>{"Fresh | f |  | http://e/f",
                                        "Rates held | New text |  | http://e/a | read"}));

    const auto before = std::filesystem::last_write_time(path);
    test::WriteTextFile(dir.File("marker"), "");  // time passes on the file system
    EXPECT_EQ(Merge(edited).Added, 0u);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST_F(StoreFileMergeTest, SavingTheShownListKeepsTheEditsMergedMeanwhile) {
    // Two articles are stored first, then shown to the user.
    Merge({Item("Rates hedl", "Old text", "http://e/a", "g1"),
           Item("Other", "o", "http://e/o", "g2")});
    ArticleList shown;
    LoadArticles(path, ArticleFileMode::Display, shown);
    shown[0].Readed = true;   // the user reads the one
    shown[1].Active = false;  // and deletes the other

    // An update run brings the feed's edits of both and a new article meanwhile.
    EXPECT_EQ(
        Merge({Item("Rates held", "New text", "http://e/a", "g1"),
               Item("Other", "o2", "http://e/o", "g2"), Item("Fresh", "f", "http://e/f", "g3")})
            .Added,
        1u);

    // The read and deleted marks come from the shown list, while the new title, the new text and
    // the Fresh article come from the update in between.
    ASSERT_TRUE(SaveDisplayedArticles(path, shown));
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Update, onDisk);
    // The deleted entry stays reduced even though the feed edited its text in the meantime.
    EXPECT_EQ(Summaries(onDisk),
              (std::vector<std::string>{"Fresh | f |  | http://e/f",
                                        "Rates held | New text |  | http://e/a | read",
                                        "Other |  |  | http://e/o | deleted"}));
}

}  // namespace
}  // namespace kestrova
