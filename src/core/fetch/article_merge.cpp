#include "core/fetch/article_merge.h"

#include <iterator>
#include <string_view>
#include <unordered_map>

#include "core/fetch/feed_parser.h"
#include "core/model/article_store.h"

namespace kestrova {
namespace {

// Equal guids name the same article when its title or its text still agrees: a publisher
// may fix a title or edit the text, but some feeds give every item the same guid (their
// home page, a placeholder), and articles with other titles and texts are then others.
bool SameGuidSameArticle(const CRSSFeed& stored, const std::string& title,
                         const std::string& description) {
    return stored.Title.find(title) != std::string::npos ||
           (!description.empty() && stored.Description == description);
}

// The articles a parsed one is compared with, found without walking the store: by guid, by
// title among the articles without a description (deleted ones), and by description among
// the rest. Walking the whole store for every parsed article made a feed of many thousand
// items take minutes to merge. Holds pointers to the articles: they must stay where they
// are while the index is used. `Article` is const where nothing is to be changed.
template <typename Article>
class KnownArticles {
  public:
    template <typename List>
    explicit KnownArticles(List& stored) {
        for (Article& article : stored) {
            Add(article);
        }
    }

    void Add(Article& article) {
        if (!article.Guid.empty()) {
            byGuid_[article.Guid].push_back(&article);
        }
        if (article.Description.empty()) {
            withoutDescription_[article.Title].push_back(&article);
        } else {
            byDescription_[article.Description].push_back(&article);
        }
    }

    // Gives a stored article the guid the feed now sends for it.
    void SetGuid(CRSSFeed& article, const std::string& guid) {
        article.Guid = guid;
        byGuid_[article.Guid].push_back(&article);
    }

    // The stored article that `parsed` is, or null for a new one. Two articles whose guids
    // (or, without guids, links) are both present and differ are different articles,
    // whatever their titles; equal guids need the title or the text to agree as well.
    // Without guids the title decides: equal titles with the same description or a stored
    // one without (a deleted article), or, with the same description, a parsed title that is
    // part of the stored one (the publisher shortened it). A deleted article thus keeps only itself
    // from coming back, never an article whose title is a part of its own.
    Article* Find(const std::string& title, const std::string& description, const std::string& link,
                  const std::string& guid) const {
        if (!guid.empty()) {
            if (const auto same = byGuid_.find(guid); same != byGuid_.end()) {
                for (Article* candidate : same->second) {
                    if (SameGuidSameArticle(*candidate, title, description)) {
                        return candidate;
                    }
                }
            }
        }
        const auto other = [&](const Article& candidate) {
            return (!guid.empty() && !candidate.Guid.empty()) ||
                   (!link.empty() && !candidate.Link.empty() && candidate.Link != link);
        };
        if (const auto same = withoutDescription_.find(title); same != withoutDescription_.end()) {
            for (Article* candidate : same->second) {
                if (!other(*candidate)) {
                    return candidate;
                }
            }
        }
        if (description.empty()) {
            return nullptr;
        }
        if (const auto same = byDescription_.find(description); same != byDescription_.end()) {
            for (Article* candidate : same->second) {
                if (!other(*candidate) && candidate->Title.find(title) != std::string::npos) {
                    return candidate;
                }
            }
        }
        return nullptr;
    }

  private:
    // Keys view the articles' own fields.
    using Index = std::unordered_map<std::string_view, std::vector<Article*>>;
    Index byGuid_;
    Index withoutDescription_;  // by title
    Index byDescription_;
};

template <typename Article>
Article* FindKnown(const KnownArticles<Article>& known, const CRSSFeed& parsed,
                   const EarlierReading* earlier) {
    Article* found = known.Find(parsed.Title, parsed.Description, parsed.Link, parsed.Guid);
    if (found != nullptr || earlier == nullptr) {
        return found;
    }
    // An empty earlier title means the earlier version dropped the item: nothing of it can
    // be stored, and an empty title would match every deleted article without one.
    if (!earlier->Title.empty()) {
        found = known.Find(earlier->Title, earlier->Description, earlier->Link, parsed.Guid);
    }
    // The forms of the versions in between.
    for (std::size_t i = 0; found == nullptr && i < earlier->Previous.size(); ++i) {
        const EarlierReading::Form& form = earlier->Previous[i];
        if (!form.Title.empty()) {
            found = known.Find(form.Title, form.Description, form.Link, parsed.Guid);
        }
    }
    return found;
}

}  // namespace

bool IsKnownArticle(const CRSSFeed& parsed, const ArticleList& stored) {
    return FindKnown(KnownArticles<const CRSSFeed>(stored), parsed, nullptr) != nullptr;
}

bool IsKnownArticle(const CRSSFeed& parsed, const EarlierReading& earlier,
                    const ArticleList& stored) {
    return FindKnown(KnownArticles<const CRSSFeed>(stored), parsed, &earlier) != nullptr;
}

std::size_t MergeNewArticles(const ArticleList& parsed, ArticleList& stored,
                             const std::vector<EarlierReading>& earlier, const MergeBudget& budget,
                             bool* complete, std::size_t* guidsFilled) {
    KnownArticles<CRSSFeed> known(stored);
    // Reserved in full, so that the index's pointers into it stay valid.
    ArticleList added;
    added.reserve(parsed.size());
    if (complete != nullptr) {
        *complete = true;
    }
    std::size_t filled = 0;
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
        CRSSFeed* found = FindKnown(known, article, i < earlier.size() ? &earlier[i] : nullptr);
        if (found == nullptr) {
            added.push_back(article);
            known.Add(added.back());
        } else if (found->Guid.empty() && !article.Guid.empty()) {
            // Stored before guids were kept: from now on the guid names it.
            known.SetGuid(*found, article.Guid);
            ++filled;
        }
    }
    stored.insert(stored.begin(), std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    if (guidsFilled != nullptr) {
        *guidsFilled = filled;
    }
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
    std::size_t guidsFilled = 0;
    result.Added =
        MergeNewArticles(parsed, stored, earlier, budget, &result.Complete, &guidsFilled);
    if (budget.Cancel != nullptr && budget.Cancel->load()) {
        result.Added = 0;
        result.Cancelled = true;
        return result;
    }
    // Guids given to stored articles are written once; a run that finds nothing new and
    // fills nothing leaves the file alone.
    if (result.Added > 0 || guidsFilled > 0) {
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
