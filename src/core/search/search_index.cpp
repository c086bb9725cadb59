#include "core/search/search_index.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>

#include "core/fetch/article_merge.h"
#include "core/model/article_date.h"
#include "core/model/article_store.h"
#include "core/model/html_text.h"
#include "core/model/store_file_names.h"
#include "core/search/search_query.h"
#include "core/search/sqlite_database.h"

namespace kestrova {

// Raise when the tables change: an index of another layout is built again.
constexpr std::int64_t kSchemaVersion = 1;

struct ArticleSearchIndex::FeedEntry {
    std::string File;  // the store file name, which names the feed in the index
    std::string GroupName;
    std::string FeedName;
    std::uint32_t Id = 0;
};

namespace {

// What tells a changed file: its size and the time it was last written, in nanoseconds. A
// missing file (a feed not yet fetched) has size -1.
std::pair<std::int64_t, std::int64_t> FileSignature(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return {-1, 0};
    }
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) {
        return {-1, 0};
    }
    return {
        static_cast<std::int64_t>(size),
        static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count())};
}

// FNV-1a over the fields that are indexed or returned, so that an article whose file entry
// did not change keeps its index entry: rereading a feed writes only what is new or edited.
std::int64_t ArticleKey(const CRSSFeed& article) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::string* field : {&article.Guid, &article.Link, &article.Title, &article.Autor,
                                     &article.Description, &article.Date, &article.PullTime}) {
        for (const char c : *field) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        hash = (hash ^ 0xFFu) * 1099511628211ull;  // keeps "ab","c" apart from "a","bc"
    }
    return static_cast<std::int64_t>(hash);
}

// Rows are the article's time in seconds shifted by this many bits, and a count of the
// articles of the same second below.
// The index stores the gaps between rows: the fewer bits, the smaller it is. An article past
// the 1024th of one second takes a row of the next second.
constexpr int kRowTimeShift = 10;
constexpr std::int64_t kLatestRowTime = (std::int64_t{1} << 50) - 1;

std::time_t ArticleTime(const CRSSFeed& article) {
    if (const auto date = ParseArticleDate(article.Date)) {
        return *date;
    }
    return ParseArticleDate(article.PullTime).value_or(0);
}

void RemoveIndexFiles(const std::string& path) {
    std::error_code error;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::remove(path + suffix, error);
    }
}

// A transaction that is rolled back unless committed.
class Transaction {
  public:
    explicit Transaction(SqliteDatabase& db) : db_(db) { db_.Execute("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) {
            try {
                db_.Execute("ROLLBACK");
            } catch (const SqliteError&) {
                // A failed statement may have ended the transaction already.
            }
        }
    }
    void Commit() {
        db_.Execute("COMMIT");
        done_ = true;
    }

  private:
    SqliteDatabase& db_;
    bool done_ = false;
};

}  // namespace

ArticleSearchIndex::ArticleSearchIndex(const CConfig& store, const std::string& programDirectory)
    : store_(store), programDirectory_(programDirectory) {}

ArticleSearchIndex::~ArticleSearchIndex() = default;

std::string ArticleSearchIndex::Path() const {
    return programDirectory_ + kSearchIndexFileName;
}

std::vector<ArticleSearchIndex::FeedEntry> ArticleSearchIndex::CurrentFeeds() const {
    std::vector<FeedEntry> feeds;
    for (std::int32_t group = 0; group < store_.GroupCount(); ++group) {
        const std::size_t count = store_.FeedCountOf(group);
        for (std::size_t feed = 0; feed < count; ++feed) {
            const std::optional<FeedSnapshot> snapshot = store_.Snapshot(group, feed);
            if (!snapshot || snapshot->GroupDeleted) {
                continue;
            }
            feeds.push_back({ArticleStoreFileName(snapshot->GroupName, snapshot->Feed.Desc),
                             snapshot->GroupName, snapshot->Feed.Desc, snapshot->Feed.ID});
        }
    }
    return feeds;
}

