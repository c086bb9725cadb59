/*
 * Tests UpdateRunner on a FeedTestBench with a local HTTP server, an article store, a downloader
 * and a recording observer. Runs are requested for all groups (quiet or manual), for one group or
 * for one feed. The observer's recorded calls (progress, summary, popup, icon, finished) are
 * compared with expected texts in the built-in German wording. Some tests use Request to see
 * whether a request made during a run is started, joined or queued, and SetExiting to end stalled
 * downloads. Others cover per-feed results and failure texts, validators for unchanged feeds,
 * concurrent fetching limits, and changes to the store while a run works.
 */
#include "core/fetch/update_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "core/fetch/feed_downloader.h"
#include "core/fetch/feed_test_support.h"
#include "core/lang/load_text.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"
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
        // Every expected text in these tests depends on this language choice.
        SetCurrentLanguage(nullptr);  // the German built-in texts
        // Five seconds per feed, unless a test sets its own time-out.
        store.TimeOut = 5;
        // The observer is set before any run so that every call is recorded.
        runner.SetObserver(&observer);
    }

    // Waiting here ends any run still under way before the fixture's store, server and observer
    // are destroyed.
    void TearDown() override { runner.Wait(); }

    void AddFeed(std::int32_t group, const std::string& name, const std::string& path) {
        // Feed URLs point at the bench's server, so each test controls every answer.
        store.AddFeed(group, server.Url(path), name);
    }

    // Starts the run and waits for its end.
    std::vector<std::string> Run(const UpdateRequest& request) {
        // EXPECT is used because this helper returns a value, which rules out ASSERT.
        EXPECT_TRUE(runner.TryStart(request));
        runner.Wait();
        EXPECT_FALSE(runner.Running());
        return observer.Calls();
    }

    // The runner works on the bench's store, downloader and busyFeed marker. Base-class members
    // are built first, so all three exist when it is constructed.
    UpdateRunner runner{store, downloader, busyFeed};
};

// The feed in the deleted group is never requested, so four feeds count. The 404 fails, and /d is
// a valid empty channel that still succeeds, giving 3 of 4 with 3 + 4 = 7 new articles.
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
        // rfind with position 0 is a prefix test; calls beginning with "refresh" are dropped,
        // leaving only the texts shown to the user.
        if (call.rfind("refresh", 0) != 0) {
            shown.push_back(call);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "progress: Lade Feed: A", "progress: Lade Feed: B",
                         "progress: Lade Feed: C", "progress: Lade Feed: D",
                         "summary: 3 von 4 RSS Feeds erfolgreich aktualisiert. Sie haben 7 neue "
                         "Nachrichten.",
                         "finished: 0"}));
    EXPECT_EQ(server.RequestCount("/x"), 0);
    // Feed(0) is the first feed within that group, so A holds 3 unread and C holds 4.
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
    // Only the second group runs, so the summary counts one feed and uses the singular wording.
    const std::vector<std::string> calls = Run(UpdateRequest::GroupRun(second));
    EXPECT_EQ(server.RequestCount("/a"), 0);
    EXPECT_EQ(server.RequestCount("/b"), 1);
    EXPECT_EQ(calls.at(calls.size() - 2),
              "summary: 1 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 2 neue Nachrichten.");
}

TEST_F(UpdateRunTest, WithoutFeedsARunEndsWithoutAnyText) {
    store.AddGroup("Empty");
    // Without feeds there is neither a progress line nor a summary, only the finished code 0.
    EXPECT_EQ(Run(UpdateRequest::AllGroupsRun(false)), std::vector<std::string>{"finished: 0"});
}

TEST_F(UpdateRunTest, LongStatusTextsAreCutToFiftySevenCharactersAndDots) {
    // A 60-character text is left as it is.
    EXPECT_EQ(FitStatusText(std::string(60, 'x')), std::string(60, 'x'));
    // 61 characters, several of them two bytes long: cut by characters, never inside one.
    const std::string umlauts = "\xc3\xa4\xc3\xb6\xc3\xbc";
    std::string text = "Lade Feed: ";
    // Adds three two-byte characters at a time until at least 61 characters, then cuts back to
    // exactly 61 with Utf8Prefix.
    while (Utf8Length(text) < 61) {
        text += umlauts;
    }
    text = Utf8Prefix(text, 61);
    const std::string fitted = FitStatusText(text);
    // 61 characters become the first 57 plus three dots, 60 in all. Counting is by character, not
    // byte, so no two-byte character is split, as IsValidUtf8 confirms.
    EXPECT_EQ(fitted, Utf8Prefix(text, 57) + "...");
    EXPECT_EQ(Utf8Length(fitted), 60u);
    EXPECT_TRUE(IsValidUtf8(fitted));
}

