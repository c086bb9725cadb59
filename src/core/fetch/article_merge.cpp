#include "core/fetch/article_merge.h"

#include <functional>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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

// What the index found for a parsed article.
template <typename Article>
struct Found {
    Article* Stored = nullptr;  // null for a new article
    // The stored article is the parsed one itself (by its guid, by its link and title, by its
    // title and text), not only something that keeps it from being added (a title it is a
    // part of, a deleted entry, its earlier reading): the feed's edits of it are taken over.
    bool Same = false;
};

// The key of an article by its link and title: views of the article's own fields, so that
// indexing a store of many thousand articles copies none of them.
using LinkAndTitle = std::pair<std::string_view, std::string_view>;

struct LinkAndTitleHash {
    std::size_t operator()(const LinkAndTitle& key) const {
        const std::hash<std::string_view> hash;
        return hash(key.first) * 31 + hash(key.second);
    }
};

// The stored articles without a description (deleted ones, and those the feed gave no
// text), found by their title and link: the first of them in store order that a parsed
// article with that title is not told apart from, without walking the others. Two articles
// are told apart when both have a guid, or both a link and the links differ. Walking every
// entry of a title made a feed of thousands of deleted articles that share a title (or have
// none) take many seconds per update.
template <typename Article>
class TitleOnlyArticles {
  public:
    void Add(Article& article, std::size_t place) {
        const Entry entry{place, &article};
        const std::string_view title = article.Title;
        first_.emplace(title, entry);
        if (article.Link.empty()) {
            firstWithoutLink_.emplace(title, entry);
        } else {
            firstByLink_.emplace(LinkAndTitle(article.Link, title), entry);
        }
        // An article that has no guid may be given one later (SetGuid); these lists drop it
        // then, when it reaches their front.
        if (article.Guid.empty()) {
            withoutGuid_[title].Items.push_back(entry);
            if (article.Link.empty()) {
                withoutGuidOrLink_[title].Items.push_back(entry);
            } else {
                withoutGuidByLink_[LinkAndTitle(article.Link, title)].Items.push_back(entry);
            }
        }
    }

    // The first article with this title that one with `link` (empty for none) and, when
    // `hasGuid`, a guid of its own is not told apart from; null when there is none.
    Article* Find(const std::string& title, const std::string& link, bool hasGuid) const {
        const std::string_view key = title;
        const LinkAndTitle linked(link, key);
        Entry best;
        if (!hasGuid && link.empty()) {
            best = FirstOf(first_, key);
        } else if (link.empty()) {
            best = FrontWithoutGuid(withoutGuid_, key);
        } else if (!hasGuid) {
            best = Earlier(FirstOf(firstByLink_, linked), FirstOf(firstWithoutLink_, key));
        } else {
            best = Earlier(FrontWithoutGuid(withoutGuidByLink_, linked),
                           FrontWithoutGuid(withoutGuidOrLink_, key));
        }
        return best.Item;
    }

  private:
    struct Entry {
        std::size_t Place = 0;  // order of adding: store order, then the articles added
        Article* Item = nullptr;
    };
    struct Queue {
        std::vector<Entry> Items;
        mutable std::size_t Front = 0;  // entries before it have been given a guid
    };

    static Entry Earlier(const Entry& a, const Entry& b) {
        if (a.Item == nullptr) {
            return b;
        }
        return b.Item == nullptr || a.Place < b.Place ? a : b;
    }

    template <typename Map, typename Key>
    static Entry FirstOf(const Map& map, const Key& key) {
        const auto found = map.find(key);
        return found == map.end() ? Entry{} : found->second;
    }

    template <typename Map, typename Key>
    static Entry FrontWithoutGuid(const Map& map, const Key& key) {
        const auto found = map.find(key);
        if (found == map.end()) {
            return {};
        }
        const Queue& queue = found->second;
        while (queue.Front < queue.Items.size() && !queue.Items[queue.Front].Item->Guid.empty()) {
            ++queue.Front;
        }
        return queue.Front < queue.Items.size() ? queue.Items[queue.Front] : Entry{};
    }

