#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/subscription_model.h"

namespace kestrova {

class SqliteDatabase;

// One article that a search found, with what it takes to find it again in its feed's file:
// the guid when the article has one, otherwise its link and title.
struct SearchHit {
    std::string GroupName;
    std::uint32_t FeedId = 0;
    std::string FeedName;
    std::string Guid;
    std::string Link;
    std::string Title;
    std::time_t Time = 0;  // the article's date, its pull time when it has none; 0 when neither
};

// The name of the index file in the data directory.
inline constexpr const char* kSearchIndexFileName = "SearchIndex.sqlite";

// A full-text index over the articles of every feed (titles, authors and the text without its
// markup), that finds words whatever their case and accents ("uber" finds "Über"). It is only
// a copy: the feeds' article files stay what counts, so the index file may be deleted at any
// time; a missing or damaged one is built again from those files, and a feed whose file
// changed since it was read is read again (its file's size and time tell).
//
// Every member may be called from any thread; they take turns.
class ArticleSearchIndex {
  public:
    // `programDirectory` is read at each use: the core learns it only at start-up.
    ArticleSearchIndex(const CConfig& store, const std::string& programDirectory);
    ~ArticleSearchIndex();
    ArticleSearchIndex(const ArticleSearchIndex&) = delete;
    ArticleSearchIndex& operator=(const ArticleSearchIndex&) = delete;

    std::string Path() const;

    // Brings the index in line with the feeds: builds it when it is missing or damaged, reads
    // again the files changed since, and forgets the feeds that are gone (deleted, moved,
    // renamed, of a deleted group). Cheap when nothing changed: one look at each file. False
    // when the index cannot be written (the searches then find what it held before).
    bool Sync();

    // The articles (active ones, as the lists show them) whose title, author or text hold
    // every word of `typed` (FullTextQuery), newest first by their date (their pull time when
    // they have none), at most `limit`. Syncs first, so
    // that a search never finds an article that was deleted or misses one that was merged.
    std::vector<SearchHit> Search(std::string_view typed, std::size_t limit = 1000);

    // For the update run: the merge has written the store file of this name. Only noted (a
    // merge must not wait for the index); ApplyNoted reads the noted files.
    void NoteChanged(const std::string& storeFileName);
    // Reads the noted files again, and forgets the feeds that are gone, when the index exists;
    // one that was never built is left to the first search.
    void ApplyNoted();

    // The program is ending: a sync under way stops after the feeds it is writing (what it
    // wrote is kept) and later ones do nothing. May be called from any thread at any time.
    void Stop();

  private:
    struct FeedEntry;
    std::vector<FeedEntry> CurrentFeeds() const;
    void OpenLocked();
    void SyncLocked(const std::set<std::string>* only);
    void IndexFeedLocked(const FeedEntry& feed, std::int64_t size, std::int64_t time);
    void DropFeedLocked(std::int64_t feedRow);
    std::vector<SearchHit> QueryLocked(const std::string& query, std::size_t limit);
    void StartAfreshLocked();

    const CConfig& store_;
    const std::string& programDirectory_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::unique_ptr<SqliteDatabase> db_;
    std::mutex notedMutex_;
    std::set<std::string> noted_;
};

}  // namespace kestrova
