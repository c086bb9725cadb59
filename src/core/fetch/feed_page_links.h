#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reading the feed links that a web page announces in its markup.
namespace kestrova {

struct DiscoveredFeed {
    std::string Url;
    // The feed's own title when it could be read, else the title the page gave its link;
    // may be empty.
    std::string Title;
    // Announced only as application/json, which pages also give their site's programming
    // interface (WordPress does on every page): offered only when it reads as a feed.
    bool OnlyIfFeed = false;
    bool operator==(const DiscoveredFeed&) const = default;
};

// More than this many feeds on one page is a list nobody picks from: the rest are not read.
inline constexpr std::size_t kMaxOfferedFeeds = 50;

// The feed links (<link rel="alternate"> of type application/rss+xml, application/atom+xml,
// application/feed+json or application/json) that an HTML page announces, in the page's
// order, addresses resolved against `pageUrl`, without repeats and at most `maxFeeds`. Only
// http and https addresses are kept; links inside comments, scripts and style sheets are no
// part of the page; and a page that is not itself on this machine cannot point at this
// machine's own services. One pass over the page.
std::vector<DiscoveredFeed> FeedLinksOfPage(std::string_view html, const std::string& pageUrl,
                                            std::size_t maxFeeds = kMaxOfferedFeeds);

// `reference` resolved against `base` the way a browser resolves a link; empty when either
// cannot be read or the result is not http or https.
std::string ResolveHttpUrl(const std::string& base, const std::string& reference);

// True when the address's host is this machine: localhost, a loopback address (127.0.0.0/8,
// ::1, also written as an IPv4-mapped IPv6 address) or the unspecified address.
bool IsLocalAddress(const std::string& url);

}  // namespace kestrova
