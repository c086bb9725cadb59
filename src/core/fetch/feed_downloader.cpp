#include "core/fetch/feed_downloader.h"

#include <ctime>
#include <exception>

#include "core/fetch/article_merge.h"
#include "core/fetch/feed_reading.h"
#include "core/fetch/update_observer.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"

namespace kestrova {

CRSSFeedDownloader::CRSSFeedDownloader(CConfig& store, const std::string& programDirectory,
                                       const std::string& version,
                                       std::atomic<FeedPosition>& busyFeed,
                                       std::atomic<FeedPosition>& downloadingFeed)
    : store_(store),
      programDirectory_(programDirectory),
      version_(version),
      busyFeed_(busyFeed),
      downloadingFeed_(downloadingFeed) {}

std::string CRSSFeedDownloader::TempPath() const {
    return programDirectory_ + kDownloadFileName;
}

int CRSSFeedDownloader::UpdateFeed(std::int32_t group, std::int32_t feed, bool skipTreeRefresh,
                                   UpdateObserver& observer) {
    if (feed < 0) {
        return 0;
    }
    const std::optional<FeedSnapshot> snapshot =
        store_.Snapshot(group, static_cast<std::size_t>(feed));
    const FeedPosition position{group, feed};
    if (!snapshot || snapshot->GroupDeleted || busyFeed_.load() == position) {
        return 0;
    }
    busyFeed_ = position;
    downloadingFeed_ = position;
    lastReason_.clear();
    int result;
    try {
        result = Fetch(group, *snapshot, skipTreeRefresh, observer);
    } catch (const std::exception& error) {
        result = kUpdateInternalError;
        lastReason_ = error.what();
    }
    RemoveFileIfExists(TempPath());
    busyFeed_ = FeedPosition{};
    downloadingFeed_ = FeedPosition{};
    return result;
}

int CRSSFeedDownloader::Fetch(std::int32_t group, const FeedSnapshot& feed, bool skipTreeRefresh,
                              UpdateObserver& observer) {
    DownloadOptions options;
    options.TimeOutSeconds = store_.TimeOut.load();
    options.MaxBytes = MaxDownloadBytes;
    options.UserAgent = "Kestrova/" + version_;
    const FeedReading reading =
        DownloadAndReadFeed(feed.Feed.Link, TempPath(), options, std::time(nullptr));
    if (!reading.Ok) {
        lastReason_ = reading.Reason;
        return kUpdateDownloadError;
    }

    std::size_t added;
    {
        // The feed may have been renamed, moved or deleted while it downloaded: find it again
        // by its ID, and keep the user interface from renaming its files during the merge.
        std::lock_guard<std::mutex> lock(ArticleFilesMutex());
        const std::optional<FeedSnapshot> current = store_.SnapshotById(group, feed.Feed.ID);
        if (!current || current->GroupDeleted) {
            return 0;
        }
        const std::string path =
            ArticleStorePath(programDirectory_, current->GroupName, current->Feed.Desc);
        const MergeResult merge =
            MergeIntoStoreFileLocked(path, reading.Feed.Articles, reading.Feed.Earlier);
        if (!merge.Saved) {
            lastReason_ = "cannot write " + path;
            return kUpdateInternalError;
        }
        added = merge.Added;
        if (added > 0) {
            store_.AddUnread(group, feed.Feed.ID, static_cast<std::uint32_t>(added));
        }
    }
    if (!skipTreeRefresh && !observer.InTray()) {
        observer.RefreshFeedText(group, feed.Feed.ID);
    }
    return static_cast<int>(added);
}

}  // namespace kestrova
