/*
 * Finds the feeds of a web site from one address. DiscoverFeeds gets the addresses to try from
 * AddressesToTry and runs DiscoverAt on each one until a server answers. DiscoverAt reads the page
 * and asks FeedTitleOf whether it is already a feed. If it is not, DiscoverAt takes the feed links
 * the page announces, or guesses the usual paths, and fetches these candidates to read their
 * titles. One Deadline is shared by every download, so the whole search stays within its time.
 * DiscoveryProblemText and DiscoveryStepText turn a result or a step into a line for the user.
 */
#include "core/fetch/feed_discovery.h"

#include <algorithm>
#include <chrono>

#include "core/fetch/feed_document.h"
#include "core/fetch/http_download.h"
#include "core/fetch/json_feed.h"
#include "core/fetch/url_check.h"
#include "core/lang/load_text.h"
#include "core/lang/text_format.h"
#include "core/model/text_utils.h"
#include "core/model/xml_document.h"

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;

// Drops a namespace prefix, so "atom:feed" gives "feed"; a name without a colon comes back whole.
std::string LocalName(const std::string& name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Looks only at direct children and compares local names with their case, so "dc:title" matches
// "title". Returns a default XmlNode when no child matches, and callers test that for false.
XmlNode ChildElement(const XmlNode& parent, const std::string& localName) {
    for (const XmlNode& child : parent.ChildNodes()) {
        if (child.Type() == XmlNodeType::Element && LocalName(child.Name()) == localName) {
            return child;
        }
    }
    return XmlNode();
}

bool IsFeedRoot(const std::string& name) {
    // Compares the lower-cased local name, so "rdf:RDF" counts as "rdf"; a bare "channel" root is
    // accepted as well.
    const std::string local = AsciiLower(LocalName(name));
    return local == "rss" || local == "feed" || local == "rdf" || local == "channel";
}

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The name of the first element, past the declaration, comments, processing instructions
// and a document type; empty when none can be seen. Tells a feed that is not well-formed
// from a web page without reading either.
std::string FirstElementName(std::string_view text) {
    // A UTF-8 byte order mark in front of the markup is skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::size_t position = 0;
    while (position < text.size()) {
        while (position < text.size() && IsXmlSpace(text[position])) {
            ++position;
        }
        // Text that is not markup before the first element, such as JSON or plain text, means no
        // element can be seen.
        if (position >= text.size() || text[position] != '<') {
            return {};
        }
        std::string_view closing;
        // "<!--" is tested before "<!" because a comment also starts with "<!". A document type
        // ends at its first ">".
        if (text.compare(position, 4, "<!--") == 0) {
            closing = "-->";
        } else if (text.compare(position, 2, "<?") == 0) {
            closing = "?>";
        } else if (text.compare(position, 2, "<!") == 0) {
            closing = ">";
        }
        if (closing.empty()) {
            const std::size_t start = position + 1;
            std::size_t end = start;
            // The name stops at whitespace, '>' or '/' and keeps its prefix: "<rss version=...>"
            // gives "rss", "<feed/>" gives "feed", "<rdf:RDF ...>" gives "rdf:RDF".
            while (end < text.size() && !IsXmlSpace(text[end]) && text[end] != '>' &&
                   text[end] != '/') {
                ++end;
            }
            return std::string(text.substr(start, end - start));
        }
        const std::size_t end = text.find(closing, position + 2);
        // A comment or instruction that is never closed hides the rest of the document, so no name
        // is returned.
        if (end == std::string_view::npos) {
            return {};
        }
        position = end + closing.size();
    }
    return {};
}

class Deadline {
  public:
    // Fixes one end time for the whole search; a value of zero or below still allows one second.
    explicit Deadline(int seconds)
        : end_(Clock::now() + std::chrono::seconds(std::max(1, seconds))) {}
    // Whole seconds left, at least 1 while any time is left; 0 when it has passed.
    int SecondsLeft() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now());
        if (left.count() <= 0) {
            return 0;
        }
        // Rounds up, so 1500 ms left gives 2 and 1 ms left gives 1. Any remainder above zero
        // therefore never reads as timed out.
        return static_cast<int>(std::max<long long>(1, (left.count() + 999) / 1000));
    }

  private:
    Clock::time_point end_;
};

bool Aborted(const DiscoveryOptions& options) {
    // With no flag given, the search is never aborted.
    return options.Abort != nullptr && options.Abort->load();
}

struct Fetched {
    std::string Body;
    std::string ContentType;
    // Where the answer finally came from, after redirects.
    std::string Address;
};

