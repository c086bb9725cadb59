#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/fetch/feed_parser.h"
#include "core/model/subscription_model.h"
#include "core/model/thread_cpu_clock.h"

namespace kestrova {

// A parsed article is known when a stored one is the same article. When both have a guid,
// equal guids with the title a part of the stored one or the same text (feeds exist that
// give every item one guid). Without guids, two articles whose links are both present and
// differ are different, and the same link under the same title is the same article; beyond
// that the title decides: equal titles with the same description or a stored one without (a
// deleted article: deleted articles keep their title, link and guid and lose their
// description), or, with the same description, a parsed title that is part of the stored one.
// A deleted article so keeps exactly itself from coming back.
bool IsKnownArticle(const CRSSFeed& parsed, const ArticleList& stored);

// As above, or known in the form an earlier version of the program read it (`earlier`):
// stores written before the fuller reading of feeds hold that form.
bool IsKnownArticle(const CRSSFeed& parsed, const EarlierReading& earlier,
                    const ArticleList& stored);

// Bounds on one merge. Real feeds merge in milliseconds, but a document of many thousand
// items that share a description is compared pairwise and could hold an update for minutes.
struct MergeBudget {
    // Set when the program is ending: the merge stops and nothing is written.
    const std::atomic<bool>* Cancel = nullptr;
    // The merge stops comparing when its thread's processor time (ThreadCpuClock) reaches
    // this; the articles found new until then are kept, and the rest are compared again at
    // the next update. Set on the thread that merges.
    std::optional<ThreadCpuClock::time_point> Deadline;
};

// Inserts the articles of `parsed` that `stored` does not know at the top of `stored`, in
// the order of `parsed`, and returns how many. An article is also compared with the ones
// inserted before it, so a feed repeating an item adds it once. `earlier`, when not empty,
// holds the earlier reading of each parsed article. `complete`, when given, tells whether
// every parsed article was compared within the budget.
// A stored article that a parsed one is (by its guid, which within a document of several
// items with guids of their own may also come with a new title and text; by its link and
// title; by its title and text) takes the feed's edit in place: text, date, title, link,
// author and picture; it keeps its read mark, place and pull time and is not new. A deleted
// article stays as it is. A stored article without a guid that a parsed one with a guid
// matches takes that guid. `changed`, when given, counts the stored articles edits or guids
// changed.
std::size_t MergeNewArticles(const ArticleList& parsed, ArticleList& stored,
                             const std::vector<EarlierReading>& earlier = {},
                             const MergeBudget& budget = {}, bool* complete = nullptr,
                             std::size_t* changed = nullptr);

// Serialises the read-modify-write cycles on article store files between the update worker
// (merging a download) and the user interface (writing back the list on screen).
std::mutex& ArticleFilesMutex();

struct MergeResult {
    std::size_t Added = 0;
    bool Saved = true;       // false when new articles could not be written
    bool Complete = true;    // false when the budget ended the merge before the last article
    bool Cancelled = false;  // the program is ending; nothing was written
    bool Written = false;    // the file was written (new articles, edits or guids)
};

// Merges parsed articles into a feed's store file; the file is written only when something is
// new or a stored article took an edit or its guid. The caller holds ArticleFilesMutex.
MergeResult MergeIntoStoreFileLocked(const std::string& path, const ArticleList& parsed,
                                     const std::vector<EarlierReading>& earlier = {},
                                     const MergeBudget& budget = {});

// Writes the article list shown on screen back to its store file, keeping what an update
// merged into the file since the list was loaded: new articles, which stand at the top of the
// file above the entries the list was loaded from, and the feed's edits of those entries.
// From the list come the read, deleted and star marks.
bool SaveDisplayedArticles(const std::string& path, const ArticleList& shown);

}  // namespace kestrova
