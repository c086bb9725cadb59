/*
 * Changes one article's star in its feed's store file. It finds the file through a snapshot of the
 * configuration, loads every article, sets the one flag and saves. The article files' mutex is
 * held throughout, so no merge can write the file between the load and the save.
 */
#include "core/app/article_star.h"

#include <mutex>

#include "core/fetch/article_merge.h"
#include "core/model/article_store.h"

namespace kestrova {

StarChange SetArticleStar(const CConfig& store, const std::string& programDirectory,
                          std::int32_t group, std::size_t feed, std::size_t index, bool starred) {
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const std::optional<FeedSnapshot> snapshot = store.Snapshot(group, feed);
    if (!snapshot || snapshot->GroupDeleted) {
        return StarChange::NoSuchFeed;
    }
    const std::string path =
        ArticleStorePath(programDirectory, snapshot->GroupName, snapshot->Feed.Desc);
    // Read and written as an update does: nothing of any article is reduced.
    ArticleList articles;
    LoadArticles(path, ArticleFileMode::Update, articles);
    if (index >= articles.size() || !articles[index].Active) {
        return StarChange::NoSuchArticle;
    }
    // Setting a star to the value it already has writes nothing and still reports Done, so
    // repeating a request does no harm.
    if (articles[index].Starred == starred) {
        return StarChange::Done;  // the file stays untouched
    }
    articles[index].Starred = starred;
    return SaveArticles(path, ArticleFileMode::Update, articles) ? StarChange::Done
                                                                 : StarChange::NotSaved;
}

}  // namespace kestrova
