/*
 * Runs feed updates, one run at a time, on a worker thread or on the caller's thread. Request,
 * TryStart and RunHere accept a run, or fold it into a queue, under queueMutex_. Work then loops:
 * it runs the request, calls the end hook, and under the same lock either takes the next queued
 * request or clears updateRunning_. A group run takes its plan of feeds from the store and
 * downloads them through ParallelFetch. Each finished download is merged on a TaskPool, and
 * progress reaches the observer one call at a time. covered_ lists the feeds the current run will
 * still fetch, so a new request can be reported as already under way.
 */
#include "core/fetch/update_run.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "core/fetch/feed_downloader.h"
#include "core/fetch/task_pool.h"
#include "core/fetch/update_observer.h"
#include "core/lang/composed_texts.h"
#include "core/model/utf8.h"

namespace kestrova {
namespace {

// Gives the memory a run freed back to the system. The parsing threads of a run end with it,
// but the allocator keeps what they freed in their arenas for threads to come, and a window
// that updated all its feeds grew by the size of a run's documents with every run.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

// A shared observer whose methods all do nothing, so observer_ is never null; SetObserver(nullptr)
// falls back to it.
UpdateObserver& SilentObserver() {
    static UpdateObserver silent;
    return silent;
}

// One feed of a run, as it was when the run began.
struct PlannedFeed {
    std::int32_t Group = -1;
    std::int32_t Index = -1;
    FeedSnapshot Snapshot;
};

// The feeds a group or all-groups run covers, in tree order.
std::vector<PlannedFeed> PlanRun(const CConfig& store, const UpdateRequest& request) {
    std::vector<PlannedFeed> plan;
    // An all-groups run spans groups 0 to GroupCount()-1; any other request spans only its
    // GroupIndex.
    const std::int32_t first = request.AllGroups ? 0 : request.GroupIndex;
    const std::int32_t last = request.AllGroups ? store.GroupCount() - 1 : request.GroupIndex;
    for (std::int32_t group = first; group <= last; ++group) {
        for (std::size_t feed = 0;; ++feed) {
            std::optional<FeedSnapshot> snapshot = store.Snapshot(group, feed);
            // The first missing snapshot ends the group's feeds, and a deleted group adds none at
            // all.
            if (!snapshot || snapshot->GroupDeleted) {
                break;
            }
            plan.push_back(
                PlannedFeed{group, static_cast<std::int32_t>(feed), std::move(*snapshot)});
        }
    }
    return plan;
}

}  // namespace

UpdateRequest UpdateRequest::AllGroupsRun(bool quietWhenNothingNew) {
    UpdateRequest request;
    request.AllGroups = true;
    request.QuietWhenNothingNew = quietWhenNothingNew;
    return request;
}

UpdateRequest UpdateRequest::GroupRun(std::int32_t group) {
    UpdateRequest request;
    request.GroupIndex = group;
    request.WholeGroup = true;
    return request;
}

// Neither WholeGroup nor AllGroups is set, which is what makes the other code treat this as a
// one-feed request.
UpdateRequest UpdateRequest::FeedRun(std::int32_t group, std::int32_t feed) {
    UpdateRequest request;
    request.GroupIndex = group;
    request.FeedIndex = feed;
    return request;
}

std::string FitStatusText(const std::string& text) {
    // The limit counts UTF-8 characters, not bytes: a text of exactly 60 characters is kept, and
    // one of 61 becomes its first 57 characters plus "..." (60 in all).
    if (Utf8Length(text) <= kStatusTextLimit) {
        return text;
    }
    return Utf8Prefix(text, kStatusTextLimit - 3) + "...";
}

UpdateRunner::UpdateRunner(CConfig& store, CRSSFeedDownloader& downloader,
                           std::atomic<FeedPosition>& busyFeed)
    : store_(store), downloader_(downloader), busyFeed_(busyFeed), observer_(&SilentObserver()) {}

UpdateRunner::~UpdateRunner() {
    // The flag is set before joining, so the worker's transfers end early and Work takes no queued
    // request before it returns.
    exiting_ = true;
    Wait();
}

void UpdateRunner::SetObserver(UpdateObserver* observer) {
    observer_ = observer ? observer : &SilentObserver();
}

bool UpdateRunner::TryStart(const UpdateRequest& request) {
    std::lock_guard<std::mutex> queue(queueMutex_);
    bool idle = false;
    // The exchange succeeds only when no run is active; doing it under queueMutex_ orders it
    // against Work clearing the flag after finding the queue empty.
    if (!updateRunning_.compare_exchange_strong(idle, true)) {
        return false;
    }
    StartWorkerLocked(request);
    return true;
}

RequestOutcome UpdateRunner::Request(const UpdateRequest& request) {
    std::lock_guard<std::mutex> queue(queueMutex_);
    bool idle = false;
    if (updateRunning_.compare_exchange_strong(idle, true)) {
        StartWorkerLocked(request);
        return RequestOutcome::Started;
    }
    // A one-feed request whose index no longer names a feed gives an empty set, and std::includes
    // of an empty set is true, so such a request is reported as AlreadyUnderWay.
    const std::set<FeedKey> named = FeedsNamed(request);
    const auto covers = [&named](const std::set<FeedKey>& run) {
        return std::includes(run.begin(), run.end(), named.begin(), named.end());
    };
    // Asking for everything while everything is being updated is the same run.
    if ((request.AllGroups && runCoversAll_) || covers(covered_)) {
        if (!request.QuietWhenNothingNew) {
            quietActive_ = false;  // the user asked: the run's end is announced
        }
        return RequestOutcome::AlreadyUnderWay;
    }
    // A queued request that already names every feed of this one absorbs it; the merged request
    // stays quiet only if both were quiet.
    for (PendingRequest& waiting : pending_) {
        if (covers(NamedByPending(waiting))) {
            waiting.Request.QuietWhenNothingNew =
                waiting.Request.QuietWhenNothingNew && request.QuietWhenNothingNew;
            return RequestOutcome::Queued;
        }
    }
    // Queued requests that this one covers would only fetch their feeds a second time.
    PendingRequest added{request, 0};
    std::erase_if(pending_, [&](const PendingRequest& waiting) {
        const std::set<FeedKey> theirs = NamedByPending(waiting);
        if (!std::includes(named.begin(), named.end(), theirs.begin(), theirs.end())) {
            return false;
        }
        added.Request.QuietWhenNothingNew =
            added.Request.QuietWhenNothingNew && waiting.Request.QuietWhenNothingNew;
        return true;
    });
    // A one-feed request keeps the feed's ID, because TakePendingLocked finds the feed again by ID
    // when the request's turn comes.
    if (!request.AllGroups && !request.WholeGroup && named.size() == 1) {
        added.FeedId = named.begin()->second;
    }
    pending_.push_back(added);
    return RequestOutcome::Queued;
}

void UpdateRunner::StartWorkerLocked(const UpdateRequest& request) {
    // covered_, runCoversAll_ and quietActive_ are set before the thread exists, so a request
    // arriving right after sees the new run.
    covered_ = FeedsNamed(request);
    runCoversAll_ = request.AllGroups;
    quietActive_ = request.QuietWhenNothingNew;
    std::lock_guard<std::mutex> lock(threadMutex_);
    // The previous worker cleared the flag as its last step, so joining it is immediate.
    if (worker_.joinable()) {
        worker_.join();
    }
    worker_ = std::thread(&UpdateRunner::Work, this, request);
}

// Resolves the request against the store as it is now: a one-feed request names at most one feed,
// and a group request names every feed PlanRun would fetch.
std::set<UpdateRunner::FeedKey> UpdateRunner::FeedsNamed(const UpdateRequest& request) const {
    std::set<FeedKey> named;
    if (!request.AllGroups && !request.WholeGroup) {
        if (request.FeedIndex >= 0) {
            if (const std::optional<FeedSnapshot> feed = store_.Snapshot(
                    request.GroupIndex, static_cast<std::size_t>(request.FeedIndex))) {
                named.insert({request.GroupIndex, feed->Feed.ID});
            }
        }
        return named;
    }
    for (const PlannedFeed& feed : PlanRun(store_, request)) {
        named.insert({feed.Group, feed.Snapshot.Feed.ID});
    }
    return named;
}

std::set<UpdateRunner::FeedKey> UpdateRunner::NamedByPending(const PendingRequest& waiting) const {
    if (waiting.Request.AllGroups || waiting.Request.WholeGroup) {
        return FeedsNamed(waiting.Request);
    }
    // A queued one-feed request is compared by its stored ID rather than its index, which may have
    // moved while it waited.
    return {{waiting.Request.GroupIndex, waiting.FeedId}};
}

bool UpdateRunner::TakePendingLocked(UpdateRequest& next) {
    while (!pending_.empty()) {
        const PendingRequest waiting = pending_.front();
        pending_.pop_front();
        next = waiting.Request;
        // Group and all-groups requests need no lookup; PlanRun re-reads their feeds when they
        // run.
        if (next.AllGroups || next.WholeGroup) {
            return true;
        }
        // The feed's place now; a feed deleted while it waited is not fetched.
        for (std::size_t feed = 0;; ++feed) {
            const std::optional<FeedSnapshot> snapshot = store_.Snapshot(next.GroupIndex, feed);
            if (!snapshot || snapshot->GroupDeleted) {
                break;
            }
            // When the ID is not found, this request is dropped and the loop moves on to the next
            // queued one.
            if (snapshot->Feed.ID == waiting.FeedId) {
                next.FeedIndex = static_cast<std::int32_t>(feed);
                return true;
            }
        }
    }
    return false;
}

bool UpdateRunner::RunHere(const UpdateRequest& request) {
    {
        std::lock_guard<std::mutex> queue(queueMutex_);
        bool idle = false;
        if (!updateRunning_.compare_exchange_strong(idle, true)) {
            return false;
        }
        // The same bookkeeping as StartWorkerLocked. Work runs on the caller's thread, so the
        // caller also waits through any requests queued during the run.
        covered_ = FeedsNamed(request);
        runCoversAll_ = request.AllGroups;
        quietActive_ = request.QuietWhenNothingNew;
    }
    Work(request);
    return true;
}

void UpdateRunner::Wait() {
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (worker_.joinable()) {
        worker_.join();
    }
}

void UpdateRunner::Work(UpdateRequest request) {
    for (;;) {
        int singleResult = 0;
        try {
            // With no feeds nothing is fetched, but the run still ends normally and reports
            // RunFinished with a result of 0.
            if (store_.FeedCount.load() >= 1) {
                if (request.AllGroups || request.WholeGroup) {
                    RunFeeds(request);
                    // Only group runs use the merging threads whose freed memory is handed back
                    // here.
                    ReturnFreedMemory();
                } else {
                    RunSingleFeed(request);
                    singleResult = lastSingleResult_.load();
                }
            }
        } catch (const std::exception&) {
            // A run that fails as a whole ends like one that finished; the next one starts
            // afresh.
        }
        // During exit the hook is skipped, because the run's merges were cut short.
        if (runEndHook_ && !exiting_.load()) {
            try {
                runEndHook_();
            } catch (const std::exception&) {
                // What the hook keeps is rebuilt from the files; the run has ended all the same.
            }
        }
        UpdateRequest next;
        bool more = false;
        {
            std::lock_guard<std::mutex> queue(queueMutex_);
            // The flag is cleared in the same locked step that finds nothing more to do. A
            // concurrent Request therefore either queues before this check or sees the runner idle
            // and starts a new worker.
            more = !exiting_.load() && TakePendingLocked(next);
            if (more) {
                covered_ = FeedsNamed(next);
                runCoversAll_ = next.AllGroups;
                quietActive_ = next.QuietWhenNothingNew;
            } else {
                pending_.clear();
                covered_.clear();
                runCoversAll_ = false;
                updateRunning_ = false;
            }
        }
        // This is called outside queueMutex_; when another run follows, updateRunning_ is still
        // true at this point.
        observer_.load()->RunFinished(request, singleResult);
        if (!more) {
            return;
        }
        request = next;
    }
}

namespace {

// Hands the observer one call at a time: the network thread and the merging threads all
// report, and a front end need not be written for calls that overlap.
class SerializedObserver : public UpdateObserver {
  public:
    // Only the calls made while downloads and merges overlap are wrapped. RunFeeds sends the
    // summary, popup and icon straight to observer_, after the merging threads have ended.
    explicit SerializedObserver(UpdateObserver& inner) : inner_(inner) {}

