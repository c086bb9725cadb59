#include "core/fetch/article_merge.h"

#include <iterator>
#include <string_view>
#include <unordered_map>

#include "core/fetch/feed_parser.h"
#include "core/model/article_store.h"

namespace kestrova {
namespace {

// The title and link half of the rule; KnownArticles has matched the description.
bool TitleAndLinkMatch(const CRSSFeed& candidate, const std::string& title,
                       const std::string& link) {
    const bool sameTitle = candidate.Title == title;
    return (sameTitle || candidate.Title.find(title) != std::string::npos) &&
           (sameTitle || candidate.Link.empty() || link.empty() || candidate.Link == link);
}

// The articles a parsed one is compared with, found by description: a match needs the same
// description or an empty one, so only those few are compared by title. Walking the whole
// store for every parsed article made a feed of many thousand items take minutes to merge.
// Holds pointers to the articles: they must stay where they are while the index is used.
class KnownArticles {
  public:
    explicit KnownArticles(const ArticleList& stored) {
        for (const CRSSFeed& article : stored) {
            Add(article);
        }
    }

    void Add(const CRSSFeed& article) {
        if (article.Description.empty()) {
            withoutDescription_.push_back(&article);
        } else {
            byDescription_[article.Description].push_back(&article);
        }
    }

    bool Knows(const std::string& title, const std::string& description,
               const std::string& link) const {
        for (const CRSSFeed* candidate : withoutDescription_) {
            if (TitleAndLinkMatch(*candidate, title, link)) {
                return true;
            }
        }
        if (description.empty()) {
            return false;
        }
        const auto same = byDescription_.find(description);
        if (same == byDescription_.end()) {
            return false;
        }
        for (const CRSSFeed* candidate : same->second) {
            if (TitleAndLinkMatch(*candidate, title, link)) {
                return true;
            }
        }
        return false;
    }

  private:
    // Keys view the articles' own descriptions.
    std::unordered_map<std::string_view, std::vector<const CRSSFeed*>> byDescription_;
    // Deleted articles among them: they match on title and link alone.
    std::vector<const CRSSFeed*> withoutDescription_;
};

// Known in a form an earlier version stored. An empty earlier title means that version
// dropped the item (or read it as today): nothing of it can be stored, and an empty title
// would be part of every title.
bool KnowsEarlier(const KnownArticles& known, const EarlierReading& earlier) {
    if (!earlier.Title.empty() && known.Knows(earlier.Title, earlier.Description, earlier.Link)) {
        return true;
    }
    for (const EarlierReading::Form& form : earlier.Previous) {
        if (!form.Title.empty() && known.Knows(form.Title, form.Description, form.Link)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsKnownArticle(const CRSSFeed& parsed, const ArticleList& stored) {
    return KnownArticles(stored).Knows(parsed.Title, parsed.Description, parsed.Link);
}

bool IsKnownArticle(const CRSSFeed& parsed, const EarlierReading& earlier,
                    const ArticleList& stored) {
    const KnownArticles known(stored);
    return known.Knows(parsed.Title, parsed.Description, parsed.Link) ||
           KnowsEarlier(known, earlier);
}

std::size_t MergeNewArticles(const ArticleList& parsed, ArticleList& stored,
                             const std::vector<EarlierReading>& earlier, const MergeBudget& budget,
                             bool* complete) {
    KnownArticles known(stored);
    // Reserved in full, so that the index's pointers into it stay valid.
    ArticleList added;
    added.reserve(parsed.size());
    if (complete != nullptr) {
        *complete = true;
    }
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        // Looked at every few articles: the clock costs more than comparing a typical one.
        if (i % 64 == 0 &&
            ((budget.Cancel != nullptr && budget.Cancel->load()) ||
             (budget.Deadline && std::chrono::steady_clock::now() >= *budget.Deadline))) {
            if (complete != nullptr) {
                *complete = false;
            }
            break;
        }
        const CRSSFeed& article = parsed[i];
        bool isKnown = known.Knows(article.Title, article.Description, article.Link);
        if (!isKnown && i < earlier.size()) {
            isKnown = KnowsEarlier(known, earlier[i]);
        }
        if (!isKnown) {
            added.push_back(article);
            known.Add(added.back());
        }
    }
    stored.insert(stored.begin(), std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    return added.size();
}

std::mutex& ArticleFilesMutex() {
    static std::mutex mutex;
    return mutex;
}

MergeResult MergeIntoStoreFileLocked(const std::string& path, const ArticleList& parsed,
                                     const std::vector<EarlierReading>& earlier,
                                     const MergeBudget& budget) {
    ArticleList stored;
    LoadArticles(path, ArticleFileMode::Update, stored);
    MergeResult result;
    result.Added = MergeNewArticles(parsed, stored, earlier, budget, &result.Complete);
    if (budget.Cancel != nullptr && budget.Cancel->load()) {
        result.Added = 0;
        result.Cancelled = true;
        return result;
    }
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
