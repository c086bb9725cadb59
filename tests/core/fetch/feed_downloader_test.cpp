/*
 * Drives FeedDownloader against a local HTTP test server. Each test serves or handles a path, adds
 * a feed to the News group, and calls UpdateFeed or Update with a group and a feed index.
 * UpdateFeed returns the count of new articles: 0 for skipped, empty or unchanged feeds, or the
 * codes kUpdateDownloadError and kUpdateInternalError. Update returns a FeedResult that also
 * carries NotModified and ReadPartly. The tests read the feed's store file back and check Unread,
 * the temp file, the shared busyFeed and downloadingFeed markers, the observer's refresh calls and
 * LastReason; handlers that change the store mid-download show that feeds are found again by their
 * ID.
 */
#include "core/fetch/feed_downloader.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/fetch/feed_test_support.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"
#include "core/model/text_utils.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::HttpTestServer;
using test::RecordingObserver;
using test::RssFeed;

// Uses store, server, downloader, observer, programDirectory, busyFeed and downloadingFeed from
// test::FeedTestBench, and adds helpers that put feeds into one group and read their store files
// back.
class FeedDownloaderTest : public ::testing::Test, protected test::FeedTestBench {
  protected:
    FeedDownloaderTest() {
        // Five seconds bounds every download here; the stall test lowers it to one.
        store.TimeOut = 5;
        group = store.AddGroup("News");
    }

    std::uint32_t AddFeed(const std::string& name, const std::string& path) {
        // Returns the new feed's ID, which the refresh call text and the moved-feed test compare
        // against.
        return *store.AddFeed(group, server.Url(path), name);
    }

    std::string StorePath(const std::string& feedName) const {
        // Store files are placed by group and feed name under the program directory, so renaming a
        // feed changes this path.
        return ArticleStorePath(programDirectory, "News", feedName);
    }

    ArticleList Stored(const std::string& feedName) const {
        ArticleList articles;
        // Reads the feed's store file back as the articles the downloader has merged.
        LoadArticles(StorePath(feedName), ArticleFileMode::Update, articles);
        return articles;
    }

    std::int32_t group;
};

TEST_F(FeedDownloaderTest, FetchesParsesAndMergesANewFeed) {
    server.Serve("/feed.xml", 200, RssFeed(3));
    const std::uint32_t id = AddFeed("Feed", "/feed.xml");

    // The arguments are the group, the feed index, a flag that suppresses the tree refresh when
    // true, and the observer; the result is the number of new articles.
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), 3);

    const ArticleList stored = Stored("Feed");
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].Title, "Item 1");
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 3u);
    // Exactly one refresh is reported for the updated feed, and its text carries the ID that
    // AddFeed returned.
    EXPECT_EQ(observer.Calls(), std::vector<std::string>{"refresh: 0/" + std::to_string(id)});
    // The download goes through a temp file in the program directory, and that file is gone once
    // the feed is merged.
    EXPECT_FALSE(FileExists(downloader.TempPath()));
    EXPECT_EQ(downloader.TempPath(), programDirectory + "kestrovatmp.xml");
    // Both markers are back to the empty FeedPosition afterwards, so a later update of the same
    // feed is not skipped as busy.
    EXPECT_EQ(busyFeed.load(), FeedPosition{});
    EXPECT_EQ(downloadingFeed.load(), FeedPosition{});
    EXPECT_EQ(server.LastRequestHeader("/feed.xml", "User-Agent"), "Kestrova/0.9.8.1075");

    // The same document again brings nothing new and changes nothing.
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), 0);
    // Unread stays 3: articles already stored are recognised and not counted again.
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 3u);
}

TEST_F(FeedDownloaderTest, NewArticlesGoOnTopOfTheStore) {
    server.Serve("/feed.xml", 200, RssFeed(2, "Old"));
    AddFeed("Feed", "/feed.xml");
    ASSERT_EQ(downloader.UpdateFeed(group, 0, false, observer), 2);
    server.Serve("/feed.xml", 200, RssFeed(1, "New") + "");
    ASSERT_EQ(downloader.UpdateFeed(group, 0, false, observer), 1);
    const ArticleList stored = Stored("Feed");
    ASSERT_EQ(stored.size(), 3u);
    // New articles are put before the stored ones, so the fresh New 1 is first and Old 1 follows
    // it.
    EXPECT_EQ(stored[0].Title, "New 1");
    EXPECT_EQ(stored[1].Title, "Old 1");
    // Unread adds up both runs: 2 from the first plus 1 new.
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 3u);
}