// inTray stands for a hidden window. The first run finds 2 new articles, giving a popup and the
// new-articles icon. Later runs find nothing new: a quiet run shows no popup, while a manual run
// and a group run each show a popup with 0 and no icon.
TEST_F(UpdateRunTest, HiddenWindowGetsAPopupUnlessAQuietRunFoundNothing) {
    const std::int32_t group = store.AddGroup("G");
    server.Serve("/a", 200, RssFeed(2));
    AddFeed(group, "A", "/a");
    observer.inTray = true;

    EXPECT_EQ(Run(UpdateRequest::AllGroupsRun(false)),
              (std::vector<std::string>{"progress: Lade Feed: A",
                                        "popup: 2 neue Nachrichten 800/5000/500",
                                        "new-articles icon", "finished: 0"}));
    // Now nothing is new: a scheduled (quiet) run stays silent, a manual one says 0.
    const std::size_t before = observer.Calls().size();
    Run(UpdateRequest::AllGroupsRun(true));
    std::vector<std::string> calls = observer.Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + before, calls.end()),
              (std::vector<std::string>{"progress: Lade Feed: A", "finished: 0"}));

    // Marks where the manual run's calls begin.
    const std::size_t manual = calls.size();
    Run(UpdateRequest::AllGroupsRun(false));
    calls = observer.Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + manual, calls.end()),
              (std::vector<std::string>{"progress: Lade Feed: A",
                                        "popup: 0 neue Nachrichten 800/5000/500", "finished: 0"}));

    const std::size_t grouped = calls.size();
    Run(UpdateRequest::GroupRun(group));
    calls = observer.Calls();
    // Offset 1 skips the group run's progress line; the popup follows it.
    EXPECT_EQ(calls.at(grouped + 1), "popup: 0 neue Nachrichten 800/5000/500");
}

// busyFeed marks feed 0 as open in the article list. A one-feed run records only its finished
// code, which is the count of new articles (5), and busyFeed is restored afterwards.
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
    // A 500 answer leaves kUpdateDownloadError as the single result.
    EXPECT_EQ(runner.LastSingleResult(), kUpdateDownloadError);
}

// Even with feed A open in the list and first in its group, both feeds are fetched; the summary
// counts 2 of 2 with 2 + 1 = 3 new articles.
TEST_F(UpdateRunTest, TheFeedOpenInTheListIsFetchedEvenWhenItComesFirst) {
    const std::int32_t group = store.AddGroup("G");
    server.Serve("/a", 200, RssFeed(2));
    server.Serve("/b", 200, RssFeed(1));
    AddFeed(group, "A", "/a");
    AddFeed(group, "B", "/b");
    busyFeed = FeedPosition{group, 0};  // the feed is open in the article list
    const std::vector<std::string> calls = Run(UpdateRequest::AllGroupsRun(false));
    EXPECT_EQ(server.RequestCount("/a"), 1);
    EXPECT_EQ(server.RequestCount("/b"), 1);
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 2u);
    EXPECT_EQ(calls.at(calls.size() - 2),
              "summary: 2 von 2 RSS Feeds erfolgreich aktualisiert. Sie haben 3 neue Nachrichten.");
}