    void ShowProgress(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        inner_.ShowProgress(text);
    }
    void ShowRunProgress(int done, int total) override {
        std::lock_guard<std::mutex> lock(mutex_);
        inner_.ShowRunProgress(done, total);
    }
    void FeedFinished(std::int32_t group, std::uint32_t feedId, const std::string& feedName,
                      const FeedResult& result) override {
        std::lock_guard<std::mutex> lock(mutex_);
        inner_.FeedFinished(group, feedId, feedName, result);
    }
    void RefreshFeedText(std::int32_t group, std::uint32_t feedId) override {
        std::lock_guard<std::mutex> lock(mutex_);
        inner_.RefreshFeedText(group, feedId);
    }
    void NewArticlesFound(std::int32_t group, std::uint32_t feedId) override {
        std::lock_guard<std::mutex> lock(mutex_);
        inner_.NewArticlesFound(group, feedId);
    }
    bool InTray() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return inner_.InTray();
    }

  private:
    UpdateObserver& inner_;
    // Mutable so that the const InTray can lock it too.
    mutable std::mutex mutex_;
};

}  // namespace

std::optional<FeedResult> UpdateRunner::LastResult(std::int32_t group, std::uint32_t feedId) const {
    std::lock_guard<std::mutex> lock(resultsMutex_);
    const auto found = lastResults_.find({group, feedId});
    if (found == lastResults_.end()) {
        return std::nullopt;
    }
    // A copy is returned, so the caller holds no reference into the map after the lock is
    // released.
    return found->second;
}

