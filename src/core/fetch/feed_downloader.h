#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

class UpdateObserver;

inline constexpr const char* kDownloadFileName = "kestrovatmp.xml";

// Result codes of a feed update besides the number of new articles.
inline constexpr int kUpdateInternalError = -1;  // out of memory, store not writable, ...
inline constexpr int kUpdateDownloadError = -2;  // download failed or timed out, or not XML

// Fetches one feed end to end: download into the temporary file under the time-out, parse,
// merge the new articles into the feed's store file and raise its unread count. Used by the
// update worker only, one feed at a time.
class CRSSFeedDownloader {
  public:
    CRSSFeedDownloader(CConfig& store, const std::string& programDirectory,
                       const std::string& version, std::atomic<FeedPosition>& busyFeed,
                       std::atomic<FeedPosition>& downloadingFeed);

    // The number of new articles (0 also for a skipped feed), or one of the codes above.
    // A feed index past the group's feeds, a feed of a deleted group and the feed named by
    // BusyFeed are skipped.
    int UpdateFeed(std::int32_t group, std::int32_t feed, bool skipTreeRefresh,
                   UpdateObserver& observer);

    std::string TempPath() const;

    // Why the last UpdateFeed failed ("HTTP status 404", "not well-formed at line 3: ...");
    // empty after a success. Read on the thread that called UpdateFeed.
    const std::string& LastReason() const { return lastReason_; }

    // Largest download accepted for one feed.
    std::uint64_t MaxDownloadBytes = 64ull * 1024 * 1024;

  private:
    int Fetch(std::int32_t group, const FeedSnapshot& feed, bool skipTreeRefresh,
              UpdateObserver& observer);

    CConfig& store_;
    const std::string& programDirectory_;
    const std::string& version_;
    std::atomic<FeedPosition>& busyFeed_;
    std::atomic<FeedPosition>& downloadingFeed_;
    std::string lastReason_;
};

}  // namespace kestrova
