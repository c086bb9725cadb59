#include "core/fetch/update_run.h"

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

UpdateObserver& SilentObserver() {
    static UpdateObserver silent;
    return silent;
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

UpdateRequest UpdateRequest::FeedRun(std::int32_t group, std::int32_t feed) {
    UpdateRequest request;
    request.GroupIndex = group;
    request.FeedIndex = feed;
    return request;
}

std::string FitStatusText(const std::string& text) {
    if (Utf8Length(text) <= kStatusTextLimit) {
        return text;
    }
    return Utf8Prefix(text, kStatusTextLimit - 3) + "...";
}

UpdateRunner::UpdateRunner(CConfig& store, CRSSFeedDownloader& downloader,
                           std::atomic<FeedPosition>& busyFeed)
    : store_(store), downloader_(downloader), busyFeed_(busyFeed), observer_(&SilentObserver()) {}

UpdateRunner::~UpdateRunner() {
    exiting_ = true;
    Wait();
}

void UpdateRunner::SetObserver(UpdateObserver* observer) {
    observer_ = observer ? observer : &SilentObserver();
}

bool UpdateRunner::TryStart(const UpdateRequest& request) {
    bool idle = false;
    if (!updateRunning_.compare_exchange_strong(idle, true)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(threadMutex_);
    // The previous worker cleared the flag as its last step, so joining it is immediate.
    if (worker_.joinable()) {
        worker_.join();
    }
    worker_ = std::thread(&UpdateRunner::Work, this, request);
    return true;
}

bool UpdateRunner::RunHere(const UpdateRequest& request) {
    bool idle = false;
    if (!updateRunning_.compare_exchange_strong(idle, true)) {
        return false;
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
    int singleResult = 0;
    try {
        if (store_.FeedCount.load() >= 1) {
            if (request.AllGroups || request.WholeGroup) {
                RunFeeds(request);
            } else {
                RunSingleFeed(request);
                singleResult = lastSingleResult_.load();
            }
        }
    } catch (const std::exception&) {
        // A run that fails as a whole ends like one that finished; the next one starts afresh.
    }
    updateRunning_ = false;
    observer_.load()->RunFinished(request, singleResult);
}

namespace {

// One feed of a run, as it was when the run began.
struct PlannedFeed {
    std::int32_t Group = -1;
    std::int32_t Index = -1;
    FeedSnapshot Snapshot;
};

// The feeds a group or all-groups run covers, in tree order.
std::vector<PlannedFeed> PlanRun(const CConfig& store, const UpdateRequest& request) {
    std::vector<PlannedFeed> plan;
    const std::int32_t first = request.AllGroups ? 0 : request.GroupIndex;
    const std::int32_t last = request.AllGroups ? store.GroupCount() - 1 : request.GroupIndex;
    for (std::int32_t group = first; group <= last; ++group) {
        for (std::size_t feed = 0;; ++feed) {
            std::optional<FeedSnapshot> snapshot = store.Snapshot(group, feed);
            if (!snapshot || snapshot->GroupDeleted) {
                break;
            }
            plan.push_back(
                PlannedFeed{group, static_cast<std::int32_t>(feed), std::move(*snapshot)});
        }
    }
    return plan;
}

// Hands the observer one call at a time: the network thread and the merging threads all
// report, and a front end need not be written for calls that overlap.
class SerializedObserver : public UpdateObserver {
  public:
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
    mutable std::mutex mutex_;
};

}  // namespace

std::optional<FeedResult> UpdateRunner::LastResult(std::int32_t group, std::uint32_t feedId) const {
    std::lock_guard<std::mutex> lock(resultsMutex_);
    const auto found = lastResults_.find({group, feedId});
    if (found == lastResults_.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool UpdateRunner::IsDownloading(std::int32_t group, std::uint32_t feedId) const {
    std::lock_guard<std::mutex> lock(resultsMutex_);
    return downloading_.count({group, feedId}) > 0;
}

bool UpdateRunner::IsDownloadingGroup(std::int32_t group) const {
    std::lock_guard<std::mutex> lock(resultsMutex_);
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
    if (exiting_.load()) {
        return;
    }
    SerializedObserver observer(*observer_.load());
    const int total = static_cast<int>(plan.size());
    std::mutex countMutex;
    int done = 0;
    int succeeded = 0;
    int added = 0;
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

    // The feed open in the article list is left alone when it comes first, as a run that
    // fetched one feed after another did: its open list is written back over the file later.
    std::size_t firstFetched = 0;
    if (!plan.empty() && busyFeed_.load() == FeedPosition{plan[0].Group, plan[0].Index}) {
        count(plan[0], FeedResult{});
        firstFetched = 1;
    }
    std::vector<FetchJob> jobs;
    for (std::size_t i = firstFetched; i < plan.size(); ++i) {
        jobs.push_back(downloader_.PrepareFetch(plan[i].Group, plan[i].Snapshot, &exiting_));
    }

    TaskPool merging(MergeThreadCount());
    ParallelFetch fetch(FetchLimits{concurrency_.load(), kTransfersPerHost}, &share_);
    fetch.Run(
        jobs, exiting_,
        [&](std::size_t job) {
            const PlannedFeed& feed = plan[firstFetched + job];
            SetDownloading(feed.Group, feed.Snapshot.Feed.ID, true);
            observer.ShowProgress(FitStatusText(LoadingFeedText(feed.Snapshot.Feed.Desc)));
        },
        [&](std::size_t job, FetchedDocument document) {
            auto arrived = std::make_shared<FetchedDocument>(std::move(document));
            merging.Post([&, job, arrived] {
                const PlannedFeed& feed = plan[firstFetched + job];
                if (!exiting_.load()) {  // an aborted run changes nothing more
                    const FeedResult result = downloader_.CompleteFetch(
                        feed.Group, feed.Snapshot, *arrived, false, observer, &exiting_);
                    busyFeed_ = FeedPosition{};
                    if (!exiting_.load()) {
                        count(feed, result);
                    }
                }
                SetDownloading(feed.Group, feed.Snapshot.Feed.ID, false);
            });
        });
    if (exiting_.load()) {
        merging.Cancel();
        downloader_.SaveValidators();
        std::lock_guard<std::mutex> lock(resultsMutex_);
        downloading_.clear();
        return;
    }
    merging.Finish();
    downloader_.SaveValidators();

    if (!observer.InTray()) {
        observer_.load()->ShowSummary(UpdateSummaryText(succeeded, total, added));
        return;
    }
    if (request.AllGroups && request.QuietWhenNothingNew && added == 0) {
        return;
    }
    observer_.load()->ShowPopup(NewArticlesText(added), kPopupAppearMs, kPopupStayMs,
                                kPopupDisappearMs);
    if (added > 0) {
        observer_.load()->ShowNewArticlesIcon();
    }
}

void UpdateRunner::RunSingleFeed(const UpdateRequest& request) {
    const std::optional<FeedSnapshot> feed =
        request.FeedIndex >= 0
            ? store_.Snapshot(request.GroupIndex, static_cast<std::size_t>(request.FeedIndex))
            : std::nullopt;
    busyFeed_ = FeedPosition{};
    const FeedResult result = downloader_.Update(request.GroupIndex, request.FeedIndex, true,
                                                 *observer_.load(), &exiting_);
    busyFeed_ = FeedPosition{request.GroupIndex, request.FeedIndex};
    if (feed) {
        RecordResult(request.GroupIndex, feed->Feed.ID, result);
    }
    lastSingleResult_ = result.Code();
}

}  // namespace kestrova
