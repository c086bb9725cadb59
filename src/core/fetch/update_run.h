#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "core/fetch/feed_result.h"
#include "core/fetch/parallel_fetch.h"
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

// What became of an update request that came while the program runs.
enum class RequestOutcome {
    Started,          // its run began at once
    Queued,           // it runs as soon as the current run and those queued before it have ended
    AlreadyUnderWay,  // the current run fetches every feed it names; nothing more to do
};

// Popup timings of the run summary, in milliseconds.
inline constexpr int kPopupAppearMs = 800;
inline constexpr int kPopupStayMs = 5000;
inline constexpr int kPopupDisappearMs = 500;

// Status texts longer than this are cut to 57 characters and "...".
inline constexpr std::size_t kStatusTextLimit = 60;
std::string FitStatusText(const std::string& text);

// At most this many transfers of one run go to the same host at once.
inline constexpr int kTransfersPerHost = 6;

// Runs update requests on one worker thread, one run at a time. A group or all-groups run
// downloads its feeds concurrently (bounded in total and per host) on that thread and parses
// and merges each one on a few other threads as soon as it has arrived.
class UpdateRunner {
  public:
    UpdateRunner(CConfig& store, CRSSFeedDownloader& downloader,
                 std::atomic<FeedPosition>& busyFeed);
    ~UpdateRunner();
    UpdateRunner(const UpdateRunner&) = delete;
    UpdateRunner& operator=(const UpdateRunner&) = delete;

    // Where the worker reports. Set before the first run; not owned.
    void SetObserver(UpdateObserver* observer);

    // Runs on the worker thread after each run, before the observer hears of its end: for work
    // that follows the merges of a run as a whole (the search index reads the files they
    // wrote). Set before the first run.
    void SetRunEndHook(std::function<void()> hook) { runEndHook_ = std::move(hook); }

    // Starts a run unless one is active; the test and the acceptance are one atomic step, so
    // two requesters on different threads can never both start a worker.
    bool TryStart(const UpdateRequest& request);

    // Starts the request's run at once when none is active. During a run it is joined into
    // that run when the run already covers every feed it names, and otherwise queued to run
    // right after it (a queued run that covers it takes it in as well). Never refuses, so a
    // user or a scheduler tick need not try again.
    RequestOutcome Request(const UpdateRequest& request);

    // Runs the request on the calling thread (the command-line tool); false when a run is
    // already active.
    bool RunHere(const UpdateRequest& request);

    bool Running() const { return updateRunning_.load(); }
    // Set by the exit command: every transfer of the run ends within a fraction of a second,
    // feeds not yet merged change nothing, and the run ends without a summary. Only stores
    // to a lock-free flag, so a signal handler may call it.
    void SetExiting() { exiting_ = true; }
    bool Exiting() const { return exiting_.load(); }
    int LastSingleResult() const { return lastSingleResult_.load(); }

    // How many transfers a run keeps going at once; 0 or less means the default (32, which
    // the setting may lower). Takes effect at the next run.
    void SetConcurrency(int transfers) { concurrency_ = ClampFetchConcurrency(transfers); }
    int Concurrency() const { return concurrency_.load(); }

    // Whether a run is downloading or merging the feed (or any feed of the group) right now;
    // the feed tree refuses to edit it meanwhile.
    bool IsDownloading(std::int32_t group, std::uint32_t feedId) const;
    bool IsDownloadingGroup(std::int32_t group) const;

    // The result of the feed's last update in this program run, if it had one.
    std::optional<FeedResult> LastResult(std::int32_t group, std::uint32_t feedId) const;

    // Waits until the current worker thread (if any) has ended.
    void Wait();

  private:
    using FeedKey = std::pair<std::int32_t, std::uint32_t>;
    // A request waiting for the current run; a one-feed request keeps its feed's ID, since the
    // feed's place in its group may change while it waits.
    struct PendingRequest {
        UpdateRequest Request;
        std::uint32_t FeedId = 0;
    };

    // Starts the worker for `request`; the caller holds queueMutex_ and has set updateRunning_.
    void StartWorkerLocked(const UpdateRequest& request);
    // The feeds a request names as the store holds them now.
    std::set<FeedKey> FeedsNamed(const UpdateRequest& request) const;
    std::set<FeedKey> NamedByPending(const PendingRequest& waiting) const;
    // The next queued request whose feed still exists; false when none is left.
    bool TakePendingLocked(UpdateRequest& next);
    void Work(UpdateRequest request);
    void RunFeeds(const UpdateRequest& request);
    void RunSingleFeed(const UpdateRequest& request);
    void RecordResult(std::int32_t group, std::uint32_t feedId, const FeedResult& result);
    void SetDownloading(std::int32_t group, std::uint32_t feedId, bool downloading);
    // The feed's answer has arrived: a request for it from now on waits for the next run.
    void NoLongerCovered(std::int32_t group, std::uint32_t feedId);

    CConfig& store_;
    CRSSFeedDownloader& downloader_;
    std::atomic<FeedPosition>& busyFeed_;
    std::atomic<UpdateObserver*> observer_;
    std::function<void()> runEndHook_;

    std::atomic<bool> updateRunning_{false};
    std::atomic<bool> exiting_{false};
    std::atomic<int> lastSingleResult_{0};
    std::atomic<int> concurrency_{DefaultFetchConcurrency()};

    FetchShare share_;
    mutable std::mutex resultsMutex_;
    std::map<std::pair<std::int32_t, std::uint32_t>, FeedResult> lastResults_;
    std::set<std::pair<std::int32_t, std::uint32_t>> downloading_;

    // Guards the queue, what the current run covers, and the start and end of the worker, so
    // that a request arriving while a run ends is either queued before the worker looks for
    // more or starts a new worker.
    mutable std::mutex queueMutex_;
    std::deque<PendingRequest> pending_;
    // The feeds the current run will still read from the network: a feed leaves once its
    // answer has arrived, since a request made after that wants what the run no longer fetches.
    std::set<FeedKey> covered_;
    bool runCoversAll_ = false;  // the current run is an all-groups run
    // An all-groups run that a request from the user joined announces even when nothing is new.
    std::atomic<bool> quietActive_{false};

    std::mutex threadMutex_;
    std::thread worker_;
};

}  // namespace kestrova
