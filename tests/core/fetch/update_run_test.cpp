#include "core/fetch/update_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/fetch/feed_downloader.h"
#include "core/fetch/feed_test_support.h"
#include "core/lang/load_text.h"
#include "core/model/utf8.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using namespace std::chrono_literals;
using test::HttpTestServer;
using test::RecordingObserver;
using test::RssFeed;

class UpdateRunTest : public ::testing::Test, protected test::FeedTestBench {
  protected:
    void SetUp() override {
        SetCurrentLanguage(nullptr);  // the German built-in texts
        store.TimeOut = 5;
        runner.SetObserver(&observer);
    }

    void TearDown() override { runner.Wait(); }

    void AddFeed(std::int32_t group, const std::string& name, const std::string& path) {
        store.AddFeed(group, server.Url(path), name);
    }

    // Starts the run and waits for its end.
    std::vector<std::string> Run(const UpdateRequest& request) {
        EXPECT_TRUE(runner.TryStart(request));
        runner.Wait();
        EXPECT_FALSE(runner.Running());
        return observer.Calls();
    }

    UpdateRunner runner{store, downloader, busyFeed};
};

TEST_F(UpdateRunTest, AllGroupsRunReportsEachFeedAndTheSummary) {
    const std::int32_t first = store.AddGroup("One");
    const std::int32_t second = store.AddGroup("Two");
    const std::int32_t deleted = store.AddGroup("Gone");
    server.Serve("/a", 200, RssFeed(3));
    server.Serve("/b", 404, "");
    server.Serve("/c", 200, RssFeed(4));
    server.Serve("/d", 200, "<rss version='2.0'><channel/></rss>");
    AddFeed(first, "A", "/a");
    AddFeed(first, "B", "/b");
    AddFeed(second, "C", "/c");
    AddFeed(second, "D", "/d");
    AddFeed(deleted, "X", "/x");
    store.DeleteGroup(deleted, programDirectory);

    const std::vector<std::string> calls = Run(UpdateRequest::AllGroupsRun(false));

    std::vector<std::string> shown;
    for (const std::string& call : calls) {
        if (call.rfind("refresh", 0) != 0) {
            shown.push_back(call);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "progress: Lade Feed : A", "progress: Lade Feed : B",
                         "progress: Lade Feed : C", "progress: Lade Feed : D",
                         "summary: 3 von 4 RSS Feeds erfolgreich aktualisiert. Sie haben 7 neue "
                         "Nachrichten.",
                         "finished: 0"}));
    EXPECT_EQ(server.RequestCount("/x"), 0);
    EXPECT_EQ(store.Group(first).Feed(0).Unread, 3u);
    EXPECT_EQ(store.Group(second).Feed(0).Unread, 4u);
}

TEST_F(UpdateRunTest, AGroupRunCoversOnlyItsGroup) {
    const std::int32_t first = store.AddGroup("One");
    const std::int32_t second = store.AddGroup("Two");
    server.Serve("/a", 200, RssFeed(1));
    server.Serve("/b", 200, RssFeed(2));
    AddFeed(first, "A", "/a");
    AddFeed(second, "B", "/b");
    const std::vector<std::string> calls = Run(UpdateRequest::GroupRun(second));
    EXPECT_EQ(server.RequestCount("/a"), 0);
    EXPECT_EQ(server.RequestCount("/b"), 1);
    EXPECT_EQ(calls.at(calls.size() - 2),
              "summary: 1 von 1 RSS Feeds erfolgreich aktualisiert. Sie haben 2 neue Nachrichten.");
}

TEST_F(UpdateRunTest, WithoutFeedsARunEndsWithoutAnyText) {
    store.AddGroup("Empty");
    EXPECT_EQ(Run(UpdateRequest::AllGroupsRun(false)), std::vector<std::string>{"finished: 0"});
}

TEST_F(UpdateRunTest, LongStatusTextsAreCutToFiftySevenCharactersAndDots) {
    EXPECT_EQ(FitStatusText(std::string(60, 'x')), std::string(60, 'x'));
    // 61 characters, several of them two bytes long: cut by characters, never inside one.
    const std::string umlauts = "\xc3\xa4\xc3\xb6\xc3\xbc";
    std::string text = "Lade Feed : ";
    while (Utf8Length(text) < 61) {
        text += umlauts;
    }
    text = Utf8Prefix(text, 61);
    const std::string fitted = FitStatusText(text);
    EXPECT_EQ(fitted, Utf8Prefix(text, 57) + "...");
    EXPECT_EQ(Utf8Length(fitted), 60u);
    EXPECT_TRUE(IsValidUtf8(fitted));
}

TEST_F(UpdateRunTest, HiddenWindowGetsAPopupUnlessAQuietRunFoundNothing) {
    const std::int32_t group = store.AddGroup("G");
    server.Serve("/a", 200, RssFeed(2));
    AddFeed(group, "A", "/a");
    observer.inTray = true;

    EXPECT_EQ(Run(UpdateRequest::AllGroupsRun(false)),
              (std::vector<std::string>{"progress: Lade Feed : A",
                                        "popup: 2 neue Nachrichten 800/5000/500",
                                        "new-articles icon", "finished: 0"}));
    // Now nothing is new: a scheduled (quiet) run stays silent, a manual one says 0.
    const std::size_t before = observer.Calls().size();
    Run(UpdateRequest::AllGroupsRun(true));
    std::vector<std::string> calls = observer.Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + before, calls.end()),
              (std::vector<std::string>{"progress: Lade Feed : A", "finished: 0"}));

    const std::size_t manual = calls.size();
    Run(UpdateRequest::AllGroupsRun(false));
    calls = observer.Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + manual, calls.end()),
              (std::vector<std::string>{"progress: Lade Feed : A",
                                        "popup: 0 neue Nachrichten 800/5000/500", "finished: 0"}));

    const std::size_t grouped = calls.size();
    Run(UpdateRequest::GroupRun(group));
    calls = observer.Calls();
    EXPECT_EQ(calls.at(grouped + 1), "popup: 0 neue Nachrichten 800/5000/500");
}

