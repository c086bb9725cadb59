#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/fetch/feed_downloader.h"
#include "core/fetch/feed_result.h"
#include "core/fetch/update_observer.h"
#include "core/fetch/update_run.h"
#include "core/model/subscription_model.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

// Shared by the downloader and update-run tests: feed documents and an observer that records.
namespace kestrova::test {

// An RSS 2.0 document with `count` items titled "<prefix> 1" ... "<prefix> count".
inline std::string RssFeed(int count, const std::string& prefix = "Item") {
    std::string xml = "<?xml version='1.0'?><rss version='2.0'><channel><title>T</title>";
    for (int i = 1; i <= count; ++i) {
        xml += "<item><title>" + prefix + " " + std::to_string(i) + "</title><description>Text " +
               std::to_string(i) + "</description></item>";
    }
    return xml + "</channel></rss>";
}

// Records every call the update worker makes into the user interface.
class RecordingObserver : public UpdateObserver {
  public:
    void ShowProgress(const std::string& text) override { Add("progress: " + text); }
    void ShowSummary(const std::string& text) override { Add("summary: " + text); }
    void ShowPopup(const std::string& text, int appear, int stay, int disappear) override {
        Add("popup: " + text + " " + std::to_string(appear) + "/" + std::to_string(stay) + "/" +
            std::to_string(disappear));
    }
    void ShowNewArticlesIcon() override { Add("new-articles icon"); }
    void RefreshFeedText(std::int32_t group, std::uint32_t id) override {
        Add("refresh: " + std::to_string(group) + "/" + std::to_string(id));
    }
    // Kept apart from Calls, which lists what the user is shown in order.
    void ShowRunProgress(int done, int total) override {
        std::lock_guard<std::mutex> lock(mutex_);
        progress_.push_back(std::to_string(done) + " / " + std::to_string(total));
    }
    void FeedFinished(std::int32_t, std::uint32_t, const std::string& name,
                      const FeedResult& result) override {
        std::lock_guard<std::mutex> lock(mutex_);
        results_[name] = result.Succeeded() ? "ok " + std::to_string(result.NewArticles)
                                            : FeedFailureReason(result);
    }
    bool InTray() const override { return inTray; }
    void RunFinished(const UpdateRequest&, int singleResult) override {
        Add("finished: " + std::to_string(singleResult));
    }

    std::vector<std::string> Calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

    std::vector<std::string> Progress() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return progress_;
    }
    // Feed name -> "ok N" or the reason of its failure, from the latest run.
    std::map<std::string, std::string> Results() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return results_;
    }

    std::atomic<bool> inTray{false};

  private:
    void Add(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::string> progress_;
    std::map<std::string, std::string> results_;
};

// A store, a downloader over a private data directory, a feed server on 127.0.0.1 and a
// recording observer: what the download and update-run tests start from.
struct FeedTestBench {
    HttpTestServer server;
    TempDir dir;
    std::string programDirectory = dir.Path();
    std::string version = "0.9.8.1075";
    std::atomic<FeedPosition> busyFeed{FeedPosition{}};
    std::atomic<FeedPosition> downloadingFeed{FeedPosition{}};
    CConfig store;
    CRSSFeedDownloader downloader{store, programDirectory, version, busyFeed, downloadingFeed};
    RecordingObserver observer;
};

}  // namespace kestrova::test
