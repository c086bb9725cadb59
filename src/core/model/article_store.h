#pragma once

#include <cstdint>
#include <string>

#include "core/model/subscription_model.h"
#include "core/model/xml_document.h"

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

// Replaces `articles` by the file's content; a missing file gives an empty list. A file that
// cannot be read whole (damaged, cut off) gives the articles read whole; it is moved aside
// (KeepDamagedFile) and those articles are written in its place, so that no save ever writes
// over the rest. An article without an Active attribute counts as deleted for the display
// and as active for the update. Never throws.
XmlFileRead LoadArticles(const std::string& path, ArticleFileMode mode, ArticleList& articles);

// The articles of the list that count as unread: active and not read.
std::uint32_t CountUnread(const ArticleList& articles);

// The articles of the file that the list shows as unread (active and not read), read without
// keeping them; 0 for a missing or broken file, as the list would show it. Never throws.
std::uint32_t CountUnreadArticles(const std::string& path);

// Writes the list, newest first as held. The display save reduces deleted articles to their
// title, link, guid, read mark and pull time; both fill an empty pull time with the current
// time. Returns false when the file could not be written (the old file then stays; the
// failure is noted for the user, NoteFailedSave). Never throws.
bool SaveArticles(const std::string& path, ArticleFileMode mode, const ArticleList& articles);

}  // namespace kestrova
