#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/subscription_model.h"

namespace kestrova {

// Text folded for searching: ASCII, Latin-1 and Cyrillic letters in lower case, markup
// (anything between '<' and '>') and character references left out, runs of white space
// made one blank.
std::string FoldForSearch(std::string_view text);

// How the list orders its rows: the stored order (newest first, as the feed delivered them),
// or by title or date.
enum class ArticleSortKey { Stored, Title, Date };

struct ArticleOrder {
    ArticleSortKey Key = ArticleSortKey::Stored;
    bool Descending = false;
    bool operator==(const ArticleOrder&) const = default;
};

// The active articles of one feed, prepared so that each keystroke in the search field only
// scans: the parsed date of every article when the list is filled, the folded title and text
// a share at a time while the program is idle (PrepareSearch), or all at once at the first
// search that finds them missing.
class ArticleFilter {
  public:
    // Prepares the index for `articles`; call again whenever the list is refilled.
    void Build(const ArticleList& articles);

    // The indices (into the article list) of the active articles whose title or text holds
    // every word of `query`, in any letter case; with `unreadOnly` only unread ones. The
    // read state is taken from `articles` now, so read marks count without a rebuild.
    std::vector<std::size_t> Select(const ArticleList& articles, std::string_view query,
                                    bool unreadOnly);

    // Folds the title and text of up to `count` more articles; true once all are done.
    bool PrepareSearch(const ArticleList& articles, std::size_t count);

    // Orders rows as chosen. Sorting is stable, and an article whose date cannot be read
    // sorts as older than every dated one.
    void Sort(const ArticleList& articles, ArticleOrder order,
              std::vector<std::size_t>& rows) const;

    // The parsed date of an article, by its index; nothing for an unreadable one.
    std::optional<std::time_t> DateOf(std::size_t index) const;

  private:
    std::vector<std::size_t> active_;
    std::vector<std::string> folded_;                // by position in active_, as far as folded
    std::vector<std::optional<std::time_t>> dates_;  // by index in the article list
};

}  // namespace kestrova
