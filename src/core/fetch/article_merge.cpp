#include "core/fetch/article_merge.h"

#include "core/model/article_store.h"

namespace kestrova {

bool IsKnownArticle(const CRSSFeed& parsed, const ArticleList& stored) {
    for (const CRSSFeed& candidate : stored) {
        if (candidate.Title.find(parsed.Title) != std::string::npos &&
            (candidate.Description.empty() || candidate.Description == parsed.Description)) {
            return true;
        }
    }
    return false;
}

std::size_t MergeNewArticles(const ArticleList& parsed, ArticleList& stored) {
    std::size_t inserted = 0;
    for (const CRSSFeed& article : parsed) {
        if (!IsKnownArticle(article, stored)) {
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

MergeResult MergeIntoStoreFileLocked(const std::string& path, const ArticleList& parsed) {
    ArticleList stored;
    LoadArticles(path, ArticleFileMode::Update, stored);
    MergeResult result;
    result.Added = MergeNewArticles(parsed, stored);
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
