#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The addresses a typed feed address stands for, in the order to try them: a valid address
// alone; an address written without a scheme ("example.org/feed") first as https, then as
// http, as a browser's address bar takes it, when its host has a dot, is "localhost" or is
// written in brackets (IPv6); nothing when no valid address comes of it.
std::vector<std::string> AddressesToTry(const std::string& typed);

// True when two feed addresses name the same feed as far as can be told without asking the
// server: the scheme (http or https), the case of the host and a trailing "/" do not count.
bool SameFeedAddress(const std::string& a, const std::string& b);

// The first feed of a group not deleted whose address is the same as `url`, skipping the
// entry `skip` (the edited feed); nothing when no other feed has it.
std::optional<FeedPosition> FindSubscribedFeed(const CConfig& config, const std::string& url,
                                               FeedPosition skip = {});

// The message that refuses an address already subscribed at `where`, naming the feed and its
// group, in the current language.
std::string AlreadySubscribedText(const CConfig& config, FeedPosition where);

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