DownloadResult Fetch(const std::string& url, const DiscoveryOptions& options,
                     const Deadline& deadline, Fetched* fetched) {
    // Each download gets what is left of the shared deadline as its own timeout, so later
    // candidates get less time. Once nothing is left, TimedOut (or Aborted) is returned without a
    // download.
    const int seconds = deadline.SecondsLeft();
    if (seconds <= 0 || Aborted(options)) {
        DownloadResult result;
        result.Status = seconds <= 0 ? DownloadStatus::TimedOut : DownloadStatus::Aborted;
        return result;
    }
    DownloadOptions download;
    download.TimeOutSeconds = seconds;
    download.MaxBytes = options.MaxBytes;
    download.UserAgent = options.UserAgent;
    download.Abort = options.Abort;
    const DownloadResult result = DownloadToString(url, &fetched->Body, download);
    fetched->ContentType = result.ContentType;
    // Falls back to the requested address when the download reports no final address. FeedTitleOf
    // and FeedLinksOfPage resolve relative links against this address.
    fetched->Address = result.EffectiveUrl.empty() ? url : result.EffectiveUrl;
    return result;
}

void Tell(const DiscoveryOptions& options, DiscoveryStep step, const std::string& address) {
    if (options.OnStep) {
        options.OnStep(step, address);
    }
}

// A server that sent any answer, even an error, is the one meant: only an address that got
// none at all over https is tried again over http.
bool Answered(const DownloadResult& read) {
    // A TimedOut read with no HTTP code counts as no answer, so the next address is tried with
    // whatever the shared deadline has left.
    return read.Status == DownloadStatus::Ok || read.HttpCode != 0 ||
           read.Status == DownloadStatus::Aborted || read.Status == DownloadStatus::TooLarge ||
           read.Status == DownloadStatus::TooManyRedirects ||
           read.Status == DownloadStatus::NotAllowed;
}

std::string HostOf(const std::string& url) {
    std::string rest = url;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string::npos) {
        rest.erase(0, scheme + 3);
    }
    return rest.substr(0, rest.find_first_of("/?#"));
}

}  // namespace

std::optional<std::string> FeedTitleOf(std::string_view document, const std::string& contentType,
                                       const std::string& address) {
    // JSON is checked before XML is loaded. Three outcomes are possible: a title, an empty string
    // for a feed without a readable title, or nothing for a document that is not a feed.
    if (StartsAsJson(document)) {
        // A JSON feed that cannot be read is still the feed that was asked for, as above.
        const JsonFeedReading json = ReadJsonFeed(document, address, 0);
        return json.NamesJsonFeed ? std::optional<std::string>(json.Title) : std::nullopt;
    }
    const FeedDocument read =
        LoadFeedDocument(document, CharsetOfContentType(contentType), address);
    if (!read.Loaded) {
        // A feed the reader refuses is still the feed that was asked for: it may be mended by
        // the next update, and nothing else on the site is what the user meant.
        return IsFeedRoot(FirstElementName(document)) ? std::optional<std::string>(std::string())
                                                      : std::nullopt;
    }
    const XmlNode root = read.Document.RootElement();
    // A loaded document whose root is not a feed root, such as an XHTML page, is not a feed.
    if (!root || !IsFeedRoot(root.Name())) {
        return std::nullopt;
    }
    const std::string kind = AsciiLower(LocalName(root.Name()));
    // RSS and RDF keep their title under channel. Atom, and a document whose root is a bare
    // channel, keep it directly under the root.
    const XmlNode title = kind == "rss" || kind == "rdf"
                              ? ChildElement(ChildElement(root, "channel"), "title")
                              : ChildElement(root, "title");
    return title ? std::string(Trim(title.Text())) : std::string();
}

namespace {

DiscoveryResult DiscoverAt(const std::string& url, const DiscoveryOptions& options,
                           const Deadline& deadline) {
    DiscoveryResult result;
    // Address records the address as given, not the one reached after redirects, so the offered
    // feed is the one the user typed.
    result.Address = url;
    Fetched page;
    Tell(options, DiscoveryStep::ReadingAddress, url);
    result.AddressRead = Fetch(url, options, deadline, &page);
    if (result.AddressRead.Status != DownloadStatus::Ok) {
        return result;
    }
    if (const std::optional<std::string> title =
            FeedTitleOf(page.Body, page.ContentType, page.Address)) {
        result.AddressIsFeed = true;
        result.Feeds.push_back({url, *title});
        return result;
    }

    std::vector<DiscoveredFeed> candidates =
        FeedLinksOfPage(page.Body, page.Address, options.MaxOffered);
    // The page body is released before the candidate downloads begin.
    page = Fetched();
    result.Guessed = candidates.empty();
    Tell(options,
         result.Guessed ? DiscoveryStep::TryingUsualPlaces : DiscoveryStep::ReadingAnnouncedFeeds,
         url);
    if (result.Guessed) {
        for (const char* path : {"/feed", "/rss.xml", "/atom.xml"}) {
            // Each guessed path is resolved against the address read. A path that cannot be
            // resolved gives an empty string and is skipped.
            if (std::string candidate = ResolveHttpUrl(url, path); !candidate.empty()) {
                candidates.push_back({std::move(candidate), {}});
            }
        }
    }
    std::size_t fetched = 0;
    // fetched also counts candidates past the limit. With MaxCandidates 8 and ten announced feeds,
    // the first eight are downloaded; the last two are not read but are still offered, with the
    // page's titles.
    for (DiscoveredFeed& candidate : candidates) {
        Fetched document;
        const bool read =
            fetched < options.MaxCandidates &&
            Fetch(candidate.Url, options, deadline, &document).Status == DownloadStatus::Ok;
        fetched += 1;
        // An abort after any candidate throws away everything found so far. The Aborted status
        // makes DiscoveryProblemText return an empty text.
        if (Aborted(options)) {
            DiscoveryResult aborted;
            aborted.Address = url;
            aborted.AddressRead.Status = DownloadStatus::Aborted;
            return aborted;
        }
        const std::optional<std::string> title =
            read ? FeedTitleOf(document.Body, document.ContentType, document.Address)
                 : std::nullopt;
        // A feed whose own title is empty keeps the title the page announced for it.
        if (title && !title->empty()) {
            candidate.Title = *title;
        }
        // What the page announces is offered even when it could not be checked in time; a
        // guessed address, and one announced as any JSON, only when it really is a feed.
        if (title || (!result.Guessed && !candidate.OnlyIfFeed)) {
            result.Feeds.push_back(std::move(candidate));
        }
    }
    return result;
}

}  // namespace

