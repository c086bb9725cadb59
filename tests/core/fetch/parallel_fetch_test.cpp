/*
 * Tests ParallelFetch against a local HTTP test server. Jobs run under a total limit and a
 * per-host limit, and two callbacks report each start and each finished document by job index. The
 * server handlers pause to hold transfers open, so the Concurrency counter can see how many
 * overlap per Host header. The tests check those limits, the start order when one host is full,
 * that an abort ends stalled transfers and starts no more, and how the configured concurrency is
 * clamped.
 */
#include "core/fetch/parallel_fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "support/http_test_server.h"

namespace kestrova {
namespace {

using namespace std::chrono_literals;
using test::HttpTestServer;

// Counts the requests under way at the server, in all and per Host header.
class Concurrency {
  public:
    // Enter and Leave bracket one request, and peaks are taken on entry, when counts can only
    // rise. For example, three overlapping requests to one host push now_ and peak_ to 3, and the
    // later Leave calls lower now_ only.
    void Enter(const std::string& host) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++now_[host];
        ++total_;
        peak_[host] = std::max(peak_[host], now_[host]);
        peakTotal_ = std::max(peakTotal_, total_);
    }
    void Leave(const std::string& host) {
        std::lock_guard<std::mutex> lock(mutex_);
        --now_[host];
        --total_;
    }
    int Peak(const std::string& host) {
        std::lock_guard<std::mutex> lock(mutex_);
        return peak_[host];
    }
    int PeakTotal() {
        std::lock_guard<std::mutex> lock(mutex_);
        return peakTotal_;
    }

  private:
    // One mutex guards all four counters, because the server handles requests on several threads
    // at once.
    std::mutex mutex_;
    std::map<std::string, int> now_;
    std::map<std::string, int> peak_;
    int total_ = 0;
    int peakTotal_ = 0;
};

// FetchLimits{5, 3} is checked as 5 in all and 3 per host. Twenty jobs are split over two hosts,
// so both limits can be reached.
TEST(ParallelFetch, KeepsToTheLimitsInAllAndPerHost) {
    HttpTestServer server;
    Concurrency concurrency;
    server.Handle("/feed", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string host = request.get_header_value("Host");
        concurrency.Enter(host);
        // The pause keeps each request open long enough to overlap with others. Without it,
        // requests could end before the next arrives, and every peak would stay at 1.
        server.Pause(100ms);
        concurrency.Leave(host);
        response.set_content("<rss/>", "application/xml");
    });
    const std::string port = std::to_string(server.Port());
    std::vector<FetchJob> jobs;
    for (int i = 0; i < 10; ++i) {
        jobs.push_back(FetchJob{"http://127.0.0.1:" + port + "/feed", DownloadOptions{}});
        jobs.push_back(FetchJob{"http://localhost:" + port + "/feed", DownloadOptions{}});
    }
    std::atomic<bool> abort{false};
    std::vector<int> started;
    std::map<std::size_t, DownloadStatus> finished;
    ParallelFetch(FetchLimits{5, 3}, nullptr)
        .Run(
            jobs, abort, [&](std::size_t index) { started.push_back(static_cast<int>(index)); },
            [&](std::size_t index, FetchedDocument document) {
                finished[index] = document.Result.Status;
                EXPECT_EQ(document.Body, "<rss/>");
            });

    EXPECT_EQ(started.size(), jobs.size());
    // The first job posted is the first one started.
    EXPECT_EQ(started.front(), 0);
    ASSERT_EQ(finished.size(), jobs.size());
    for (const auto& [index, status] : finished) {
        EXPECT_EQ(status, DownloadStatus::Ok) << index;
    }
    EXPECT_LE(concurrency.Peak("127.0.0.1:" + port), 3);
    EXPECT_LE(concurrency.Peak("localhost:" + port), 3);
    // This lower bound shows transfers really ran side by side, not merely within the limit.
    EXPECT_GT(concurrency.Peak("127.0.0.1:" + port), 1);
    EXPECT_LE(concurrency.PeakTotal(), 5);
}

