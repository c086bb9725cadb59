#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fetch/feed_page_links.h"
#include "core/fetch/http_download.h"

// Finding the feeds of a web site from the address of one of its pages.
namespace kestrova {

// What the search is doing, for a line that tells the waiting user.
enum class DiscoveryStep {
    ReadingAddress,         // the address (given with the step) is read
    ReadingAnnouncedFeeds,  // the page is no feed; the feeds it names are read
    TryingUsualPlaces,      // the page names no feed; the site's usual places are tried
};

struct DiscoveryOptions {
    // The whole search, all downloads together; values below 1 count as 1.
    int TimeOutSeconds = 15;
    // Each page or feed document larger than this is left alone.
    std::uint64_t MaxBytes = 4ull * 1024 * 1024;
    // At most this many candidate addresses are fetched to read their titles.
    std::size_t MaxCandidates = 8;
    // At most this many feeds of one page are offered.
    std::size_t MaxOffered = kMaxOfferedFeeds;
    std::string UserAgent;
    // Once this turns true the search ends within a fraction of a second with nothing found.
    const std::atomic<bool>* Abort = nullptr;
    // Called on the searching thread as each step begins, with the address it concerns.
    std::function<void(DiscoveryStep step, const std::string& address)> OnStep;
};

struct DiscoveryResult {
    // The address itself is a feed: Feeds holds it alone, with its title.
    bool AddressIsFeed = false;
    // The address is no feed and its page announces none: Feeds holds what answered as a
    // feed at the usual places of the same site (/feed, /rss.xml, /atom.xml). Such a guess
    // may be another feed than the one meant, so the user confirms it even when it is alone.
    bool Guessed = false;
    // What was found, in the page's order; empty when the address could not be read or
    // neither the page nor the usual places hold a feed.
    std::vector<DiscoveredFeed> Feeds;
    // The address that was read: the one given, or for an address without a scheme the one
    // that answered (https before http), or its https form when neither did.
    std::string Address;
    // How reading Address went; only when it is Ok was anything searched.
    DownloadResult AddressRead;
};

// Reads `url` (which may lack its scheme, see AddressesToTry) the way an update reads a feed, with
// the same repairs. A feed (RSS, RDF, Atom or JSON Feed) is returned as it is, also one that cannot
// be read whole. A web page is searched for the feeds it announces (FeedLinksOfPage); only when it
// announces none are the usual places tried, and those that are feeds returned. Never takes longer
// than the options allow.
DiscoveryResult DiscoverFeeds(const std::string& url, const DiscoveryOptions& options);

// Why nothing can be offered for a search that found no feed, in the current language: the
// address could not be read (the reason in words) or it is no feed and names none. Empty when
// feeds were found or the search was aborted.
std::string DiscoveryProblemText(const DiscoveryResult& result);

// The line that tells what the search does at `step`, in the current language.
std::string DiscoveryStepText(DiscoveryStep step, const std::string& address);

// The title of a feed document as an update would read it from a download with this
// Content-Type from this address: empty for a feed without a readable title (also one that is
// not well-formed), nothing when `document` is no RSS, RDF, Atom or JSON feed at all.
std::optional<std::string> FeedTitleOf(std::string_view document,
                                       const std::string& contentType = {},
                                       const std::string& address = {});

}  // namespace kestrova
