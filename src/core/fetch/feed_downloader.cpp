/*
 * Runs a feed update end to end. Update marks the feed in the shared busy and downloading
 * positions, builds the request with PrepareFetch, downloads into memory, and hands the result to
 * CompleteFetch, which calls Merge. Merge turns "not modified" and failed downloads into results
 * without touching the store, parses the bytes, then finds the feed again by ID under the article
 * files mutex before merging. The server's validators are recorded only after a complete merge and
 * written to disk by SaveValidators after each Update.
 */
#include "core/fetch/feed_downloader.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <optional>

#include "core/fetch/article_merge.h"
#include "core/fetch/feed_reading.h"
#include "core/fetch/http_download.h"
#include "core/fetch/update_observer.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"
#include "core/model/xml_document.h"

namespace kestrova {
namespace {

// What a download that brought no document means for the feed.
FeedResult DownloadFailure(const DownloadResult& download) {
    // HTTP code and fault are copied for every status; only the failure kind depends on the
    // status.
    FeedResult result;
    result.HttpStatus = download.HttpCode;
    result.Fault = download.Fault;
    switch (download.Status) {
        case DownloadStatus::TimedOut:
            result.Failure = FeedFailure::TimedOut;
            break;
        case DownloadStatus::TooLarge:
            result.Failure = FeedFailure::TooLarge;
            break;
        case DownloadStatus::NotAllowed:
            result.Failure = FeedFailure::NotAllowed;
            break;
        case DownloadStatus::Aborted:
            result.Failure = FeedFailure::Aborted;
            break;
        case DownloadStatus::TooManyRedirects:
            result.Failure = FeedFailure::RedirectLoop;
            break;
        case DownloadStatus::HeaderTooLarge:
            result.Failure = FeedFailure::HeaderTooLarge;
            break;
        default:
            // Any other status counts as the server's refusal when it answered with 300 or more (a
            // 404 gives HttpStatus), and as unreachable below that, for example with code 0.
            result.Failure =
                download.HttpCode >= 300 ? FeedFailure::HttpStatus : FeedFailure::Unreachable;
            break;
    }
    result.Detail = DownloadFailureReason(download);
    return result;
}

// The article store file's name without the directory: the key of the feed's validators.
std::string StoreFileName(const std::string& groupName, const std::string& feedDesc) {
    // With an empty directory only the file name is left, so PrepareFetch and Merge derive the
    // same validator key from a feed's group name and description.
    return ArticleStorePath("", groupName, feedDesc);
}

}  // namespace

// programDirectory_ and version_ are held as references, so the strings passed in must outlive the
// downloader.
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
    // Joined without a separator, as the validator and store file paths are.
    return programDirectory_ + kDownloadFileName;
}

// Every validator lookup, change and save in this class goes through here.
FeedValidatorFile& CRSSFeedDownloader::Validators() {
    // The program directory is known only once the program has started, after construction.
    validators_.Open(programDirectory_ + FeedValidatorFile::kFileName);
    return validators_;
}

bool CRSSFeedDownloader::SaveValidators() {
    return Validators().Save();
}

int CRSSFeedDownloader::UpdateFeed(std::int32_t group, std::int32_t feed, bool skipTreeRefresh,
                                   UpdateObserver& observer, const std::atomic<bool>* abort) {
    // Collapses the result into the single integer of the older interface.
    return Update(group, feed, skipTreeRefresh, observer, abort).Code();
}

FeedResult CRSSFeedDownloader::Update(std::int32_t group, std::int32_t feed, bool skipTreeRefresh,
                                      UpdateObserver& observer, const std::atomic<bool>* abort) {
    // A negative index is refused before the cast to size_t, where -1 would become a huge index.
    if (feed < 0) {
        return FeedResult{};
    }
    const std::optional<FeedSnapshot> snapshot =
        store_.Snapshot(group, static_cast<std::size_t>(feed));
    const FeedPosition position{group, feed};
    // A feed already held in busyFeed_ is skipped, so one feed is never updated twice at once
    // through Update.
    if (!snapshot || snapshot->GroupDeleted || busyFeed_.load() == position) {
        return FeedResult{};
    }
    // Both markers are cleared below on every path, because the catch block ends before the reset.
    busyFeed_ = position;
    downloadingFeed_ = position;
    FeedResult result;
    // Any exception from preparing, downloading or merging becomes an internal failure carrying
    // the exception's message.
    try {
        const FetchJob job = PrepareFetch(group, *snapshot, abort);
        FetchedDocument document;
        document.Result = DownloadToString(job.Url, &document.Body, job.Options);
        result = CompleteFetch(group, *snapshot, document, skipTreeRefresh, observer, abort);
        // Saved after every attempt, failed ones included; the return value is not checked.
        SaveValidators();
    } catch (const std::exception& error) {
        result = FeedResult::Failed(FeedFailure::Internal);
        result.Detail = error.what();
    }
    busyFeed_ = FeedPosition{};
    downloadingFeed_ = FeedPosition{};
    // Only failures leave a reason, so LastReason is empty after a success or a 304.
    lastReason_ = result.Succeeded() ? std::string() : result.Detail;
    return result;
}

