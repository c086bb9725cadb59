#include "core/fetch/update_run.h"

#include <exception>

#include "core/fetch/feed_downloader.h"
#include "core/fetch/update_observer.h"
#include "core/lang/load_text.h"
#include "core/lang/text_format.h"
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

bool UpdateRunner::RunGroup(std::int32_t group, int& total, int& succeeded, int& added) {
    for (std::size_t feed = 0;; ++feed) {
        if (exiting_.load()) {
            return false;
        }
        const std::optional<FeedSnapshot> snapshot = store_.Snapshot(group, feed);
        if (!snapshot) {
            return true;  // past the group's last feed
        }
        if (snapshot->GroupDeleted) {
            return true;
        }
        observer_.load()->ShowProgress(
            FitStatusText(LoadText(14001, "Lade Feed :") + " " + snapshot->Feed.Desc));
        const int result = downloader_.UpdateFeed(group, static_cast<std::int32_t>(feed), false,
                                                  *observer_.load());
        ++total;
        if (result >= 0) {
            ++succeeded;
            added += result;
        }
    }
}

void UpdateRunner::RunFeeds(const UpdateRequest& request) {
    int total = 0;
    int succeeded = 0;
    int added = 0;
    if (request.AllGroups) {
        for (std::int32_t group = 0; group < store_.GroupCount(); ++group) {
            if (!RunGroup(group, total, succeeded, added)) {
                return;
            }
        }
    } else if (!RunGroup(request.GroupIndex, total, succeeded, added)) {
        return;
    }

    if (!observer_.load()->InTray()) {
        observer_.load()->ShowSummary(FormatLoadedText(
            14002, "%d von %d RSS Feeds erfolgreich aktualisiert. Sie haben %d neue Nachrichten.",
            {succeeded, total, added}));
        return;
    }
    if (request.AllGroups && request.QuietWhenNothingNew && added == 0) {
        return;
    }
    observer_.load()->ShowPopup(FormatLoadedText(14003, "%d neue Nachrichten", {added}),
                                kPopupAppearMs, kPopupStayMs, kPopupDisappearMs);
    if (added > 0) {
        observer_.load()->ShowNewArticlesIcon();
    }
}

void UpdateRunner::RunSingleFeed(const UpdateRequest& request) {
    busyFeed_ = FeedPosition{};
    const int result =
        downloader_.UpdateFeed(request.GroupIndex, request.FeedIndex, true, *observer_.load());
    busyFeed_ = FeedPosition{request.GroupIndex, request.FeedIndex};
    lastSingleResult_ = result;
}

}  // namespace kestrova