    std::unordered_map<std::string_view, Entry> first_;
    std::unordered_map<std::string_view, Entry> firstWithoutLink_;
    std::unordered_map<LinkAndTitle, Entry, LinkAndTitleHash> firstByLink_;
    std::unordered_map<std::string_view, Queue> withoutGuid_;
    std::unordered_map<std::string_view, Queue> withoutGuidOrLink_;
    std::unordered_map<LinkAndTitle, Queue, LinkAndTitleHash> withoutGuidByLink_;
};

// The articles a parsed one is compared with, found without walking the store: by guid, by
// link and title, by title among the articles without a description (deleted ones), and by
// description among the rest. Walking the whole store for every parsed article made a feed
// of many thousand items take minutes to merge. Holds pointers to the articles, and views
// of their fields: the articles must stay where they are and as they are while the index is
// used. `Article` is const where nothing is to be changed.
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
        if (!article.Link.empty()) {
            byLinkAndTitle_[LinkAndTitle(article.Link, article.Title)].push_back(&article);
        }
        if (article.Description.empty()) {
            withoutDescription_.Add(article, nextPlace_++);
        } else {
            byDescription_[article.Description].push_back(&article);
        }
    }

    // Gives a stored article the guid the feed now sends for it.
    void SetGuid(CRSSFeed& article, const std::string& guid) {
        article.Guid = guid;
        byGuid_[article.Guid].push_back(&article);
    }

    // The stored article that `parsed` is, or null for a new one. A guid that the feed gives
    // one item only (`guidNamesOne`) and one stored article has names that article, whatever
    // the publisher changed. Other equal guids need the title or the text to agree as well:
    // some feeds give every item one guid. Two articles whose guids (or, without guids,
    // links) are both present and differ are different articles, whatever their titles; the
    // same link under the same title is one article. Without guids and links the title
    // decides: equal titles with the same description or a stored one without (a deleted
    // article), or, with the same description, a parsed title that is part of the stored one
    // (the publisher shortened it). A deleted article thus keeps only itself from coming
    // back, never an article whose title is a part of its own.
    Found<Article> Find(const std::string& title, const std::string& description,
                        const std::string& link, const std::string& guid, bool guidNamesOne) const {
        if (!guid.empty()) {
            if (const auto same = byGuid_.find(guid); same != byGuid_.end()) {
                if (guidNamesOne && same->second.size() == 1) {
                    return {same->second.front(), true};
                }
                for (Article* candidate : same->second) {
                    if (candidate->Title == title ||
                        (!description.empty() && candidate->Description == description)) {
                        return {candidate, true};
                    }
                }
                for (Article* candidate : same->second) {
                    if (SameGuidSameArticle(*candidate, title, description)) {
                        return {candidate, false};
                    }
                }
            }
        }
        if (!link.empty()) {
            if (const auto same = byLinkAndTitle_.find(LinkAndTitle(link, title));
                same != byLinkAndTitle_.end()) {
                for (Article* candidate : same->second) {
                    if (guid.empty() || candidate->Guid.empty() || candidate->Guid == guid) {
                        return {candidate, true};
                    }
                }
            }
        }
        const auto other = [&](const Article& candidate) {
            return (!guid.empty() && !candidate.Guid.empty()) ||
                   (!link.empty() && !candidate.Link.empty() && candidate.Link != link);
        };
        if (Article* candidate = withoutDescription_.Find(title, link, !guid.empty())) {
            return {candidate, candidate->Link == link};
        }
        if (description.empty()) {
            return {};
        }
        if (const auto same = byDescription_.find(description); same != byDescription_.end()) {
            for (Article* candidate : same->second) {
                if (!other(*candidate) && candidate->Title.find(title) != std::string::npos) {
                    return {candidate, candidate->Title == title && candidate->Link == link};
                }
            }
        }
        return {};
    }

  private:
    // Keys view the articles' own fields.
    using Index = std::unordered_map<std::string_view, std::vector<Article*>>;
    Index byGuid_;
    std::unordered_map<LinkAndTitle, std::vector<Article*>, LinkAndTitleHash> byLinkAndTitle_;
    TitleOnlyArticles<Article> withoutDescription_;
    Index byDescription_;
    std::size_t nextPlace_ = 0;
};