DiscoveryResult DiscoverFeeds(const std::string& url, const DiscoveryOptions& options) {
    const Deadline deadline(options.TimeOutSeconds);
    const std::vector<std::string> addresses = AddressesToTry(url);
    // An address that gives nothing to try is reported as NotAllowed, which is shown as the
    // message that only http and https can be read.
    if (addresses.empty()) {
        DiscoveryResult result;
        result.Address = url;
        result.AddressRead.Status = DownloadStatus::NotAllowed;
        return result;
    }
    DiscoveryResult first;
    for (const std::string& address : addresses) {
        DiscoveryResult result = DiscoverAt(address, options, deadline);
        if (Answered(result.AddressRead)) {
            return result;
        }
        // Only the first address's result is kept; the results of later addresses that got no
        // answer are dropped.
        if (first.Address.empty()) {
            first = std::move(result);
        }
    }
    // Neither answered: the reason is that of the secure address, which is also the one kept
    // when the user adds it anyway.
    return first;
}

std::string DiscoveryProblemText(const DiscoveryResult& result) {
    const DownloadResult& read = result.AddressRead;
    const std::string host = HostOf(result.Address);
    // The status decides first, then the HTTP code, then the network fault. An Ok read that found
    // feeds gives an empty text.
    switch (read.Status) {
        case DownloadStatus::Ok:
            return result.Feeds.empty()
                       ? LoadText(20144,
                                  "Unter dieser Adresse steht kein Feed, und die Seite nennt "
                                  "keinen.")
                       : std::string();
        case DownloadStatus::Aborted:
            return {};
        case DownloadStatus::TimedOut:
            return FormatLoadedText(20137, "Der Server %s hat nicht rechtzeitig geantwortet.",
                                    {host});
        case DownloadStatus::TooLarge:
            return LoadText(20140, "Die Antwort des Servers ist zu groß für einen Feed.");
        case DownloadStatus::TooManyRedirects:
            return LoadText(20141, "Der Server leitet die Anfrage endlos weiter.");
        case DownloadStatus::NotAllowed:
            return LoadText(20142, "Nur Adressen mit http oder https können gelesen werden.");
        default:
            break;
    }
    // 404 and 410 get the message that the address does not exist. Every other code of 400 or
    // above gets the general refusal. A read that failed without such a code falls through to its
    // fault.
    if (read.HttpCode == 404 || read.HttpCode == 410) {
        return FormatLoadedText(20139, "Diese Adresse gibt es auf dem Server nicht (Fehler %d).",
                                {static_cast<long long>(read.HttpCode)});
    }
    if (read.HttpCode >= 400) {
        return FormatLoadedText(20138, "Der Server lehnt die Anfrage mit dem Fehler %d ab.",
                                {static_cast<long long>(read.HttpCode)});
    }
    switch (read.Fault) {
        case DownloadFault::HostNotFound:
            return FormatLoadedText(20134, "Der Server %s wurde nicht gefunden.", {host});
        case DownloadFault::CannotConnect:
            return FormatLoadedText(20135, "Der Server %s nimmt keine Verbindung an.", {host});
        case DownloadFault::Tls:
            return FormatLoadedText(
                20136, "Mit dem Server %s kam keine sichere Verbindung zustande.", {host});
        default:
            return FormatLoadedText(20143, "Der Server %s hat keine lesbare Antwort gegeben.",
                                    {host});
    }
}

std::string DiscoveryStepText(DiscoveryStep step, const std::string& address) {
    // ReadingAddress leaves the switch and gets the line that names the address.
    switch (step) {
        case DiscoveryStep::ReadingAnnouncedFeeds:
            return LoadText(20131, "Die Seite ist kein Feed; prüfe die Feeds, die sie nennt …");
        case DiscoveryStep::TryingUsualPlaces:
            return LoadText(20132,
                            "Die Seite nennt keinen Feed; suche an den üblichen Stellen der "
                            "Website …");
        case DiscoveryStep::ReadingAddress:
            break;
    }
    return FormatLoadedText(20130, "Prüfe Adresse %s …", {address});
}

}  // namespace kestrova
