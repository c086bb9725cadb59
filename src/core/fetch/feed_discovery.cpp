#include "core/fetch/feed_discovery.h"

#include <algorithm>
#include <chrono>

#include "core/fetch/feed_document.h"
#include "core/fetch/http_download.h"
#include "core/model/text_utils.h"
#include "core/model/xml_document.h"

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;

std::string LocalName(const std::string& name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

XmlNode ChildElement(const XmlNode& parent, const std::string& localName) {
    for (const XmlNode& child : parent.ChildNodes()) {
        if (child.Type() == XmlNodeType::Element && LocalName(child.Name()) == localName) {
            return child;
        }
    }
    return XmlNode();
}

bool IsFeedRoot(const std::string& name) {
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
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::size_t position = 0;
    while (position < text.size()) {
        while (position < text.size() && IsXmlSpace(text[position])) {
            ++position;
        }
        if (position >= text.size() || text[position] != '<') {
            return {};
        }
        std::string_view closing;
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
            while (end < text.size() && !IsXmlSpace(text[end]) && text[end] != '>' &&
                   text[end] != '/') {
                ++end;
            }
            return std::string(text.substr(start, end - start));
        }
        const std::size_t end = text.find(closing, position + 2);
        if (end == std::string_view::npos) {
            return {};
        }
        position = end + closing.size();
    }
    return {};
}

class Deadline {
  public:
    explicit Deadline(int seconds)
        : end_(Clock::now() + std::chrono::seconds(std::max(1, seconds))) {}
    // Whole seconds left, at least 1 while any time is left; 0 when it has passed.
    int SecondsLeft() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now());
        if (left.count() <= 0) {
            return 0;
        }
        return static_cast<int>(std::max<long long>(1, (left.count() + 999) / 1000));
    }

  private:
    Clock::time_point end_;
};

bool Aborted(const DiscoveryOptions& options) {
    return options.Abort != nullptr && options.Abort->load();
}

struct Fetched {
    std::string Body;
    std::string ContentType;
    // Where the answer finally came from, after redirects.
    std::string Address;
};

bool Fetch(const std::string& url, const DiscoveryOptions& options, const Deadline& deadline,
           Fetched* fetched) {
    const int seconds = deadline.SecondsLeft();
    if (seconds <= 0 || Aborted(options)) {
        return false;
    }
    DownloadOptions download;
    download.TimeOutSeconds = seconds;
    download.MaxBytes = options.MaxBytes;
    download.UserAgent = options.UserAgent;
    download.Abort = options.Abort;
    const DownloadResult result = DownloadToString(url, &fetched->Body, download);
    fetched->ContentType = result.ContentType;
    fetched->Address = result.EffectiveUrl.empty() ? url : result.EffectiveUrl;
    return result.Status == DownloadStatus::Ok;
}

}  // namespace

std::optional<std::string> FeedTitleOf(std::string_view document, const std::string& contentType,
                                       const std::string& address) {
    const FeedDocument read =
        LoadFeedDocument(document, CharsetOfContentType(contentType), address);
    if (!read.Loaded) {
        // A feed the reader refuses is still the feed that was asked for: it may be mended by
        // the next update, and nothing else on the site is what the user meant.
        return IsFeedRoot(FirstElementName(document)) ? std::optional<std::string>(std::string())
                                                      : std::nullopt;
    }
    const XmlNode root = read.Document.RootElement();
    if (!root || !IsFeedRoot(root.Name())) {
        return std::nullopt;
    }
    const std::string kind = AsciiLower(LocalName(root.Name()));
    const XmlNode title = kind == "rss" || kind == "rdf"
                              ? ChildElement(ChildElement(root, "channel"), "title")
                              : ChildElement(root, "title");
    return title ? std::string(Trim(title.Text())) : std::string();
}

DiscoveryResult DiscoverFeeds(const std::string& url, const DiscoveryOptions& options) {
    const Deadline deadline(options.TimeOutSeconds);
    DiscoveryResult result;
    Fetched page;
    if (!Fetch(url, options, deadline, &page)) {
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
    page = Fetched();
    result.Guessed = candidates.empty();
    if (result.Guessed) {
        for (const char* path : {"/feed", "/rss.xml", "/atom.xml"}) {
            if (std::string candidate = ResolveHttpUrl(url, path); !candidate.empty()) {
                candidates.push_back({std::move(candidate), {}});
            }
        }
    }
    std::size_t fetched = 0;
    for (DiscoveredFeed& candidate : candidates) {
        Fetched document;
        const bool read =
            fetched < options.MaxCandidates && Fetch(candidate.Url, options, deadline, &document);
        fetched += 1;
        if (Aborted(options)) {
            return DiscoveryResult();
        }
        const std::optional<std::string> title =
            read ? FeedTitleOf(document.Body, document.ContentType, document.Address)
                 : std::nullopt;
        if (title && !title->empty()) {
            candidate.Title = *title;
        }
        // What the page announces is offered even when it could not be checked in time; a
        // guessed address only when it really is a feed.
        if (title || !result.Guessed) {
            result.Feeds.push_back(std::move(candidate));
        }
    }
    return result;
}

}  // namespace kestrova