void ArticleSearchIndex::StartAfreshLocked() {
    db_.reset();
    RemoveIndexFiles(Path());
    db_ = std::make_unique<SqliteDatabase>(Path());
    db_->Execute("PRAGMA synchronous=NORMAL");
    // A build writes all over the index; 32 MB of pages in memory spare most rereads.
    db_->Execute("PRAGMA cache_size=-32768");
    Transaction transaction(*db_);
    db_->Execute("CREATE TABLE meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    db_->Execute("INSERT INTO meta VALUES('version', " + std::to_string(kSchemaVersion) + ")");
    db_->Execute(
        "CREATE TABLE feeds(id INTEGER PRIMARY KEY, file TEXT NOT NULL UNIQUE, "
        "grp TEXT NOT NULL, feed_id INTEGER NOT NULL, name TEXT NOT NULL, "
        "size INTEGER NOT NULL, time INTEGER NOT NULL)");
    // One row per indexed article; its id is the row of its words, and the article's time in
    // its upper bits (kRowTimeShift), so that the newest hits come first without sorting.
    db_->Execute(
        "CREATE TABLE docs(id INTEGER PRIMARY KEY, feed INTEGER NOT NULL, key INTEGER NOT NULL, "
        "guid TEXT NOT NULL, link TEXT NOT NULL)");
    db_->Execute("CREATE INDEX docs_feed ON docs(feed)");
    // Letters of any script, case and accents folded ("Über" is "uber"); the table of
    // three-letter beginnings keeps the first search for a word being typed quick.
    db_->Execute(
        "CREATE VIRTUAL TABLE words USING fts5(title, author, text, "
        "tokenize='unicode61 remove_diacritics 2', prefix='3')");
    transaction.Commit();
}

void ArticleSearchIndex::OpenLocked() {
    std::error_code error;
    if (db_ && std::filesystem::exists(Path(), error)) {
        return;
    }
    // Deleted while open: the connection would go on writing a file nobody sees.
    db_.reset();
    try {
        db_ = std::make_unique<SqliteDatabase>(Path());
        db_->Execute("PRAGMA synchronous=NORMAL");
        db_->Execute("PRAGMA cache_size=-32768");
        SqliteStatement version(*db_, "SELECT value FROM meta WHERE key='version'");
        if (version.Step() && version.Integer(0) == kSchemaVersion) {
            version.Reset();
            // Pages are checked as they are read: a damaged list of feeds shows here, damage
            // elsewhere when a search reads it (and the index is then built again).
            SqliteStatement count(*db_, "SELECT count(*) FROM feeds");
            count.Step();
            count.Reset();
            return;
        }
    } catch (const SqliteError&) {
        // Not a database, damaged, or without our tables (new): built afresh below.
    }
    StartAfreshLocked();
}

void ArticleSearchIndex::DropFeedLocked(std::int64_t feedRow) {
    SqliteStatement words(*db_,
                          "DELETE FROM words WHERE rowid IN (SELECT id FROM docs WHERE feed=?1)");
    words.Bind(1, feedRow).Run();
    SqliteStatement docs(*db_, "DELETE FROM docs WHERE feed=?1");
    docs.Bind(1, feedRow).Run();
    SqliteStatement feeds(*db_, "DELETE FROM feeds WHERE id=?1");
    feeds.Bind(1, feedRow).Run();
}

void ArticleSearchIndex::IndexFeedLocked(const FeedEntry& feed, std::int64_t size,
                                         std::int64_t time) {
    ArticleList articles;
    {
        // A damaged file is set aside and rewritten by the load: never beside a merge.
        std::lock_guard<std::mutex> files(ArticleFilesMutex());
        LoadArticles(programDirectory_ + feed.File, ArticleFileMode::Display, articles);
    }
    std::int64_t feedRow = 0;
    {
        SqliteStatement find(*db_, "SELECT id FROM feeds WHERE file=?1");
        find.Bind(1, feed.File);
        if (find.Step()) {
            feedRow = find.Integer(0);
            find.Reset();
        }
    }
    if (feedRow != 0) {
        SqliteStatement update(*db_,
                               "UPDATE feeds SET grp=?2, feed_id=?3, name=?4, size=?5, time=?6 "
                               "WHERE id=?1");
        update.Bind(1, feedRow).Bind(2, feed.GroupName).Bind(3, std::int64_t{feed.Id});
        update.Bind(4, feed.FeedName).Bind(5, size).Bind(6, time).Run();
    } else {
        SqliteStatement insert(*db_,
                               "INSERT INTO feeds(file, grp, feed_id, name, size, time) "
                               "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        insert.Bind(1, feed.File).Bind(2, feed.GroupName).Bind(3, std::int64_t{feed.Id});
        insert.Bind(4, feed.FeedName).Bind(5, size).Bind(6, time).Run();
        feedRow = db_->LastInsertRowId();
    }

    std::unordered_multimap<std::int64_t, std::int64_t> indexed;
    {
        SqliteStatement old(*db_, "SELECT key, id FROM docs WHERE feed=?1");
        old.Bind(1, feedRow);
        while (old.Step()) {
            indexed.emplace(old.Integer(0), old.Integer(1));
        }
    }
    SqliteStatement addDoc(
        *db_, "INSERT INTO docs(id, feed, key, guid, link) VALUES(?1, ?2, ?3, ?4, ?5)");
    SqliteStatement nextOfSecond(
        *db_, "SELECT coalesce(max(id) + 1, ?1) FROM docs WHERE id >= ?1 AND id < ?2");
    // The first free row of the article's second (or of a later one, when a second is full).
    const auto rowForTime = [&](std::time_t time) {
        for (std::int64_t second = std::clamp<std::int64_t>(time, 0, kLatestRowTime);;
             second = std::min(second + 1, kLatestRowTime)) {
            const std::int64_t end = (second + 1) << kRowTimeShift;
            nextOfSecond.Bind(1, second << kRowTimeShift).Bind(2, end);
            nextOfSecond.Step();
            const std::int64_t row = nextOfSecond.Integer(0);
            nextOfSecond.Reset();
            if (row < end) {
                return row;
            }
        }
    };
    SqliteStatement addWords(
        *db_, "INSERT INTO words(rowid, title, author, text) VALUES(?1, ?2, ?3, ?4)");
    // Oldest first: of articles of the same second, the one higher in the file is the newer.
    for (auto article = articles.rbegin(); article != articles.rend(); ++article) {
        if (!article->Active) {
            continue;
        }
        const std::int64_t key = ArticleKey(*article);
        if (const auto known = indexed.find(key); known != indexed.end()) {
            indexed.erase(known);
            continue;
        }
        const std::int64_t row = rowForTime(ArticleTime(*article));
        addDoc.Bind(1, row).Bind(2, feedRow).Bind(3, key).Bind(4, article->Guid);
        addDoc.Bind(5, article->Link).Run();
        addWords.Bind(1, row).Bind(2, article->Title).Bind(3, article->Autor);
        addWords.Bind(4, HtmlToPlainText(article->Description)).Run();
    }
    // What is left was deleted from the file, or edited (its new form was added above).
    SqliteStatement dropWords(*db_, "DELETE FROM words WHERE rowid=?1");
    SqliteStatement dropDoc(*db_, "DELETE FROM docs WHERE id=?1");
    for (const auto& [key, row] : indexed) {
        dropWords.Bind(1, row).Run();
        dropDoc.Bind(1, row).Run();
    }
}

void ArticleSearchIndex::SyncLocked(const std::set<std::string>* only) {
    OpenLocked();
    struct Known {
        std::int64_t Row;
        std::int64_t Size;
        std::int64_t Time;
    };
    std::map<std::string, Known> known;
    {
        SqliteStatement feeds(*db_, "SELECT file, id, size, time FROM feeds");
        while (feeds.Step()) {
            known.emplace(feeds.Text(0),
                          Known{feeds.Integer(1), feeds.Integer(2), feeds.Integer(3)});
        }
    }
    // An index without feeds is being built: only then are its words worth merging at the end.
    const bool building = known.empty();
    const std::vector<FeedEntry> feeds = CurrentFeeds();
    // Only the files that changed are written; a sync that finds nothing opens no transaction.
    std::vector<std::pair<const FeedEntry*, std::pair<std::int64_t, std::int64_t>>> changed;
    for (const FeedEntry& feed : feeds) {
        const auto entry = known.find(feed.File);
        const bool wasKnown = entry != known.end();
        std::pair<std::int64_t, std::int64_t> signature{-1, 0};
        if (only == nullptr || only->count(feed.File) != 0) {
            signature = FileSignature(programDirectory_ + feed.File);
            if (!wasKnown || entry->second.Size != signature.first ||
                entry->second.Time != signature.second) {
                changed.emplace_back(&feed, signature);
            }
        }
        if (wasKnown) {
            known.erase(entry);
        }
    }
    if (changed.empty() && known.empty()) {
        return;
    }
    {
        Transaction transaction(*db_);
        for (const auto& [file, gone] : known) {
            DropFeedLocked(gone.Row);
        }
        transaction.Commit();
    }
    // A feed's rows and its file's signature are written together, so the index is whole
    // after each part: a build that is stopped keeps what it did, and goes on from there.
    constexpr std::size_t kFeedsPerTransaction = 50;
    for (std::size_t start = 0; start < changed.size() && !stopping_.load();
         start += kFeedsPerTransaction) {
        Transaction transaction(*db_);
        const std::size_t end = std::min(changed.size(), start + kFeedsPerTransaction);
        for (std::size_t i = start; i < end; ++i) {
            IndexFeedLocked(*changed[i].first, changed[i].second.first, changed[i].second.second);
        }
        transaction.Commit();
    }
    // A build leaves the words in many pieces, each of which a search reads; one piece each
    // keeps the searches quick. Later updates add small pieces that the index merges itself.
    constexpr std::size_t kFeedsWorthMerging = 100;
    if (building && changed.size() >= kFeedsWorthMerging && !stopping_.load()) {
        db_->Execute("INSERT INTO words(words) VALUES('optimize')");
    }
}

void ArticleSearchIndex::Stop() {
    stopping_ = true;
}

bool ArticleSearchIndex::Sync() {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        try {
            SyncLocked(nullptr);
        } catch (const SqliteError& error) {
            if (!error.Damaged()) {
                throw;
            }
            StartAfreshLocked();
            SyncLocked(nullptr);
        }
        return true;
    } catch (const SqliteError&) {
        db_.reset();  // opened again at the next use
        return false;
    }
}

std::vector<SearchHit> ArticleSearchIndex::QueryLocked(const std::string& query,
                                                       std::size_t limit) {
    // The index walks its rows from the highest down and stops at the limit: the newest hits
    // come without reading, let alone sorting, all the others.
    SqliteStatement select(*db_,
                           "SELECT f.grp, f.feed_id, f.name, d.guid, d.link, w.title, w.rowid "
                           "FROM (SELECT rowid, title FROM words WHERE words MATCH ?1 "
                           "ORDER BY rowid DESC LIMIT ?2) AS w "
                           "JOIN docs d ON d.id = w.rowid JOIN feeds f ON f.id = d.feed "
                           "ORDER BY w.rowid DESC");
    select.Bind(1, query).Bind(2, static_cast<std::int64_t>(limit));
    std::vector<SearchHit> hits;
    while (select.Step()) {
        SearchHit hit;
        hit.GroupName = select.Text(0);
        hit.FeedId = static_cast<std::uint32_t>(select.Integer(1));
        hit.FeedName = select.Text(2);
        hit.Guid = select.Text(3);
        hit.Link = select.Text(4);
        hit.Title = select.Text(5);
        hit.Time = static_cast<std::time_t>(select.Integer(6) >> kRowTimeShift);
        hits.push_back(std::move(hit));
    }
    return hits;
}

std::vector<SearchHit> ArticleSearchIndex::Search(std::string_view typed, std::size_t limit) {
    const std::string query = FullTextQuery(typed);
    if (query.empty() || limit == 0) {
        return {};
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            SyncLocked(nullptr);
            return QueryLocked(query, limit);
        } catch (const SqliteError& error) {
            if (!error.Damaged() || attempt > 0) {
                db_.reset();
                return {};
            }
            StartAfreshLocked();
        }
    }
    return {};
}

void ArticleSearchIndex::NoteChanged(const std::string& storeFileName) {
    std::lock_guard<std::mutex> lock(notedMutex_);
    noted_.insert(storeFileName);
}

void ArticleSearchIndex::ApplyNoted() {
    std::set<std::string> noted;
    {
        std::lock_guard<std::mutex> lock(notedMutex_);
        noted.swap(noted_);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::error_code error;
    if (!db_ && !std::filesystem::exists(Path(), error)) {
        return;
    }
    try {
        SyncLocked(&noted);
    } catch (const SqliteError&) {
        // A damaged index is built again by the next search; the files lose nothing.
        db_.reset();
    }
}

}  // namespace kestrova