TEST_F(FeedDownloaderTest, NoTreeRefreshWhenAskedNotToOrWhileInTheTray) {
    server.Serve("/a.xml", 200, RssFeed(1, "A"));
    server.Serve("/b.xml", 200, RssFeed(1, "B"));
    AddFeed("A", "/a.xml");
    AddFeed("B", "/b.xml");
    // true suppresses the refresh; the second update passes false but stays silent because
    // observer.inTray is set.
    EXPECT_EQ(downloader.UpdateFeed(group, 0, true, observer), 1);
    observer.inTray = true;
    EXPECT_EQ(downloader.UpdateFeed(group, 1, false, observer), 1);
    EXPECT_TRUE(observer.Calls().empty());
}

TEST_F(FeedDownloaderTest, FailuresLeaveStoreAndCountUnchanged) {
    struct Case {
        const char* path;
        int status;
        std::string body;
        int expected;
    };
    // A 404, a cut-off document and an HTML page are download errors, while a well-formed feed
    // with an empty channel succeeds with 0 new articles. The cut-off body has no complete item,
    // so there is nothing to keep partially. In every case no store file appears and Unread stays
    // 0.
    const Case cases[] = {
        {"/missing.xml", 404, "<html>not found</html>", kUpdateDownloadError},
        {"/broken.xml", 200, "<rss><channel><item><title>x</title>", kUpdateDownloadError},
        {"/html.xml", 200, "<html><body>Error<br></body></html>", kUpdateDownloadError},
        {"/empty.xml", 200, "<rss version='2.0'><channel/></rss>", 0},
    };
    for (const Case& c : cases) {
        server.Serve(c.path, c.status, c.body);
        const std::string name = std::string("Feed") + c.path;
        // Names are built from the path, which holds a slash, so they are made safe for a file
        // name both here and in StorePath below.
        store.AddFeed(group, server.Url(c.path), MakeFileNameSafe(name));
        // Each new feed is the last in the group, so its index is FeedCount minus one.
        const std::size_t index = store.Group(group).FeedCount() - 1;
        EXPECT_EQ(downloader.UpdateFeed(group, static_cast<std::int32_t>(index), false, observer),
                  c.expected)
            << c.path;
        EXPECT_FALSE(FileExists(StorePath(MakeFileNameSafe(name)))) << c.path;
        EXPECT_EQ(store.Group(group).Feed(index).Unread, 0u) << c.path;
        EXPECT_FALSE(FileExists(downloader.TempPath())) << c.path;
    }
}

TEST_F(FeedDownloaderTest, AServerThatSendsNothingIsAbandonedAfterTheTimeOut) {
    // ServeNothing takes the request but never answers, so only the store's TimeOut ends the wait.
    server.ServeNothing("/stall.xml");
    AddFeed("Stall", "/stall.xml");
    store.TimeOut = 1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), kUpdateDownloadError);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // At least the one-second time-out passes, and staying under five seconds shows the lowered
    // value was used rather than the fixture's default.
    EXPECT_GE(elapsed, std::chrono::seconds(1));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    EXPECT_FALSE(FileExists(downloader.TempPath()));
    // The downloading marker is cleared on the failure path too.
    EXPECT_EQ(downloadingFeed.load(), FeedPosition{});
}

TEST_F(FeedDownloaderTest, ValidatorsGoWithTheNextRequestWhileTheStoredCopyExists) {
    // A server that knows only Last-Modified; the second request carries it back.
    const std::string stamp = "Sun, 13 Dec 2026 10:00:00 GMT";
    // Counts full answers, so the test can tell a 304 from a fresh download.
    std::atomic<int> fullAnswers{0};
    server.Handle("/feed.xml", [&](const httplib::Request& request, httplib::Response& response) {
        response.set_header("Last-Modified", stamp);
        // Answers 304 only when the request sends the exact Last-Modified value back.
        if (request.get_header_value("If-Modified-Since") == stamp) {
            response.status = 304;
            return;
        }
        ++fullAnswers;
        response.set_content(RssFeed(2), "application/xml");
    });
    AddFeed("Feed", "/feed.xml");
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), 2);
    // The first request carries no If-Modified-Since because nothing is stored yet.
    EXPECT_EQ(server.LastRequestHeader("/feed.xml", "If-Modified-Since"), "");
    // The request names the feed types it takes, before XML and anything else.
    EXPECT_EQ(server.LastRequestHeader("/feed.xml", "Accept"),
              "application/rss+xml, application/atom+xml, application/rdf+xml, "
              "application/feed+json, application/xml;q=0.9, text/xml;q=0.9, */*;q=0.8");

    // Update rather than UpdateFeed, to read NotModified from the FeedResult; a 304 counts as
    // success with no new articles.
    const FeedResult unchanged = downloader.Update(group, 0, false, observer);
    EXPECT_EQ(server.LastRequestHeader("/feed.xml", "If-Modified-Since"), stamp);
    EXPECT_TRUE(unchanged.Succeeded());
    EXPECT_TRUE(unchanged.NotModified);
    EXPECT_EQ(unchanged.NewArticles, 0);
    EXPECT_EQ(fullAnswers.load(), 1);
    // The 304 leaves the stored articles and the unread count as they were.
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 2u);

    // Without its store file the feed is asked for in full: a 304 would leave it empty.
    ASSERT_TRUE(RemoveFileIfExists(StorePath("Feed")));
    // Two new articles again: with the store file gone, the full answer fills it anew.
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), 2);
    EXPECT_EQ(fullAnswers.load(), 2);
    EXPECT_EQ(Stored("Feed").size(), 2u);

    // A feed renamed since (another store file) is asked for in full as well.
    store.RenameFeed(group, 0, "Renamed");
    // The renamed feed has no store file under its new name yet, so no validator is sent and the
    // server answers in full.
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), 2);
    EXPECT_EQ(fullAnswers.load(), 3);
}