TEST_F(UpdateRunTest, RequestsDuringARunAreJoinedOrQueuedAndNeverRefused) {
    const std::int32_t group = store.AddGroup("G");
    // Shared with the server's handler, which may outlive a test that failed early.
    auto release = std::make_shared<std::atomic<bool>>(false);
    server.Handle("/slow", [this, release](const httplib::Request&, httplib::Response& response) {
        // Holds the answer until release is set, checking every 5 ms, and stops looping early if
        // Pause returns false.
        while (!release->load() && server.Pause(5ms)) {
        }
        response.set_content(RssFeed(1), "application/xml");
    });
    server.Serve("/added", 200, RssFeed(2));
    AddFeed(group, "Slow", "/slow");

    // The quiet run is started, then the test polls until /slow has been requested, so the run is
    // surely under way.
    ASSERT_EQ(runner.Request(UpdateRequest::AllGroupsRun(true)), RequestOutcome::Started);
    while (server.RequestCount("/slow") < 1) {
        std::this_thread::sleep_for(1ms);
    }
    // What the running run fetches anyway is taken in; a feed added meanwhile waits for it.
    EXPECT_EQ(runner.Request(UpdateRequest::AllGroupsRun(false)), RequestOutcome::AlreadyUnderWay);
    // A one-feed or group request for feeds the running run already covers is joined, not started.
    EXPECT_EQ(runner.Request(UpdateRequest::FeedRun(group, 0)), RequestOutcome::AlreadyUnderWay);
    EXPECT_EQ(runner.Request(UpdateRequest::GroupRun(group)), RequestOutcome::AlreadyUnderWay);
    // This feed was not in the running run's list, so a request for it is queued. Asking twice is
    // still Queued, and /added is fetched once.
    AddFeed(group, "Added", "/added");
    EXPECT_EQ(runner.Request(UpdateRequest::FeedRun(group, 1)), RequestOutcome::Queued);
    EXPECT_EQ(runner.Request(UpdateRequest::FeedRun(group, 1)), RequestOutcome::Queued);
    EXPECT_TRUE(runner.Running());
    *release = true;
    runner.Wait();

    EXPECT_FALSE(runner.Running());
    EXPECT_EQ(server.RequestCount("/slow"), 1);
    EXPECT_EQ(server.RequestCount("/added"), 1);
    EXPECT_EQ(store.Group(group).Feed(1).Unread, 2u);
    const std::vector<std::string> calls = observer.Calls();
    // Exactly one all-groups run finishes. The queued one-feed run ends last, and its code 2 is
    // the count of /added's new articles.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "finished: 0"), 1);
    EXPECT_EQ(calls.back(), "finished: 2");  // the queued one-feed run, after the first
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "summary: 1 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 1 neue "
                        "Nachricht."),
              calls.end());
}

// A feed whose answer the run has already read is fetched again when asked for: the run
// under way would not show what changed since.
TEST_F(UpdateRunTest, AFeedTheRunHasReadAlreadyIsFetchedAgainWhenAskedFor) {
    const std::int32_t group = store.AddGroup("G");
    auto release = std::make_shared<std::atomic<bool>>(false);
    server.Handle("/slow", [this, release](const httplib::Request&, httplib::Response& response) {
        while (!release->load() && server.Pause(5ms)) {
        }
        response.set_content(RssFeed(1), "application/xml");
    });
    server.Serve("/fast", 200, RssFeed(2));
    AddFeed(group, "Fast", "/fast");
    AddFeed(group, "Slow", "/slow");

    ASSERT_EQ(runner.Request(UpdateRequest::GroupRun(group)), RequestOutcome::Started);
    // Polls until Fast has a result, which means its answer has been read while Slow is still
    // held.
    while (observer.Results().count("Fast") == 0) {
        std::this_thread::sleep_for(1ms);
    }
    // Slow's answer is not read yet, so the request joins; Fast's answer was already read, so its
    // request is queued and fetched a second time.
    EXPECT_EQ(runner.Request(UpdateRequest::FeedRun(group, 1)), RequestOutcome::AlreadyUnderWay);
    EXPECT_EQ(runner.Request(UpdateRequest::FeedRun(group, 0)), RequestOutcome::Queued);
    *release = true;
    runner.Wait();
    EXPECT_EQ(server.RequestCount("/fast"), 2);
    EXPECT_EQ(server.RequestCount("/slow"), 1);

    // A single feed's run reads its answer at once: asking again waits for the next run.
    release->store(false);
    ASSERT_EQ(runner.Request(UpdateRequest::FeedRun(group, 1)), RequestOutcome::Started);
    while (server.RequestCount("/slow") < 2) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(runner.Request(UpdateRequest::FeedRun(group, 1)), RequestOutcome::Queued);
    *release = true;
    runner.Wait();
    EXPECT_EQ(server.RequestCount("/slow"), 3);
}