bool UpdateRunner::IsDownloading(std::int32_t group, std::uint32_t feedId) const {
    std::lock_guard<std::mutex> lock(resultsMutex_);
    return downloading_.count({group, feedId}) > 0;
}

bool UpdateRunner::IsDownloadingGroup(std::int32_t group) const {
    std::lock_guard<std::mutex> lock(resultsMutex_);
    // The set is ordered by group and then ID, so the group's first entry is at (group, 0) or
    // after it. With {(1,7),(3,2)}, group 2 finds (3,2) and gives false.
    const auto first = downloading_.lower_bound({group, 0});
    return first != downloading_.end() && first->first == group;
}

void UpdateRunner::SetDownloading(std::int32_t group, std::uint32_t feedId, bool downloading) {
    std::lock_guard<std::mutex> lock(resultsMutex_);
    if (downloading) {
        downloading_.insert({group, feedId});
    } else {
        downloading_.erase({group, feedId});
    }
}

void UpdateRunner::RecordResult(std::int32_t group, std::uint32_t feedId,
                                const FeedResult& result) {
    std::lock_guard<std::mutex> lock(resultsMutex_);
    lastResults_[{group, feedId}] = result;
}

void UpdateRunner::RunFeeds(const UpdateRequest& request) {
    const std::vector<PlannedFeed> plan = PlanRun(store_, request);
    {
        // A request for a feed added since the run was accepted must wait for the next run.
        std::lock_guard<std::mutex> queue(queueMutex_);
        // covered_ is replaced with the feeds actually planned, since the store may have changed
        // between acceptance and this point.
        covered_.clear();
        for (const PlannedFeed& feed : plan) {
            covered_.insert({feed.Group, feed.Snapshot.Feed.ID});
        }
    }
    if (exiting_.load()) {
        return;
    }
    SerializedObserver observer(*observer_.load());
    const int total = static_cast<int>(plan.size());
    std::mutex countMutex;
    int done = 0;
    int succeeded = 0;
    int added = 0;
    // Runs on the merging threads. countMutex guards the three counters, and doneNow keeps each
    // progress report consistent with the count taken under the lock.
    const auto count = [&](const PlannedFeed& feed, const FeedResult& result) {
        RecordResult(feed.Group, feed.Snapshot.Feed.ID, result);
        int doneNow;
        {
            std::lock_guard<std::mutex> lock(countMutex);
            doneNow = ++done;
            if (result.Succeeded()) {
                ++succeeded;
                added += result.NewArticles;
            }
        }
        observer.FeedFinished(feed.Group, feed.Snapshot.Feed.ID, feed.Snapshot.Feed.Desc, result);
        observer.ShowRunProgress(doneNow, total);
    };
    observer.ShowRunProgress(0, total);

    // The feed open in the article list is fetched like any other: the list on screen is
    // written back over the new articles without losing them, and the window shows them.
    std::vector<FetchJob> jobs;
    // Jobs are built in plan order, so a job index in the callbacks below is also the feed's index
    // in plan.
    for (const PlannedFeed& feed : plan) {
        jobs.push_back(downloader_.PrepareFetch(feed.Group, feed.Snapshot, &exiting_));
    }

    // The queue bound makes Post block the download thread when merges fall behind, so finished
    // documents do not pile up.
    TaskPool merging(MergeThreadCount(), static_cast<std::size_t>(MergeQueueLength()));
    ParallelFetch fetch(FetchLimits{concurrency_.load(), kTransfersPerHost}, &share_);
    fetch.Run(
        jobs, exiting_,
        [&](std::size_t job) {
            const PlannedFeed& feed = plan[job];
            SetDownloading(feed.Group, feed.Snapshot.Feed.ID, true);
            observer.ShowProgress(FitStatusText(LoadingFeedText(feed.Snapshot.Feed.Desc)));
        },
        [&](std::size_t job, FetchedDocument document) {
            NoLongerCovered(plan[job].Group, plan[job].Snapshot.Feed.ID);
            auto arrived = std::make_shared<FetchedDocument>(std::move(document));
            // The task captures plan, observer and count by reference; this holds because Finish
            // or Cancel returns before RunFeeds does.
            merging.Post([&, job, arrived] {
                const PlannedFeed& feed = plan[job];
                if (!exiting_.load()) {  // an aborted run changes nothing more
                    const FeedResult result = downloader_.CompleteFetch(
                        feed.Group, feed.Snapshot, *arrived, false, observer, &exiting_);
                    if (!exiting_.load()) {
                        // A feed whose merge ended during exit is not counted and is given no
                        // result.
                        count(feed, result);
                    }
                }
                // The downloading mark is cleared whether or not the feed was merged.
                SetDownloading(feed.Group, feed.Snapshot.Feed.ID, false);
            });
        });
    if (exiting_.load()) {
        // Cancel drops tasks that had not begun, and those never clear their downloading_ entries,
        // so the whole set is emptied here.
        merging.Cancel();
        downloader_.SaveValidators();
        std::lock_guard<std::mutex> lock(resultsMutex_);
        downloading_.clear();
        return;
    }
    // Every merge has ended after this, so the counters read below are final.
    merging.Finish();
    downloader_.SaveValidators();

    if (!observer.InTray()) {
        observer_.load()->ShowSummary(UpdateSummaryText(succeeded, total, added));
        return;
    }
    // quietActive_ may have been cleared by a user's Request during the run. A hidden group run
    // always shows a popup, even with 0 new articles.
    if (request.AllGroups && quietActive_.load() && added == 0) {
        return;
    }
    observer_.load()->ShowPopup(NewArticlesText(added), kPopupAppearMs, kPopupStayMs,
                                kPopupDisappearMs);
    // The tray icon changes only when at least one article was added.
    if (added > 0) {
        observer_.load()->ShowNewArticlesIcon();
    }
}

