#pragma once

#include <optional>
#include <string>

#include "core/model/subscription_model.h"
#include "core/model/text_caps.h"

namespace kestrova {

// Longest group or feed name taken from an OPML file.
inline constexpr std::size_t kMaxOpmlNameBytes = kMaxNameBytes;

// The feed address of an outline's xmlUrl: an http or https address as it stands, a feed:
// address ("feed://host/x", "feed:https://host/x") as the http(s) address it stands for;
// nothing for every other scheme (javascript:, file:, data:, ...) and for relative addresses.
std::optional<std::string> OpmlFeedAddress(std::string_view xmlUrl);

enum class OpmlImportResult {
    Imported,
    Unreadable,  // missing, not well-formed, or not OPML
    NoName,      // neither a title nor an owner's name
    NoFeeds,     // no outline with a name and a feed address, at any depth
    NameTaken,   // a group of that name exists
};

// Turns an OPML outline file into one new group of `config`, appended after the existing
// groups: the group is named after the document's title (or its owner's name), and every
// outline with a name and a feed address (OpmlFeedAddress) becomes one of its feeds, in file
// order, named as the file writes it (CleanName: without control characters). Feeds in
// folders (outlines inside outlines, as most readers export them) join the same group: one
// file, one group, whatever its folders. A name that another feed of the group already has,
// or that would share another feed's store file, gets a number ("News (2)"). Only an import
// that yields at least one feed creates the group. A group holds at most kFeedIdCount feeds
// (each needs an ID of its own): what fits is imported, and `notImported`, when given, is set
// to the number of feeds left out. Never throws.
OpmlImportResult ImportOpmlFile(CConfig& config, const std::string& path,
                                std::size_t* notImported = nullptr);

// ImportOpmlFile, true when it imported.
bool ImportOpml(CConfig& config, const std::string& path);

}  // namespace kestrova
