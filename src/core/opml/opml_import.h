#pragma once

#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

// Longest group or feed name taken from an OPML file.
inline constexpr std::size_t kMaxOpmlNameBytes = 1024;

enum class OpmlImportResult {
    Imported,
    Unreadable,  // missing, not well-formed, or not OPML
    NoName,      // neither a title nor an owner's name
    NoFeeds,     // no outline with a name and a feed address, at any depth
    NameTaken,   // a group of that name exists
};

// Turns an OPML outline file into one new group of `config`, appended after the existing
// groups: the group is named after the document's title (or its owner's name), and every
// outline with a name and a feed address becomes one of its feeds, in file order. Feeds in
// folders (outlines inside outlines, as most readers export them) join the same group: one
// file, one group, whatever its folders. A name that another feed of the group already has,
// or that would share another feed's store file, gets a number ("News (2)"). Only an import
// that yields at least one feed creates the group. Never throws.
OpmlImportResult ImportOpmlFile(CConfig& config, const std::string& path);

// ImportOpmlFile, true when it imported.
bool ImportOpml(CConfig& config, const std::string& path);

}  // namespace kestrova