void UpdateRunner::NoLongerCovered(std::int32_t group, std::uint32_t feedId) {
    std::lock_guard<std::mutex> queue(queueMutex_);
    covered_.erase({group, feedId});
}

void UpdateRunner::RunSingleFeed(const UpdateRequest& request) {
    // The snapshot is taken only to learn the feed's ID; a negative index gives none.
    const std::optional<FeedSnapshot> feed =
        request.FeedIndex >= 0
            ? store_.Snapshot(request.GroupIndex, static_cast<std::size_t>(request.FeedIndex))
            : std::nullopt;
    // Its one feed is asked for at once; the moment its answer arrives is not seen from here,
    // so a later request for it is queued rather than taken for this run.
    if (feed) {
        NoLongerCovered(request.GroupIndex, feed->Feed.ID);
    }
    // busyFeed_ is empty during the download and holds this feed's position once Update has
    // returned.
    busyFeed_ = FeedPosition{};
    const FeedResult result = downloader_.Update(request.GroupIndex, request.FeedIndex, true,
                                                 *observer_.load(), &exiting_);
    busyFeed_ = FeedPosition{request.GroupIndex, request.FeedIndex};
    if (feed) {
        // A result is recorded only when the index named a feed, since the map is keyed by feed
        // ID.
        RecordResult(request.GroupIndex, feed->Feed.ID, result);
    }
    // Work reads this right after RunSingleFeed returns and passes it to RunFinished.
    lastSingleResult_ = result.Code();
}

}  // namespace kestrova