TEST_F(UpdateRunTest, AManualRequestJoiningAQuietRunStillGetsItsPopup) {
    const std::int32_t group = store.AddGroup("G");
    // Shared with the server's handler, which may outlive a test that failed early.
    auto release = std::make_shared<std::atomic<bool>>(false);
    server.Handle("/slow", [this, release](const httplib::Request&, httplib::Response& response) {
        while (!release->load() && server.Pause(5ms)) {
        }
        response.set_content("<rss version='2.0'><channel/></rss>", "application/xml");
    });
    AddFeed(group, "Slow", "/slow");
    observer.inTray = true;
    // A quiet run normally stays silent when nothing is new. The manual request that joins it must
    // still produce the popup with 0, just before the finished call.
    ASSERT_EQ(runner.Request(UpdateRequest::AllGroupsRun(true)), RequestOutcome::Started);
    while (server.RequestCount("/slow") < 1) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(runner.Request(UpdateRequest::AllGroupsRun(false)), RequestOutcome::AlreadyUnderWay);
    *release = true;
    runner.Wait();
    const std::vector<std::string> calls = observer.Calls();
    EXPECT_EQ(calls.at(calls.size() - 2), "popup: 0 neue Nachrichten 800/5000/500");
}

TEST_F(UpdateRunTest, AnExitDuringAStalledDownloadEndsTheRunAtOnceAndChangesNothing) {
    const std::int32_t group = store.AddGroup("G");
    // A 30-second time-out with 60-second pauses means only the exit can end these downloads
    // within the one-second bound.
    store.TimeOut = 30;
    std::atomic<int> arrived{0};
    for (const char* path : {"/stall-1", "/stall-2"}) {
        server.Handle(path, [&](const httplib::Request&, httplib::Response& response) {
            ++arrived;
            server.Pause(60s);
            response.set_content(RssFeed(1), "application/xml");
        });
    }
    AddFeed(group, "Stall 1", "/stall-1");
    AddFeed(group, "Stall 2", "/stall-2");

    ASSERT_TRUE(runner.TryStart(UpdateRequest::AllGroupsRun(false)));
    while (arrived.load() < 2) {
        std::this_thread::sleep_for(1ms);
    }
    // IsDownloading takes the feed's ID, not its position in the group.
    const std::uint32_t stalled = store.Group(group).Feed(1).ID;
    EXPECT_TRUE(runner.IsDownloading(group, stalled));
    EXPECT_TRUE(runner.IsDownloadingGroup(group));
    // No feed of the next group is being fetched.
    EXPECT_FALSE(runner.IsDownloadingGroup(group + 1));
    const auto start = std::chrono::steady_clock::now();
    runner.SetExiting();
    runner.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(runner.IsDownloading(group, stalled));
    for (const std::string& call : observer.Calls()) {
        EXPECT_EQ(call.find("summary"), std::string::npos) << call;
    }
    // A feed whose download was cut leaves no article store file and no unread articles.
    EXPECT_FALSE(FileExists(ArticleStorePath(programDirectory, "G", "Stall 1")));
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 0u);
    EXPECT_FALSE(runner.Running());
}

TEST_F(UpdateRunTest, AnExitEndsASingleFeedRunThatStalls) {
    const std::int32_t group = store.AddGroup("G");
    store.TimeOut = 30;
    server.ServeNothing("/stall");
    AddFeed(group, "Stall", "/stall");
    ASSERT_TRUE(runner.TryStart(UpdateRequest::FeedRun(group, 0)));
    while (server.RequestCount("/stall") == 0) {
        std::this_thread::sleep_for(1ms);
    }
    const auto start = std::chrono::steady_clock::now();
    runner.SetExiting();
    runner.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // Ending a stalled one-feed run through the exit leaves the download-error code as its result.
    EXPECT_EQ(runner.LastSingleResult(), kUpdateDownloadError);
}

