#include "core/fetch/article_merge.h"

#include "core/fetch/feed_parser.h"
#include "core/model/article_store.h"

namespace kestrova {
namespace {

bool IsKnown(const std::string& title, const std::string& description, const std::string& link,
             const ArticleList& stored) {
    for (const CRSSFeed& candidate : stored) {
        const bool sameTitle = candidate.Title == title;
        if ((sameTitle || candidate.Title.find(title) != std::string::npos) &&
            (candidate.Description.empty() || candidate.Description == description) &&
            (sameTitle || candidate.Link.empty() || link.empty() || candidate.Link == link)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsKnownArticle(const CRSSFeed& parsed, const ArticleList& stored) {
    return IsKnown(parsed.Title, parsed.Description, parsed.Link, stored);
}

bool IsKnownArticle(const CRSSFeed& parsed, const EarlierReading& earlier,
                    const ArticleList& stored) {
    // An empty earlier title means the earlier version dropped the item: nothing of it can
    // be stored, and an empty title would be part of every title.
    return IsKnownArticle(parsed, stored) ||
           (!earlier.Title.empty() &&
            IsKnown(earlier.Title, earlier.Description, earlier.Link, stored));
}

std::size_t MergeNewArticles(const ArticleList& parsed, ArticleList& stored,
                             const std::vector<EarlierReading>& earlier) {
    std::size_t inserted = 0;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const CRSSFeed& article = parsed[i];
        const bool known = i < earlier.size() ? IsKnownArticle(article, earlier[i], stored)
                                              : IsKnownArticle(article, stored);
        if (!known) {
            stored.insert(stored.begin() + static_cast<std::ptrdiff_t>(inserted), article);
            ++inserted;
        }
    }
    return inserted;
}

std::mutex& ArticleFilesMutex() {
    static std::mutex mutex;
    return mutex;
}

MergeResult MergeIntoStoreFileLocked(const std::string& path, const ArticleList& parsed,
                                     const std::vector<EarlierReading>& earlier) {
    ArticleList stored;
    LoadArticles(path, ArticleFileMode::Update, stored);
    MergeResult result;
    result.Added = MergeNewArticles(parsed, stored, earlier);
    if (result.Added > 0) {
        result.Saved = SaveArticles(path, ArticleFileMode::Update, stored);
    }
    return result;
}

namespace {

// True when the last entries of the file are the shown list's own, title for title.
bool EndsWith(const ArticleList& onDisk, const ArticleList& shown) {
    if (onDisk.size() < shown.size()) {
        return false;
    }
    const std::size_t offset = onDisk.size() - shown.size();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (onDisk[offset + i].Title != shown[i].Title) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SaveDisplayedArticles(const std::string& path, const ArticleList& shown) {
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    ArticleList onDisk;
    LoadArticles(path, ArticleFileMode::Update, onDisk);
    // A merge only ever inserts at the top, so anything above the shown list's own entries
    // arrived while the list was on screen.
    if (onDisk.size() > shown.size() && EndsWith(onDisk, shown)) {
        ArticleList combined(onDisk.begin(), onDisk.begin() + static_cast<std::ptrdiff_t>(
                                                                  onDisk.size() - shown.size()));
        combined.insert(combined.end(), shown.begin(), shown.end());
        return SaveArticles(path, ArticleFileMode::Display, combined);
    }
    return SaveArticles(path, ArticleFileMode::Display, shown);
}

}  // namespace kestrova