template <typename Article>
Found<Article> FindKnown(const KnownArticles<Article>& known, const CRSSFeed& parsed,
                         const EarlierReading* earlier, bool guidNamesOne) {
    const Found<Article> found =
        known.Find(parsed.Title, parsed.Description, parsed.Link, parsed.Guid, guidNamesOne);
    if (found.Stored != nullptr || earlier == nullptr) {
        return found;
    }
    // Found only in the form an earlier version stored it in, the article is known and its
    // stored copy stays as it is.
    Article* stored = nullptr;
    // An empty earlier title means the earlier version dropped the item: nothing of it can
    // be stored, and an empty title would match every deleted article without one.
    if (!earlier->Title.empty()) {
        stored = known
                     .Find(earlier->Title, earlier->Description, earlier->Link, parsed.Guid,
                           guidNamesOne)
                     .Stored;
    }
    // The forms of the versions in between.
    for (std::size_t i = 0; stored == nullptr && i < earlier->Previous.size(); ++i) {
        const EarlierReading::Form& form = earlier->Previous[i];
        if (!form.Title.empty()) {
            stored = known.Find(form.Title, form.Description, form.Link, parsed.Guid, guidNamesOne)
                         .Stored;
        }
    }
    return {stored, false};
}

// Whether a guid names one item of the document: it is given to that item alone, and the
// document's items have more than one guid between them. A feed that gives every item one
// guid shows itself only in a document of several items; a single item is taken as such
// a feed's, so that its guid alone never makes another article of it the same.
class DocumentGuids {
  public:
    explicit DocumentGuids(const ArticleList& parsed) {
        for (const CRSSFeed& article : parsed) {
            if (!article.Guid.empty()) {
                ++count_[article.Guid];
            }
        }
    }

    bool NamesOne(const std::string& guid) const {
        const auto same = count_.find(guid);
        return count_.size() > 1 && same != count_.end() && same->second == 1;
    }

  private:
    std::unordered_map<std::string_view, std::size_t> count_;
};

// Takes the feed's edit of a stored article: its text, date, title, link and author, and with
// them its picture. The read and deleted marks, the guid and the pull time stay. A date the
// feed does not give (the download's time) changes nothing. Returns whether anything changed.
bool TakeEdit(CRSSFeed& stored, const CRSSFeed& parsed) {
    const bool dated = HasFeedDate(parsed);
    if (stored.Title == parsed.Title && stored.Link == parsed.Link &&
        stored.Description == parsed.Description && stored.Autor == parsed.Autor &&
        (!dated || stored.Date == parsed.Date)) {
        return false;
    }
    stored.Title = parsed.Title;
    stored.Link = parsed.Link;
    stored.Description = parsed.Description;
    stored.Autor = parsed.Autor;
    stored.Image = parsed.Image;
    if (dated) {
        stored.Date = parsed.Date;
    }
    return true;
}

}  // namespace

bool IsKnownArticle(const CRSSFeed& parsed, const ArticleList& stored) {
    return FindKnown(KnownArticles<const CRSSFeed>(stored), parsed, nullptr, false).Stored !=
           nullptr;
}

bool IsKnownArticle(const CRSSFeed& parsed, const EarlierReading& earlier,
                    const ArticleList& stored) {
    return FindKnown(KnownArticles<const CRSSFeed>(stored), parsed, &earlier, false).Stored !=
           nullptr;
}

