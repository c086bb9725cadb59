/*
 * Builds and saves article lists that span several feeds. LoadCombinedArticles appends each feed's
 * articles to one list and records one ArticleSource run per feed. SourceOf maps a list position
 * back to its run. SaveCombinedArticles writes back only the runs marked Changed, after checking
 * that each feed is still the one the run came from. The star counters stream feed files without
 * building article lists.
 */
#include "core/app/combined_articles.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <mutex>

#include "core/fetch/article_merge.h"
#include "core/model/article_store.h"
#include "core/model/text_utils.h"
#include "core/model/xml_document.h"

namespace kestrova {

ArticleSources LoadCombinedArticles(const CConfig& store, const std::string& programDirectory,
                                    std::int32_t group, ArticleList& articles) {
    articles.clear();
    ArticleSources sources;
    ArticleList feedArticles;
    // Any negative group covers every group; otherwise only that group, and min keeps the end
    // inside the store. Example: group 2 of 5 loops g = 2 only, while group 7 of 5 gives the range
    // 7 to 5 and no runs.
    for (std::int32_t g = group < 0 ? 0 : group;
         g < (group < 0 ? store.GroupCount() : std::min(group + 1, store.GroupCount())); ++g) {
        for (std::size_t f = 0; f < store.FeedCountOf(g); ++f) {
            const std::optional<FeedSnapshot> feed = store.Snapshot(g, f);
            if (!feed || feed->GroupDeleted) {
                continue;
            }
            LoadArticles(ArticleStorePath(programDirectory, feed->GroupName, feed->Feed.Desc),
                         ArticleFileMode::Display, feedArticles);
            ArticleSource& source = sources.emplace_back();
            source.Group = g;
            source.FeedId = feed->Feed.ID;
            source.FeedName = feed->Feed.Desc;
            // Begin and End bracket what this feed added, so a feed without articles gives a run
            // with Begin equal to End.
            source.Begin = articles.size();
            articles.insert(articles.end(), std::make_move_iterator(feedArticles.begin()),
                            std::make_move_iterator(feedArticles.end()));
            source.End = articles.size();
        }
    }
    return sources;
}

namespace {

// Both SourceOf overloads share this, so each gets the pointer constness it needs. Example: for
// runs [0,3), [3,3), [3,5) and index 3, upper_bound passes [3,3) because its End is not past 3,
// stops at [3,5), and Begin 3 <= 3 accepts it. An empty run is never returned, and index 5 gives
// null.
template <typename Sources>
auto* FindSource(Sources& sources, std::size_t index) {
    // Runs are in list order: the first whose end lies past the index holds it.
    const auto found = std::upper_bound(
        sources.begin(), sources.end(), index,
        [](std::size_t wanted, const ArticleSource& source) { return wanted < source.End; });
    return found != sources.end() && found->Begin <= index ? &*found : nullptr;
}

}  // namespace

const ArticleSource* SourceOf(const ArticleSources& sources, std::size_t index) {
    return FindSource(sources, index);
}

ArticleSource* SourceOf(ArticleSources& sources, std::size_t index) {
    return FindSource(sources, index);
}

bool SaveCombinedArticles(const CConfig& store, const std::string& programDirectory,
                          const ArticleList& articles, ArticleSources& sources) {
    bool allSaved = true;
    for (ArticleSource& source : sources) {
        if (!source.Changed) {
            continue;
        }
        const std::optional<FeedSnapshot> feed = store.SnapshotById(source.Group, source.FeedId);
        // The feed is found by group and id, but its name must still match, because the file path
        // comes from the name. The size check keeps the slice below inside the list.
        if (!feed || feed->GroupDeleted || feed->Feed.Desc != source.FeedName ||
            source.End > articles.size()) {
            source.Changed = false;  // its file is not the one the run came from any more
            continue;
        }
        const ArticleList run(articles.begin() + static_cast<std::ptrdiff_t>(source.Begin),
                              articles.begin() + static_cast<std::ptrdiff_t>(source.End));
        if (SaveDisplayedArticles(
                ArticleStorePath(programDirectory, feed->GroupName, feed->Feed.Desc), run)) {
            source.Changed = false;
        } else {
            allSaved = false;
        }
    }
    return allSaved;
}

std::uint32_t CountStarredArticles(const std::string& path) {
    try {
        std::uint32_t starred = 0;
        // Only the attributes of each FeedList child are read. A document that turns out not to be
        // well formed counts as 0, even if elements before the error were counted.
        const bool wellFormed = ReadChildElements(
            path, "Kestrova", "FeedList", [&starred](std::vector<XmlAttribute>& attributes) {
                // As the list reads them: without an Active mark an article is deleted.
                bool active = false;
                bool star = false;
                for (const XmlAttribute& attribute : attributes) {
                    if (attribute.Name == "Active") {
                        active = ParseBool(attribute.Value);
                    } else if (attribute.Name == "Starred") {
                        star = ParseBool(attribute.Value);
                    }
                }
                starred += active && star ? 1 : 0;
            });
        return wellFormed ? starred : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

std::uint32_t CountAllStarred(const CConfig& store, const std::string& programDirectory) {
    std::uint32_t starred = 0;
    for (std::int32_t g = 0; g < store.GroupCount(); ++g) {
        for (std::size_t f = 0; f < store.FeedCountOf(g); ++f) {
            const std::optional<FeedSnapshot> feed = store.Snapshot(g, f);
            if (feed && !feed->GroupDeleted) {
                starred += CountStarredArticles(
                    ArticleStorePath(programDirectory, feed->GroupName, feed->Feed.Desc));
            }
        }
    }
    return starred;
}

}  // namespace kestrova
