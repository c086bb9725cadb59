#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Browsers and file managers hand the program feeds on its command line: a web address, a
// "feed:" address (the scheme some browsers give feed links), or a local feed file. A later
// start passes the address on to the running window as a string; these functions decide what
// such a string is and refuse anything else.

// Longer addresses are refused: no feed needs one, and the running window reads no more than
// this many bytes from a later start.
inline constexpr std::size_t kMaxFeedLinkLength = 2048;

enum class FeedLinkKind {
    Web,        // Address is an http or https address, for the new-feed dialog
    LocalFile,  // Address is the absolute path of a local file
};

struct FeedLink {
    FeedLinkKind Kind = FeedLinkKind::Web;
    std::string Address;
};

// The http or https address a feed: address stands for: "feed://host/x" and "feed:host/x" are
// http, "feed:https://host/x" and "feed://https://host/x" keep the address after "feed:".
// Nothing when no valid feed address comes of it.
std::optional<std::string> FeedSchemeTarget(std::string_view address);

// What a handed-over address is: an http, https or feed: address, or a file: address of an
// absolute local path ("file:///path" or "file://localhost/path", percent-encoded). Nothing,
// with the reason in `reason` (the current language), for anything else, for one longer than
// kMaxFeedLinkLength and for one holding control characters.
std::optional<FeedLink> ReadFeedLink(std::string_view address, std::string* reason = nullptr);

// "file://" and the absolute path `path`, percent-encoded where a path byte is not one an
// address may carry as it is.
std::string LocalFileAddress(const std::string& path);

// What the desktop program's command line asks for (--help and --version answered before).
struct StartArguments {
    std::optional<std::string> DataDirectory;
    // The address to open, as it will be handed over: a web or feed: address as given, a local
    // path as an absolute file: address. Checked with ReadFeedLink.
    std::optional<std::string> Link;
    // Why the command line cannot be followed, for the user; empty when it can.
    std::string Error;
};

// `arguments` without the program name. A relative local path is taken from
// `workingDirectory` (absolute, with or without a final "/").
StartArguments ParseStartArguments(const std::vector<std::string>& arguments,
                                   const std::string& workingDirectory);

}  // namespace kestrova