TEST_F(UpdateRunTest, OneStalledFeedHoldsUpNeitherTheOthersNorTheRunPastItsTimeOut) {
    // Fifty feeds that each take a moment and one that never answers: fetched one after
    // another this takes 50 x 0.2 s plus the time-out; concurrently about the time-out.
    const std::int32_t group = store.AddGroup("G");
    // Two seconds bound the stalled feed, so 6 s lies well below the 50 × 0.2 s + 2 s of fetching
    // one after another.
    store.TimeOut = 2;
    std::atomic<int> inFlight{0};
    std::atomic<int> peak{0};
    for (int i = 0; i < 50; ++i) {
        const std::string path = "/f" + std::to_string(i);
        server.Handle(path, [&, i](const httplib::Request&, httplib::Response& response) {
            // The compare-exchange loop raises peak to the current count. On failure seen is
            // reloaded, and the loop ends once peak is at least now.
            const int now = ++inFlight;
            int seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            server.Pause(200ms);
            --inFlight;
            response.set_content(RssFeed(2, "F" + std::to_string(i)), "application/xml");
        });
        AddFeed(group, "F" + std::to_string(i), path);
        // The stalled feed is added right after F10, so it sits at position 11, and F11 to F49 sit
        // at i + 1, as the check below uses.
        if (i == 10) {
            server.ServeNothing("/stalled");
            AddFeed(group, "Stalled", "/stalled");
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> calls = Run(UpdateRequest::AllGroupsRun(false));
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_LT(elapsed, 6s);
    EXPECT_GT(peak.load(), 1);
    // All feeds share one host, so the highest overlap is bounded by the per-host limit.
    EXPECT_LE(peak.load(), kTransfersPerHost);
    EXPECT_EQ(calls.at(calls.size() - 2),
              "summary: 50 von 51 RSS Feeds erfolgreich aktualisiert. Sie haben 100 neue "
              "Nachrichten.");
    EXPECT_EQ(observer.Results().at("Stalled"), "Zeitüberschreitung");
    EXPECT_FALSE(runner.IsDownloadingGroup(group));
    EXPECT_EQ(observer.Results().at("F49"), "ok 2");
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(store.Group(group).Feed(static_cast<std::size_t>(i < 11 ? i : i + 1)).Unread, 2u)
            << i;
    }
    // One progress step before any feed and one per feed gives 0/51 through 51/51, 52 entries.
    const std::vector<std::string> progress = observer.Progress();
    EXPECT_EQ(progress.front(), "0 / 51");
    EXPECT_EQ(progress.back(), "51 / 51");
    EXPECT_EQ(progress.size(), 52u);
}

TEST_F(UpdateRunTest, EachFeedKeepsItsLastResultWithTheReasonOfAFailure) {
    SetCurrentLanguage(nullptr);
    const std::int32_t group = store.AddGroup("G");
    // One second bounds the Stall feed, and 5000 bytes is too small for RssFeed(200), which gives
    // the Huge feed its failure.
    store.TimeOut = 1;
    downloader.MaxDownloadBytes = 5000;
    server.Serve("/ok", 200, RssFeed(2));
    server.Serve("/missing", 404, "<html/>");
    server.Serve("/broken", 200, "<rss><channel><item><title>x</title>");
    server.Serve("/huge", 200, RssFeed(200));
    server.ServeNothing("/stall");
    AddFeed(group, "Ok", "/ok");
    AddFeed(group, "Missing", "/missing");
    AddFeed(group, "Broken", "/broken");
    AddFeed(group, "Huge", "/huge");
    AddFeed(group, "Stall", "/stall");
    store.AddFeed(group, "ftp://127.0.0.1/feed", "Ftp");
    // A port nobody listens on: the server of a fresh bench is gone once it is destroyed.
    std::string closedUrl;
    {
        HttpTestServer gone;
        closedUrl = gone.Url("/feed");
    }
    store.AddFeed(group, closedUrl, "Unreachable");

    Run(UpdateRequest::AllGroupsRun(false));

    const std::map<std::string, std::string> results = observer.Results();
    EXPECT_EQ(results.at("Ok"), "ok 2");
    EXPECT_EQ(results.at("Missing"), "HTTP-Status 404");
    EXPECT_EQ(results.at("Broken"), "Nicht wohlgeformt in Zeile 1");
    EXPECT_EQ(results.at("Huge"), "Zu groß");
    EXPECT_EQ(results.at("Stall"), "Zeitüberschreitung");
    EXPECT_EQ(results.at("Ftp"), "Nur http- und https-Adressen sind erlaubt");
    // Our own words in German; libcurl's only on the details line.
    EXPECT_EQ(results.at("Unreachable"), "Keine Verbindung zum Server m\xc3\xb6glich");
    // Feed(6) is Unreachable, the seventh feed added to the group.
    const std::optional<FeedResult> unreachable =
        runner.LastResult(group, store.Group(group).Feed(6).ID);
    ASSERT_TRUE(unreachable);
    const std::string text = FeedFailureText(*unreachable);
    // rfind at position 0 is a prefix test, since the port number after "port " changes each time.
    EXPECT_EQ(
        text.rfind("Keine Verbindung zum Server m\xc3\xb6glich\nDetails: Failed to connect to "
                   "127.0.0.1 port ",
                   0),
        0u)
        << text;
    const std::optional<FeedResult> broken =
        runner.LastResult(group, store.Group(group).Feed(2).ID);
    ASSERT_TRUE(broken);
    // The details line repeats Detail without its English prefix, whose meaning the first line
    // already gives in German.
    EXPECT_EQ(FeedFailureText(*broken),
              "Nicht wohlgeformt in Zeile 1\nDetails: " +
                  broken->Detail.substr(std::string("not well-formed at line 1: ").size()))
        << broken->Detail;

    const std::optional<FeedResult> missing =
        runner.LastResult(group, store.Group(group).Feed(1).ID);
    ASSERT_TRUE(missing);
    // A 404 is kept as an HttpStatus failure with its number, and its code is the download error.
    EXPECT_EQ(missing->Failure, FeedFailure::HttpStatus);
    EXPECT_EQ(missing->HttpStatus, 404);
    EXPECT_EQ(missing->Code(), kUpdateDownloadError);
    EXPECT_TRUE(runner.LastResult(group, store.Group(group).Feed(0).ID)->Succeeded());
}

// The handler's ETag follows revision, and it answers 304 when If-None-Match matches. The first
// run sends no validator; the second sends "v1" and gets 304, leaving "ok 0", NotModified set, and
// the store file unchanged in content and write time.
TEST_F(UpdateRunTest, AnUnchangedFeedIsAskedForWithItsValidatorsAndNothingIsParsedOrWritten) {
    const std::int32_t group = store.AddGroup("G");
    std::atomic<int> revision{1};
    std::atomic<int> fullAnswers{0};
    server.Handle("/feed", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string etag = "\"v" + std::to_string(revision.load()) + "\"";
        response.set_header("ETag", etag);
        if (request.get_header_value("If-None-Match") == etag) {
            response.status = 304;
            return;
        }
        ++fullAnswers;
        response.set_content(RssFeed(1 + revision.load()), "application/xml");
    });
    AddFeed(group, "Feed", "/feed");
    const std::string storePath = ArticleStorePath(programDirectory, "G", "Feed");

    Run(UpdateRequest::AllGroupsRun(false));
    EXPECT_EQ(observer.Results().at("Feed"), "ok 2");
    EXPECT_EQ(server.LastRequestHeader("/feed", "If-None-Match"), "");
    const std::string stored = test::ReadTextFile(storePath);
    const auto written = std::filesystem::last_write_time(storePath);

    std::vector<std::string> calls = Run(UpdateRequest::AllGroupsRun(false));
    EXPECT_EQ(server.LastRequestHeader("/feed", "If-None-Match"), "\"v1\"");
    EXPECT_EQ(fullAnswers.load(), 1);
    EXPECT_EQ(observer.Results().at("Feed"), "ok 0");
    EXPECT_EQ(calls.at(calls.size() - 2),
              "summary: 1 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 0 neue Nachrichten.");
    EXPECT_TRUE(runner.LastResult(group, store.Group(group).Feed(0).ID)->NotModified);
    EXPECT_EQ(test::ReadTextFile(storePath), stored);
    EXPECT_EQ(std::filesystem::last_write_time(storePath), written);

    // After a restart the validators are still known.
    CRSSFeedDownloader restarted{store, programDirectory, version, busyFeed, downloadingFeed};
    EXPECT_EQ(restarted.UpdateFeed(group, 0, true, observer), 0);
    EXPECT_EQ(fullAnswers.load(), 1);

    // A changed feed comes in full again.
    revision = 2;
    Run(UpdateRequest::AllGroupsRun(false));
    EXPECT_EQ(fullAnswers.load(), 2);
    EXPECT_EQ(observer.Results().at("Feed"), "ok 1");
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 3u);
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
    // TryStart and RunHere refuse outright while a run is under way, and /slow is fetched once.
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
            // Eight threads race to start the same run; exactly one TryStart may succeed.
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
    // Stops early once the run has ended.
    for (int i = 0; i < 50 && runner.Running(); ++i) {
        store.AddFeed(group, server.Url("/none"), "Extra " + std::to_string(i));
        // Each pass adds one feed and removes the first, so the count stays at 20, as checked at
        // the end.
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
