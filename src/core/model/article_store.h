#pragma once

#include <cstdint>
#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

// The two users of article store files differ in small ways: the display list (on screen)
// and the update list (the merge of a download).
enum class ArticleFileMode {
    Display,
    Update,
};

// The store file of a feed: the program directory and ArticleStoreFileName (the group name
// and the feed name joined, then ".config").
std::string ArticleStorePath(const std::string& programDirectory, const std::string& groupName,
                             const std::string& feedDesc);

// Replaces `articles` by the file's content; a missing or broken file gives an empty list,
// a file that breaks off part-way keeps what was read. An article without an Active attribute
// counts as deleted for the display and as active for the update. Never throws.
void LoadArticles(const std::string& path, ArticleFileMode mode, ArticleList& articles);

// The articles of the file that the list shows as unread (active and not read), read without
// keeping them; 0 for a missing or broken file, as the list would show it. Never throws.
std::uint32_t CountUnreadArticles(const std::string& path);

// Writes the list, newest first as held. The display save reduces deleted articles to their
// title, link, guid, read mark and pull time; both fill an empty pull time with the current
// time.
// Returns false when the file could not be written (the old file then stays). Never throws.
bool SaveArticles(const std::string& path, ArticleFileMode mode, const ArticleList& articles);

}  // namespace kestrova