TEST_F(FeedDownloaderTest, AnOversizeFeedIsRefused) {
    server.Serve("/big.xml", 200, RssFeed(200));
    AddFeed("Big", "/big.xml");
    // 1000 bytes is far below a 200-item document, so the body is over the limit and nothing is
    // stored.
    downloader.MaxDownloadBytes = 1000;
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), kUpdateDownloadError);
    EXPECT_FALSE(FileExists(StorePath("Big")));
}

TEST_F(FeedDownloaderTest, SkippedFeedsAreNotDownloadedAndKeepTheMarkers) {
    server.Serve("/feed.xml", 200, RssFeed(1));
    AddFeed("Feed", "/feed.xml");
    // A feed in a group that is then deleted; its position must never be fetched.
    const std::int32_t deleted = store.AddGroup("Gone");
    store.AddFeed(deleted, server.Url("/feed.xml"), "Feed");
    store.DeleteGroup(deleted, programDirectory);

    EXPECT_EQ(downloader.UpdateFeed(group, 1, false, observer), 0);  // past the last feed
    EXPECT_EQ(downloader.UpdateFeed(group, -1, false, observer), 0);
    EXPECT_EQ(downloader.UpdateFeed(7, 0, false, observer), 0);        // no such group
    EXPECT_EQ(downloader.UpdateFeed(deleted, 0, false, observer), 0);  // deleted group
    // busyFeed names this feed as open, so the downloader skips it and leaves the marker for
    // whoever set it.
    busyFeed = FeedPosition{group, 0};                                 // open in the list
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), 0);
    EXPECT_EQ(busyFeed.load(), (FeedPosition{group, 0}));
    // None of the skipped calls reached the server, although the feed at index 0 of group is
    // valid.
    EXPECT_EQ(server.RequestCount("/feed.xml"), 0);
}

TEST_F(FeedDownloaderTest, AFeedDeletedDuringItsDownloadGetsNothingWritten) {
    AddFeed("Doomed", "/doomed.xml");
    AddFeed("Other", "/other.xml");
    // The handler runs before the body is sent, so the feed is already gone from the store when
    // the downloader comes to merge.
    server.Handle("/doomed.xml", [&](const httplib::Request&, httplib::Response& response) {
        store.RemoveFeed(group, 0, programDirectory);  // the user deletes it meanwhile
        response.set_content(RssFeed(4), "application/xml");
    });
    // 0 because no feed with the doomed feed's ID is left, and nothing is written to the feed that
    // now sits at index 0.
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), 0);
    EXPECT_FALSE(FileExists(StorePath("Doomed")));
    EXPECT_FALSE(FileExists(StorePath("Other")));
    ASSERT_EQ(store.Group(group).FeedCount(), 1u);
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 0u);  // "Other" now sits at index 0
}

TEST_F(FeedDownloaderTest, AFeedMovedOrRenamedDuringItsDownloadIsFoundByItsId) {
    AddFeed("First", "/first.xml");
    const std::uint32_t id = AddFeed("Second", "/second.xml");
    server.Handle("/second.xml", [&](const httplib::Request&, httplib::Response& response) {
        store.RemoveFeed(group, 0, programDirectory);  // "Second" moves to index 0
        store.RenameFeed(group, 0, "Renamed");
        response.set_content(RssFeed(2), "application/xml");
    });
    // Called with the old index 1; the result goes to the feed with the same ID, now at index 0
    // under its new name.
    EXPECT_EQ(downloader.UpdateFeed(group, 1, false, observer), 2);
    ASSERT_EQ(store.Group(group).FeedCount(), 1u);
    EXPECT_EQ(store.Group(group).Feed(0).ID, id);
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 2u);
    EXPECT_EQ(Stored("Renamed").size(), 2u);
    // Nothing is written under the old name, so the store path is taken from the feed as it stands
    // after the download.
    EXPECT_FALSE(FileExists(StorePath("Second")));
}