// With FetchLimits{3, 1}, job 0 takes the only slot of the first host. Jobs 1-3 and 6 must wait
// for it, but jobs 4 and 5 take two of the free total slots at once.
TEST(ParallelFetch, AJobForAFreeHostPassesTheJobsWaitingForAFullOneAndOrderIsKept) {
    HttpTestServer server;
    server.Handle("/feed", [&](const httplib::Request&, httplib::Response& response) {
        server.Pause(50ms);
        response.set_content("<rss/>", "application/xml");
    });
    const std::string port = std::to_string(server.Port());
    const std::string one = "http://127.0.0.1:" + port + "/feed";
    const std::string other = "http://LocalHost:" + port + "/feed";
    // Jobs 0-3 to one host, 4 to another, 5 an address that is refused, 6 to the first host.
    std::vector<FetchJob> jobs;
    for (const std::string& url : {one, one, one, one, other, std::string("ftp://x/"), one}) {
        jobs.push_back(FetchJob{url, DownloadOptions{}});
    }
    std::atomic<bool> abort{false};
    std::vector<std::size_t> started;
    std::vector<std::size_t> finished;
    ParallelFetch(FetchLimits{3, 1}, nullptr)
        .Run(
            jobs, abort, [&](std::size_t index) { started.push_back(index); },
            [&](std::size_t index, FetchedDocument) { finished.push_back(index); });
    // ASSERT before slicing, so started.begin() + 3 can never pass the end.
    ASSERT_EQ(started.size(), jobs.size());
    // One transfer per host: the other host's job and the refused one go ahead at once, the
    // first host's jobs follow one another in their order.
    EXPECT_EQ(std::vector<std::size_t>(started.begin(), started.begin() + 3),
              (std::vector<std::size_t>{0, 4, 5}));
    EXPECT_EQ(std::vector<std::size_t>(started.begin() + 3, started.end()),
              (std::vector<std::size_t>{1, 2, 3, 6}));
    EXPECT_EQ(finished.size(), jobs.size());
}

// The stall path never answers. With a total limit of 2, only two transfers start, and the aborter
// sets abort once the server has seen both. Both must then finish as Aborted, and the other three
// jobs never start.
TEST(ParallelFetch, AbortEndsStalledTransfersAtOnceAndStartsNoMore) {
    HttpTestServer server;
    server.ServeNothing("/stall");
    std::vector<FetchJob> jobs(5, FetchJob{server.Url("/stall"), DownloadOptions{}});
    std::atomic<bool> abort{false};
    std::atomic<int> started{0};
    std::vector<DownloadStatus> finished;
    std::thread aborter([&] {
        // Polling the server's request count, rather than sleeping a fixed time, sets abort only
        // once both transfers are really stalled.
        while (server.RequestCount("/stall") < 2) {
            std::this_thread::sleep_for(1ms);
        }
        abort = true;
    });
    const auto start = std::chrono::steady_clock::now();
    ParallelFetch(FetchLimits{2, 6}, nullptr)
        .Run(
            jobs, abort, [&](std::size_t) { ++started; },
            [&](std::size_t, FetchedDocument document) {
                finished.push_back(document.Result.Status);
            });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    aborter.join();
    // Returning in under two seconds shows the stalled transfers were cut off, not waited out.
    EXPECT_LT(elapsed, 2s);
    EXPECT_EQ(started.load(), 2);
    EXPECT_EQ(finished,
              (std::vector<DownloadStatus>{DownloadStatus::Aborted, DownloadStatus::Aborted}));
}

// Zero maps to the default, values in range pass unchanged and large ones are capped. For example,
// 3 stays 3 and 500 becomes 32.
TEST(ParallelFetch, TheDefaultLimitIsTheMostTransfersWhateverTheCores) {
    EXPECT_EQ(DefaultFetchConcurrency(), 32);
    EXPECT_EQ(ClampFetchConcurrency(0), DefaultFetchConcurrency());
    EXPECT_EQ(ClampFetchConcurrency(3), 3);
    EXPECT_EQ(ClampFetchConcurrency(500), 32);
}

}  // namespace
}  // namespace kestrova
