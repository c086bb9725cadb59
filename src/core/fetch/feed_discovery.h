#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Finding the feeds of a web site from the address of one of its pages.
namespace kestrova {

struct DiscoveredFeed {
    std::string Url;
    // The feed's own title when it could be read, else the title the page gave its link;
    // may be empty.
    std::string Title;
    bool operator==(const DiscoveredFeed&) const = default;
};

struct DiscoveryOptions {
    // The whole search, all downloads together; values below 1 count as 1.
    int TimeOutSeconds = 15;
    // Each page or feed document larger than this is left alone.
    std::uint64_t MaxBytes = 4ull * 1024 * 1024;
    // At most this many candidate addresses are fetched to read their titles.
    std::size_t MaxCandidates = 8;
    std::string UserAgent;
};

struct DiscoveryResult {
    // The address itself is a feed: Feeds holds it alone, with its title.
    bool AddressIsFeed = false;
    // What was found, in the page's order; empty when the address could not be read or
    // neither the page nor the usual places hold a feed.
    std::vector<DiscoveredFeed> Feeds;
};

// Reads `url`. A feed (RSS, RDF or Atom) is returned as it is. A web page is searched for
// <link rel="alternate"> entries of type application/rss+xml or application/atom+xml (each
// address resolved against the page's); when it has none, the site's /feed, /rss.xml and
// /atom.xml are tried and those that are feeds are returned. Never takes longer than the
// options allow.
DiscoveryResult DiscoverFeeds(const std::string& url, const DiscoveryOptions& options);

// The feed links that an HTML page announces, addresses resolved against `pageUrl`, without
// repeats. Only http and https addresses are kept.
std::vector<DiscoveredFeed> FeedLinksOfPage(const std::string& html, const std::string& pageUrl);

// The title of a feed document, or nothing when `document` is not RSS, RDF or Atom.
std::optional<std::string> FeedTitleOf(const std::string& document);

}  // namespace kestrova