TEST_F(FeedDownloaderTest, AStoreThatCannotBeWrittenIsAnInternalError) {
    server.Serve("/feed.xml", 200, RssFeed(2));
    AddFeed("Blocked", "/feed.xml");
    // A directory where the store file should be: the file can never be written.
    ASSERT_TRUE(MakeDirectories(StorePath("Blocked")));
    // A store that cannot be written is kUpdateInternalError rather than a download error, and the
    // unread count is not raised.
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), kUpdateInternalError);
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 0u);
    // rfind with position 0 tests only for the prefix, so the path that follows in the reason may
    // vary.
    EXPECT_EQ(downloader.LastReason().rfind("cannot write ", 0), 0u) << downloader.LastReason();
}

TEST_F(FeedDownloaderTest, AFeedWithAnOverLongNameIsStoredUnderAShortenedName) {
    server.Serve("/feed.xml", 200, RssFeed(2));
    // 90 CJK characters: 270 bytes, more than a file name may have.
    std::string name;
    for (int i = 0; i < 90; ++i) {
        name += "\xe6\x96\xb0";
    }
    AddFeed(name, "/feed.xml");
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), 2);
    // StorePath is asked for the full name and finds the file, so ArticleStorePath itself shortens
    // an over-long name the same way the downloader does.
    EXPECT_TRUE(FileExists(StorePath(name)));
    // The next run finds them stored.
    EXPECT_EQ(downloader.UpdateFeed(group, 0, false, observer), 0);
}

TEST_F(FeedDownloaderTest, AFailedFeedKeepsItsReasonForTheRun) {
    // Each failed update replaces LastReason: with an HTTP status, with a root element that is not
    // a feed, or with the parser's message for a cut-off document.
    const std::pair<std::string, std::string> cases[] = {
        {"/missing.xml", "HTTP status 404"},
        {"/page.xml", "not a feed (root element html)"},
        {"/broken.xml", "not well-formed at line 2: Premature end of data in tag rss line 1"},
    };
    server.Serve("/page.xml", 200, "<html><body>Moved</body></html>", "text/html");
    server.Serve("/broken.xml", 200, "<rss>\n");
    for (const auto& [path, reason] : cases) {
        // The feed name is the path without its slash and extension: for /missing.xml, find('.')
        // is 8, so substr(1, 7) gives missing.
        AddFeed(path.substr(1, path.find('.') - 1), path);
        const std::int32_t index = static_cast<std::int32_t>(store.Group(group).FeedCount() - 1);
        // /missing.xml is never served, so the test server answers 404.
        EXPECT_EQ(downloader.UpdateFeed(group, index, false, observer), kUpdateDownloadError);
        EXPECT_EQ(downloader.LastReason(), reason);
    }
    server.Serve("/fine.xml", 200, test::RssFeed(1));
    AddFeed("Fine", "/fine.xml");
    const std::int32_t index = static_cast<std::int32_t>(store.Group(group).FeedCount() - 1);
    EXPECT_EQ(downloader.UpdateFeed(group, index, false, observer), 1);
    // A successful update clears the reason the previous failure left.
    EXPECT_EQ(downloader.LastReason(), "");
}

// A document that breaks off after some items gives those and says so; the rest come with a
// later update that reads whole.
TEST_F(FeedDownloaderTest, ABrokenFeedGivesTheArticlesBeforeItsFaultWithANote) {
    // The document is cut inside the third item, so items 1 and 2 are complete before the fault.
    const std::string whole = RssFeed(3);
    server.Serve("/feed.xml", 200,
                 whole.substr(0, whole.find("<item><title>Item 3")) + "<item><ti");
    AddFeed("Feed", "/feed.xml");
    // Succeeds despite the fault; ReadPartly holds the parser's message, and FeedResultNote turns
    // it into the note shown to the user.
    const FeedResult partly = downloader.Update(group, 0, false, observer);
    ASSERT_TRUE(partly.Succeeded()) << FeedFailureReason(partly);
    EXPECT_EQ(partly.NewArticles, 2);
    EXPECT_EQ(partly.ReadPartly.rfind("not well-formed at line 1: ", 0), 0u) << partly.ReadPartly;
    EXPECT_EQ(FeedResultNote(partly).rfind(
                  "teilweise gelesen: Nicht wohlgeformt in Zeile 1\nDetails: ", 0),
              0u)
        << FeedResultNote(partly);
    ASSERT_EQ(Stored("Feed").size(), 2u);
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 2u);

    server.Serve("/feed.xml", 200, whole);
    // The whole document brings only Item 3 as new, since the two kept earlier are recognised;
    // ReadPartly and the note are empty again.
    const FeedResult complete = downloader.Update(group, 0, false, observer);
    EXPECT_EQ(complete.NewArticles, 1);
    EXPECT_EQ(complete.ReadPartly, "");
    EXPECT_EQ(FeedResultNote(complete), "");
}

}  // namespace
}  // namespace kestrova
