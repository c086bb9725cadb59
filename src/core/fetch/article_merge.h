#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/fetch/feed_parser.h"
#include "core/model/subscription_model.h"

namespace kestrova {

// A parsed article is known when a stored one contains its title (case-sensitive) and has
// the same description, or an empty one. Deleted articles keep their title and lose their
// description, so they always stay known and never come back. A title that is only a part
// of the stored one does not count when both articles have links and the links differ: that
// is another article whose title happens to be shorter.
bool IsKnownArticle(const CRSSFeed& parsed, const ArticleList& stored);

// As above, or known in the form an earlier version of the program read it (`earlier`):
// stores written before the fuller reading of feeds hold that form.
bool IsKnownArticle(const CRSSFeed& parsed, const EarlierReading& earlier,
                    const ArticleList& stored);

// Inserts the articles of `parsed` that `stored` does not know at the top of `stored`, in
// the order of `parsed`, and returns how many. An article is also compared with the ones
// inserted before it, so a feed repeating an item adds it once. `earlier`, when not empty,
// holds the earlier reading of each parsed article.
std::size_t MergeNewArticles(const ArticleList& parsed, ArticleList& stored,
                             const std::vector<EarlierReading>& earlier = {});

// Serialises the read-modify-write cycles on article store files between the update worker
// (merging a download) and the user interface (writing back the list on screen).
std::mutex& ArticleFilesMutex();

struct MergeResult {
    std::size_t Added = 0;
    bool Saved = true;  // false when new articles could not be written
};

// Merges parsed articles into a feed's store file; the file is written only when something is
// new. The caller holds ArticleFilesMutex.
MergeResult MergeIntoStoreFileLocked(const std::string& path, const ArticleList& parsed,
                                     const std::vector<EarlierReading>& earlier = {});

// Writes the article list shown on screen back to its store file, keeping the articles that
// an update merged into the file since the list was loaded: they stand at the top of the file,
// above the entries the list was loaded from.
bool SaveDisplayedArticles(const std::string& path, const ArticleList& shown);

}  // namespace kestrova