FetchJob CRSSFeedDownloader::PrepareFetch(std::int32_t /*group*/, const FeedSnapshot& feed,
                                          const std::atomic<bool>* abort) {
    FetchJob job;
    job.Url = feed.Feed.Link;
    // The time-out is read once per job, so a change takes effect from the next fetch.
    job.Options.TimeOutSeconds = store_.TimeOut.load();
    job.Options.MaxBytes = MaxDownloadBytes;
    job.Options.UserAgent = "Kestrova/" + version_;
    job.Options.Accept = kFeedAccept;
    job.Options.Abort = abort;
    // Validators only while the copy they stand for is still on disk: a 304 for a feed whose
    // store file is gone would leave it empty for good.
    const std::string fileName = StoreFileName(feed.GroupName, feed.Feed.Desc);
    const std::optional<FeedValidators> validators = Validators().Find(fileName, feed.Feed.Link);
    // ETag and Last-Modified are copied as stored; either may be empty.
    if (validators && FileExists(programDirectory_ + fileName)) {
        job.Options.IfNoneMatch = validators->ETag;
        job.Options.IfModifiedSince = validators->LastModified;
    }
    return job;
}

FeedResult CRSSFeedDownloader::CompleteFetch(std::int32_t group, const FeedSnapshot& feed,
                                             const FetchedDocument& document, bool skipTreeRefresh,
                                             UpdateObserver& observer,
                                             const std::atomic<bool>* abort) {
    // Unlike Update, the exception's message is not kept here: the result carries no Detail.
    try {
        return Merge(group, feed, document, skipTreeRefresh, observer, abort);
    } catch (const std::exception&) {
        return FeedResult::Failed(FeedFailure::Internal);
    }
}

FeedResult CRSSFeedDownloader::Merge(std::int32_t group, const FeedSnapshot& feed,
                                     const FetchedDocument& document, bool skipTreeRefresh,
                                     UpdateObserver& observer, const std::atomic<bool>* abort) {
    const DownloadResult& download = document.Result;
    // Checked before Ok, so a 304 leaves the store file, unread count and validators as they are.
    if (download.Status == DownloadStatus::NotModified) {
        FeedResult unchanged;
        unchanged.NotModified = true;
        unchanged.HttpStatus = download.HttpCode;
        return unchanged;
    }
    if (download.Status != DownloadStatus::Ok) {
        return DownloadFailure(download);
    }
    // The address after redirects is the base for relative addresses; the configured link is used
    // when none was reported.
    const FeedReading reading =
        ReadFeedBytes(document.Body, download.ContentType,
                      download.EffectiveUrl.empty() ? feed.Feed.Link : download.EffectiveUrl,
                      std::time(nullptr), abort);
    // Checked after the parse, so a cancelled update is discarded even when reading succeeded.
    if (abort != nullptr && abort->load()) {
        return FeedResult::Failed(FeedFailure::Aborted);
    }
    if (!reading.Ok) {
        // rfind at position 0 is a prefix test: only a reason starting with "not a feed" counts as
        // NotAFeed.
        FeedResult refused = FeedResult::Failed(reading.Reason.rfind("not a feed", 0) == 0
                                                    ? FeedFailure::NotAFeed
                                                    : FeedFailure::NotWellFormed);
        refused.HttpStatus = download.HttpCode;
        refused.Detail = reading.Reason;
        return refused;
    }

    FeedResult result;
    result.HttpStatus = download.HttpCode;
    result.ReadPartly = reading.ReadPartly;
    {
        // The feed may have been renamed, moved or deleted while it downloaded: find it again
        // by its ID, and keep the user interface from renaming its files during the merge.
        std::lock_guard<std::mutex> lock(ArticleFilesMutex());
        const std::optional<FeedSnapshot> current = store_.SnapshotById(group, feed.Feed.ID);
        if (!current || current->GroupDeleted) {
            // A feed removed during the download gives a success with no new articles, not a
            // failure.
            return result;
        }
        const std::string fileName = StoreFileName(current->GroupName, current->Feed.Desc);
        MergeBudget budget;
        budget.Cancel = abort;
        // The merge gets the same time budget as document reading, measured in this thread's CPU
        // time.
        budget.Deadline = ThreadCpuClock::now() + OutsideDocumentLimits().TimeBudget;
        const MergeResult merge = MergeIntoStoreFileLocked(
            programDirectory_ + fileName, reading.Feed.Articles, reading.Feed.Earlier, budget);
        // Cancellation is checked before the save result, so a cancelled merge is reported as
        // aborted, not as a write failure.
        if (merge.Cancelled) {
            return FeedResult::Failed(FeedFailure::Aborted);
        }
        if (!merge.Saved) {
            FeedResult unwritten = FeedResult::Failed(FeedFailure::CannotWrite);
            unwritten.Detail = "cannot write " + programDirectory_ + fileName;
            return unwritten;
        }
        // The hook runs under the article files lock and only when the merge reports it wrote the
        // file.
        if (merge.Written && storedHook_) {
            storedHook_(fileName);
        }
        // Only now: validators of a copy that never reached the disk would hide it for good,
        // and those of a merge cut short would hide the articles it did not reach.
        if (merge.Complete) {
            Validators().Set(fileName, feed.Feed.Link,
                             FeedValidators{download.ETag, download.LastModified});
        }
        result.NewArticles = static_cast<int>(merge.Added);
        if (merge.Added > 0) {
            // The unread count and the observer are touched only when something was added.
            store_.AddUnread(group, feed.Feed.ID, static_cast<std::uint32_t>(merge.Added));
            observer.NewArticlesFound(group, feed.Feed.ID);
        }
    }
    // Runs after the lock is released, and not at all while the interface is in the tray.
    if (!skipTreeRefresh && !observer.InTray()) {
        observer.RefreshFeedText(group, feed.Feed.ID);
    }
    return result;
}

}  // namespace kestrova
