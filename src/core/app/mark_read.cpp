#include "core/app/mark_read.h"

#include <mutex>

#include "core/fetch/article_merge.h"
#include "core/model/article_store.h"

namespace kestrova {

std::uint32_t MarkFeedRead(CConfig& store, const std::string& programDirectory, std::int32_t group,
                           std::size_t feed) {
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const std::optional<FeedSnapshot> snapshot = store.Snapshot(group, feed);
    if (!snapshot || snapshot->GroupDeleted) {
        return 0;
    }
    const std::string path =
        ArticleStorePath(programDirectory, snapshot->GroupName, snapshot->Feed.Desc);
    // Read as the list does, so entries without an Active mark stay deleted; written whole,
    // so nothing of an article is reduced.
    ArticleList articles;
    LoadArticles(path, ArticleFileMode::Display, articles);
    std::uint32_t marked = 0;
    for (CRSSFeed& article : articles) {
        if (article.Active && !article.Readed) {
            article.Readed = true;
            ++marked;
        }
    }
    if (marked > 0 && !SaveArticles(path, ArticleFileMode::Update, articles)) {
        return 0;
    }
    store.SetUnread(group, feed, 0);
    return marked;
}

std::uint32_t MarkGroupRead(CConfig& store, const std::string& programDirectory,
                            std::int32_t group) {
    std::uint32_t marked = 0;
    for (std::size_t feed = 0; feed < store.FeedCountOf(group); ++feed) {
        marked += MarkFeedRead(store, programDirectory, group, feed);
    }
    return marked;
}

std::uint32_t MarkAllRead(CConfig& store, const std::string& programDirectory) {
    std::uint32_t marked = 0;
    for (std::int32_t group = 0; group < store.GroupCount(); ++group) {
        marked += MarkGroupRead(store, programDirectory, group);
    }
    return marked;
}

}  // namespace kestrova
