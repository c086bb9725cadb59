#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "core/model/subscription_model.h"

namespace kestrova {

class CRSSFeedDownloader;
class UpdateObserver;

// What one update run fetches: all groups, one group, or one feed (checked in that order).
struct UpdateRequest {
    std::int32_t GroupIndex = -1;
    std::int32_t FeedIndex = -1;
    bool WholeGroup = false;
    bool AllGroups = false;
    bool QuietWhenNothingNew = false;  // an all-groups run that finds nothing shows no popup

    static UpdateRequest AllGroupsRun(bool quietWhenNothingNew);
    static UpdateRequest GroupRun(std::int32_t group);
    static UpdateRequest FeedRun(std::int32_t group, std::int32_t feed);
};

// Popup timings of the run summary, in milliseconds.
inline constexpr int kPopupAppearMs = 800;
inline constexpr int kPopupStayMs = 5000;
inline constexpr int kPopupDisappearMs = 500;

// Status texts longer than this are cut to 57 characters and "...".
inline constexpr std::size_t kStatusTextLimit = 60;
std::string FitStatusText(const std::string& text);

// Runs update requests on one worker thread, one run at a time.
class UpdateRunner {
  public:
    UpdateRunner(CConfig& store, CRSSFeedDownloader& downloader,
                 std::atomic<FeedPosition>& busyFeed);
    ~UpdateRunner();
    UpdateRunner(const UpdateRunner&) = delete;
    UpdateRunner& operator=(const UpdateRunner&) = delete;

    // Where the worker reports. Set before the first run; not owned.
    void SetObserver(UpdateObserver* observer);

    // Starts a run unless one is active; the test and the acceptance are one atomic step, so
    // two requesters on different threads can never both start a worker.
    bool TryStart(const UpdateRequest& request);

    // Runs the request on the calling thread (the command-line tool); false when a run is
    // already active.
    bool RunHere(const UpdateRequest& request);

    bool Running() const { return updateRunning_.load(); }
    // Set by the exit command: a group or all-groups run stops before its next feed.
    void SetExiting() { exiting_ = true; }
    bool Exiting() const { return exiting_.load(); }
    int LastSingleResult() const { return lastSingleResult_.load(); }

    // Waits until the current worker thread (if any) has ended.
    void Wait();

  private:
    void Work(UpdateRequest request);
    void RunFeeds(const UpdateRequest& request);
    void RunSingleFeed(const UpdateRequest& request);
    // Updates the feeds of one group; false when the run must stop (exiting).
    bool RunGroup(std::int32_t group, int& total, int& succeeded, int& added);

    CConfig& store_;
    CRSSFeedDownloader& downloader_;
    std::atomic<FeedPosition>& busyFeed_;
    std::atomic<UpdateObserver*> observer_;

    std::atomic<bool> updateRunning_{false};
    std::atomic<bool> exiting_{false};
    std::atomic<int> lastSingleResult_{0};

    std::mutex threadMutex_;
    std::thread worker_;
};

}  // namespace kestrova
