#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/model/subscription_model.h"

// What the feed and group dialogs accept before the tree puts a value into the store.
namespace kestrova {

// The longest host name and the longest path a feed address may have, in characters. The path
// runs from the end of the host (and port) to the end of the address, query and fragment
// included.
inline constexpr std::size_t kMaxFeedUrlHostLength = 255;
inline constexpr std::size_t kMaxFeedUrlPathLength = 255;

// True for a complete http or https address: the scheme, "//", a host and an optional port,
// path, query and fragment, with nothing before or after and within the two limits above.
// Other schemes are refused because the downloader fetches only http and https.
bool IsValidFeedUrl(const std::string& url);

// Checks are reported one at a time, the first in this order.
enum class FeedEntryProblem {
    None,
    EmptyName,
    InvalidUrl,
    // Another feed of the same group has this name, ignoring case.
    DuplicateName,
    // The feed would share its article store file with another feed or the configuration.
    SharedStoreFile,
};

enum class GroupEntryProblem {
    None,
    EmptyName,
    // Another group has this name, ignoring case; deleted groups keep their names taken.
    DuplicateName,
    // A feed of the renamed group would share its article store file with another feed or
    // the configuration.
    SharedStoreFile,
};

// A new or edited feed named `name` at `url`. `context` is the group the feed goes into and
// the index of the edited feed, whose own entry never counts against it; -1 for none. Without
// a group only the name and address themselves are checked.
FeedEntryProblem CheckFeedEntry(const CConfig& config, const std::string& programDirectory,
                                FeedPosition context, const std::string& name,
                                const std::string& url);

// Only the name of a feed in the group `context` names: another feed of the group with this
// name (DuplicateName), or one of any group with the same article store file (SharedStoreFile).
FeedEntryProblem CheckFeedName(const CConfig& config, const std::string& programDirectory,
                               FeedPosition context, const std::string& name);

// The message that refuses `problem`, in the current language; empty for None.
std::string FeedEntryProblemText(FeedEntryProblem problem);

// A new group (`editGroup` -1) or the renamed group `editGroup`. A new group is stored under
// its file-name safe form, so that form must be free as well.
GroupEntryProblem CheckGroupEntry(const CConfig& config, const std::string& programDirectory,
                                  std::int32_t editGroup, const std::string& name);

}  // namespace kestrova