std::size_t MergeNewArticles(const ArticleList& parsed, ArticleList& stored,
                             const std::vector<EarlierReading>& earlier, const MergeBudget& budget,
                             bool* complete, std::size_t* changed) {
    KnownArticles<CRSSFeed> known(stored);
    const DocumentGuids guids(parsed);
    // Reserved in full, so that the index's pointers into it stay valid.
    ArticleList added;
    added.reserve(parsed.size());
    // Stored articles the feed sent again as themselves, with the item they were sent as.
    // Taken over after the comparing, which the index's views of their fields serve; each
    // follows the first item that is it.
    std::vector<std::pair<CRSSFeed*, const CRSSFeed*>> sentAgain;
    std::unordered_set<const CRSSFeed*> seen;
    const auto storedBefore = [&stored](const CRSSFeed* article) {
        const std::less<const CRSSFeed*> before;
        return !before(article, stored.data()) && before(article, stored.data() + stored.size());
    };
    if (complete != nullptr) {
        *complete = true;
    }
    std::size_t filled = 0;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        // Looked at every few articles: the clock costs more than comparing a typical one.
        if (i % 64 == 0 && ((budget.Cancel != nullptr && budget.Cancel->load()) ||
                            (budget.Deadline && ThreadCpuClock::now() >= *budget.Deadline))) {
            if (complete != nullptr) {
                *complete = false;
            }
            break;
        }
        const CRSSFeed& article = parsed[i];
        const Found<CRSSFeed> found =
            FindKnown(known, article, i < earlier.size() ? &earlier[i] : nullptr,
                      guids.NamesOne(article.Guid));
        if (found.Stored == nullptr) {
            added.push_back(article);
            known.Add(added.back());
            continue;
        }
        if (found.Stored->Guid.empty() && !article.Guid.empty()) {
            // Stored before guids were kept: from now on the guid names it.
            known.SetGuid(*found.Stored, article.Guid);
            ++filled;
        }
        // A deleted article stays as the user left it.
        if (found.Same && found.Stored->Active && storedBefore(found.Stored) &&
            seen.insert(found.Stored).second) {
            sentAgain.emplace_back(found.Stored, &article);
        }
    }
    std::size_t edited = 0;
    for (const auto& [storedArticle, parsedArticle] : sentAgain) {
        edited += TakeEdit(*storedArticle, *parsedArticle) ? 1 : 0;
    }
    stored.insert(stored.begin(), std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    if (changed != nullptr) {
        *changed = filled + edited;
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
    std::size_t changed = 0;
    result.Added = MergeNewArticles(parsed, stored, earlier, budget, &result.Complete, &changed);
    if (budget.Cancel != nullptr && budget.Cancel->load()) {
        result.Added = 0;
        result.Cancelled = true;
        return result;
    }
    // Guids given to stored articles and the feed's edits are written once; a run that finds
    // nothing new and changes nothing leaves the file alone.
    if (result.Added > 0 || changed > 0) {
        result.Saved = SaveArticles(path, ArticleFileMode::Update, stored);
        result.Written = result.Saved;
    }
    return result;
}

namespace {

// The file's entry is the one a shown article was loaded from: a merge takes the feed's edits
// in place, and a new title only under the same guid.
bool SameEntry(const CRSSFeed& onDisk, const CRSSFeed& shown) {
    return onDisk.Title == shown.Title || (!shown.Guid.empty() && onDisk.Guid == shown.Guid);
}

// True when the last entries of the file are the shown list's own, entry for entry.
bool EndsWith(const ArticleList& onDisk, const ArticleList& shown) {
    if (onDisk.size() < shown.size()) {
        return false;
    }
    const std::size_t offset = onDisk.size() - shown.size();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!SameEntry(onDisk[offset + i], shown[i])) {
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
    // A merge only ever inserts at the top and edits in place, so anything above the shown
    // list's own entries arrived while the list was on screen, and their texts are the feed's
    // latest; the list changes only marks.
    if (!EndsWith(onDisk, shown)) {
        return SaveArticles(path, ArticleFileMode::Display, shown);
    }
    const std::size_t offset = onDisk.size() - shown.size();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        CRSSFeed& entry = onDisk[offset + i];
        entry.Readed = shown[i].Readed;
        entry.Active = shown[i].Active;
        entry.Starred = shown[i].Starred;
    }
    return SaveArticles(path, ArticleFileMode::Display, onDisk);
}

}  // namespace kestrova
