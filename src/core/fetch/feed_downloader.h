#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "core/fetch/feed_result.h"
#include "core/fetch/feed_validators.h"
#include "core/fetch/parallel_fetch.h"
#include "core/model/subscription_model.h"

namespace kestrova {

class UpdateObserver;

// The temporary download file of earlier versions; downloads are held in memory now, and the
// exit command still removes a file of this name left behind.
inline constexpr const char* kDownloadFileName = "kestrovatmp.xml";

// What a feed request accepts: the feed types first (JSON Feed among them), then XML, then
// anything (a server that labels its feed text/html still gets asked).
inline constexpr const char* kFeedAccept =
    "application/rss+xml, application/atom+xml, application/rdf+xml, application/feed+json, "
    "application/xml;q=0.9, text/xml;q=0.9, */*;q=0.8";

// Result codes of a feed update besides the number of new articles.
inline constexpr int kUpdateInternalError = -1;  // out of memory, store not writable, ...
inline constexpr int kUpdateDownloadError = -2;  // download failed or timed out, or not XML

// Fetches feeds end to end: download into memory under the time-out, parse, merge the new
// articles into the feed's store file and raise its unread count. Each feed's download keeps
// the server's validators so that the next request for an unchanged feed is answered with
// "304 Not Modified", which counts as success with nothing new and changes nothing.
// The pieces (PrepareFetch, CompleteFetch) may run on several threads at once.
class CRSSFeedDownloader {
  public:
    CRSSFeedDownloader(CConfig& store, const std::string& programDirectory,
                       const std::string& version, std::atomic<FeedPosition>& busyFeed,
                       std::atomic<FeedPosition>& downloadingFeed);

    // Updates one feed on the calling thread. A feed index past the group's feeds, a feed of a
    // deleted group and the feed named by BusyFeed are skipped (0 new). `abort`, when given,
    // ends the download or the parse early (the feed then changes nothing).
    FeedResult Update(std::int32_t group, std::int32_t feed, bool skipTreeRefresh,
                      UpdateObserver& observer, const std::atomic<bool>* abort = nullptr);
    // The same as the number of new articles or one of the codes above.
    int UpdateFeed(std::int32_t group, std::int32_t feed, bool skipTreeRefresh,
                   UpdateObserver& observer, const std::atomic<bool>* abort = nullptr);

    // The download of one feed, with the validators of the copy we hold.
    FetchJob PrepareFetch(std::int32_t group, const FeedSnapshot& feed,
                          const std::atomic<bool>* abort);
    // Parses and merges a finished download of the feed (found again by its ID). `abort`,
    // when given, ends a parse under way early (the feed then changes nothing).
    FeedResult CompleteFetch(std::int32_t group, const FeedSnapshot& feed,
                             const FetchedDocument& document, bool skipTreeRefresh,
                             UpdateObserver& observer, const std::atomic<bool>* abort);
    // Writes the validators learnt since the last save.
    bool SaveValidators();

    // Called with the store file name (ArticleStoreFileName) each time a merge has written a
    // feed's file, on the merging thread while the article files are locked: it must only take
    // note. Set before the first update.
    void SetStoredHook(std::function<void(const std::string& storeFileName)> hook) {
        storedHook_ = std::move(hook);
    }

    std::string TempPath() const;

    // Why the last UpdateFeed failed ("HTTP status 404", "not well-formed at line 3: ...");
    // empty after a success. Read on the thread that called UpdateFeed.
    const std::string& LastReason() const { return lastReason_; }

    // Largest download accepted for one feed.
    std::uint64_t MaxDownloadBytes = 64ull * 1024 * 1024;

  private:
    FeedResult Merge(std::int32_t group, const FeedSnapshot& feed, const FetchedDocument& document,
                     bool skipTreeRefresh, UpdateObserver& observer,
                     const std::atomic<bool>* abort);
    FeedValidatorFile& Validators();

    CConfig& store_;
    const std::string& programDirectory_;
    const std::string& version_;
    std::atomic<FeedPosition>& busyFeed_;
    std::atomic<FeedPosition>& downloadingFeed_;
    FeedValidatorFile validators_;
    std::string lastReason_;
    std::function<void(const std::string&)> storedHook_;
};

}  // namespace kestrova
