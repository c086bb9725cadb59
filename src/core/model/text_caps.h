#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

struct CRSSFeed;

// Caps on text taken from outside, so that one hostile or broken document cannot fill the
// memory, the disk or the screen. Far above what real feeds and outlines carry.
inline constexpr std::size_t kMaxShortTextBytes = 16 * 1024;       // a title, author, link, name
inline constexpr std::size_t kMaxLongTextBytes = 4 * 1024 * 1024;  // an article's description
// All article text one feed document may yield together: items nested inside other items'
// fields would otherwise each take the text of their whole subtree.
inline constexpr std::size_t kArticleTextBudgetBytes = 64 * 1024 * 1024;

// The longest group or feed name. A name names the feed's store file too: beyond the file
// system's limit that file gets a name made of the start and a hash (ArticleStoreFileName).
inline constexpr std::size_t kMaxNameBytes = 1024;

// A group or feed name as it enters the program (typed, discovered, imported, from a feed):
// valid UTF-8 without control characters (C0, DEL and C1), cut to kMaxNameBytes. Cleaned once
// there, the name is the same in the configuration file, which could not hold those
// characters, and in the store file's name, so the two never part.
std::string CleanName(std::string_view name);

// Cuts `text` to at most `maxBytes`, never inside a UTF-8 sequence.
void CapText(std::string& text, std::size_t maxBytes);

// Caps every field of an article: the description long, all others short.
void CapArticleFields(CRSSFeed& article);

}  // namespace kestrova