TEST_F(UpdateRunTest, OneFeedRunReportsOnlyThroughItsResult) {
    const std::int32_t group = store.AddGroup("G");
    server.Serve("/a", 200, RssFeed(5));
    server.Serve("/b", 500, "");
    AddFeed(group, "A", "/a");
    AddFeed(group, "B", "/b");
    busyFeed = FeedPosition{group, 0};  // the feed is open in the article list

    EXPECT_EQ(Run(UpdateRequest::FeedRun(group, 0)), std::vector<std::string>{"finished: 5"});
    EXPECT_EQ(runner.LastSingleResult(), 5);
    EXPECT_EQ(busyFeed.load(), (FeedPosition{group, 0}));  // open again afterwards

    Run(UpdateRequest::FeedRun(group, 1));
    EXPECT_EQ(runner.LastSingleResult(), kUpdateDownloadError);
}

TEST_F(UpdateRunTest, TheFeedOpenInTheListIsSkippedUntilTheFirstDownloadOfARun) {
    const std::int32_t group = store.AddGroup("G");
    server.Serve("/a", 200, RssFeed(1));
    server.Serve("/b", 200, RssFeed(1));
    AddFeed(group, "A", "/a");
    AddFeed(group, "B", "/b");
    busyFeed = FeedPosition{group, 0};
    Run(UpdateRequest::AllGroupsRun(false));
    EXPECT_EQ(server.RequestCount("/a"), 0);
    EXPECT_EQ(server.RequestCount("/b"), 1);
}

TEST_F(UpdateRunTest, ExitingStopsTheRunBeforeItsNextFeedWithoutSummary) {
    const std::int32_t group = store.AddGroup("G");
    std::atomic<bool> firstArrived{false};
    server.Handle("/slow", [&](const httplib::Request&, httplib::Response& response) {
        firstArrived = true;
        server.Pause(300ms);
        response.set_content(RssFeed(1), "application/xml");
    });
    server.Serve("/next", 200, RssFeed(1));
    AddFeed(group, "Slow", "/slow");
    AddFeed(group, "Next", "/next");

    ASSERT_TRUE(runner.TryStart(UpdateRequest::AllGroupsRun(false)));
    while (!firstArrived.load()) {
        std::this_thread::sleep_for(1ms);
    }
    runner.SetExiting();
    runner.Wait();
    EXPECT_EQ(server.RequestCount("/next"), 0);
    for (const std::string& call : observer.Calls()) {
        EXPECT_EQ(call.find("summary"), std::string::npos) << call;
    }
}

TEST_F(UpdateRunTest, ASecondRequestDuringARunIsRefused) {
    const std::int32_t group = store.AddGroup("G");
    server.Handle("/slow", [&](const httplib::Request&, httplib::Response& response) {
        server.Pause(300ms);
        response.set_content(RssFeed(1), "application/xml");
    });
    AddFeed(group, "Slow", "/slow");
    ASSERT_TRUE(runner.TryStart(UpdateRequest::AllGroupsRun(false)));
    EXPECT_TRUE(runner.Running());
    EXPECT_FALSE(runner.TryStart(UpdateRequest::AllGroupsRun(true)));
    EXPECT_FALSE(runner.RunHere(UpdateRequest::GroupRun(group)));
    runner.Wait();
    EXPECT_EQ(server.RequestCount("/slow"), 1);
}

TEST_F(UpdateRunTest, RequestersRacingFromManyThreadsStartExactlyOneRun) {
    const std::int32_t group = store.AddGroup("G");
    server.Handle("/slow", [&](const httplib::Request&, httplib::Response& response) {
        server.Pause(200ms);
        response.set_content(RssFeed(1), "application/xml");
    });
    AddFeed(group, "Slow", "/slow");
    std::atomic<int> accepted{0};
    std::vector<std::thread> requesters;
    for (int i = 0; i < 8; ++i) {
        requesters.emplace_back([&] {
            if (runner.TryStart(UpdateRequest::AllGroupsRun(true))) {
                ++accepted;
            }
        });
    }
    for (std::thread& requester : requesters) {
        requester.join();
    }
    runner.Wait();
    EXPECT_EQ(accepted.load(), 1);
    EXPECT_EQ(server.RequestCount("/slow"), 1);
}

TEST_F(UpdateRunTest, TheUserInterfaceMayChangeTheStoreWhileARunWorks) {
    // Feeds are added and removed on this thread while the worker walks the same groups.
    const std::int32_t group = store.AddGroup("G");
    for (int i = 0; i < 20; ++i) {
        server.Serve("/f" + std::to_string(i), 200, RssFeed(2, "F" + std::to_string(i)));
        AddFeed(group, "F" + std::to_string(i), "/f" + std::to_string(i));
    }
    ASSERT_TRUE(runner.TryStart(UpdateRequest::AllGroupsRun(false)));
    for (int i = 0; i < 50 && runner.Running(); ++i) {
        store.AddFeed(group, server.Url("/none"), "Extra " + std::to_string(i));
        store.RemoveFeed(group, 0, programDirectory);
        store.RenameGroup(group, "G");
        std::this_thread::sleep_for(1ms);
    }
    runner.Wait();
    EXPECT_FALSE(runner.Running());
    EXPECT_EQ(store.FeedCount.load(), 20);
}

}  // namespace
}  // namespace kestrova
