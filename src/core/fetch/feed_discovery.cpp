#include "core/fetch/feed_discovery.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "core/fetch/http_download.h"
#include "core/model/text_utils.h"
#include "core/model/xml_document.h"

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;

struct CurlUrlFree {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

// `reference` resolved against `base` the way a browser resolves a link; empty when either
// cannot be read or the result is not http or https.
std::string ResolveUrl(const std::string& base, const std::string& reference) {
    const std::unique_ptr<CURLU, CurlUrlFree> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    char* scheme = nullptr;
    char* full = nullptr;
    std::string result;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(handle.get(), CURLUPART_URL, &full, 0) == CURLUE_OK) {
        const std::string lowerScheme = AsciiLower(scheme);
        if (lowerScheme == "http" || lowerScheme == "https") {
            result = full;
        }
    }
    curl_free(scheme);
    curl_free(full);
    return result;
}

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

// The five character references HTML pages use in attribute values, and numeric ones for
// ASCII; others are left as written.
std::string DecodeAttribute(std::string_view value) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"&amp;", '&'},  {"&lt;", '<'},    {"&gt;", '>'},  {"&quot;", '"'},
        {"&#39;", '\''}, {"&apos;", '\''}, {"&#38;", '&'}, {"&#x26;", '&'}};
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        bool replaced = false;
        if (value[i] == '&') {
            for (const auto& [entity, character] : kNamed) {
                if (AsciiLower(value.substr(i, entity.size())) == entity) {
                    decoded += character;
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            decoded += value[i];
        }
    }
    return decoded;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The attributes of one start tag, from just after its name to its '>'; names lower-cased.
// `position` ends after the tag.
std::vector<std::pair<std::string, std::string>> ReadAttributes(std::string_view html,
                                                                std::size_t& position) {
    std::vector<std::pair<std::string, std::string>> attributes;
    while (position < html.size()) {
        while (position < html.size() && (IsSpace(html[position]) || html[position] == '/')) {
            ++position;
        }
        if (position >= html.size() || html[position] == '>') {
            ++position;
            break;
        }
        const std::size_t nameStart = position;
        while (position < html.size() && !IsSpace(html[position]) && html[position] != '=' &&
               html[position] != '>' && html[position] != '/') {
            ++position;
        }
        std::string name = AsciiLower(html.substr(nameStart, position - nameStart));
        while (position < html.size() && IsSpace(html[position])) {
            ++position;
        }
        std::string value;
        if (position < html.size() && html[position] == '=') {
            ++position;
            while (position < html.size() && IsSpace(html[position])) {
                ++position;
            }
            if (position < html.size() && (html[position] == '"' || html[position] == '\'')) {
                const char quote = html[position++];
                const std::size_t end = html.find(quote, position);
                const std::size_t stop = end == std::string_view::npos ? html.size() : end;
                value = DecodeAttribute(html.substr(position, stop - position));
                position = stop + 1;
            } else {
                const std::size_t valueStart = position;
                while (position < html.size() && !IsSpace(html[position]) &&
                       html[position] != '>') {
                    ++position;
                }
                value = DecodeAttribute(html.substr(valueStart, position - valueStart));
            }
        }
        if (!name.empty()) {
            attributes.emplace_back(std::move(name), std::move(value));
        }
    }
    return attributes;
}

std::string AttributeOf(const std::vector<std::pair<std::string, std::string>>& attributes,
                        const std::string& name) {
    for (const auto& [key, value] : attributes) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

bool HasToken(const std::string& list, const std::string& token) {
    std::size_t position = 0;
    const std::string lower = AsciiLower(list);
    while (position < lower.size()) {
        while (position < lower.size() && IsSpace(lower[position])) {
            ++position;
        }
        std::size_t end = position;
        while (end < lower.size() && !IsSpace(lower[end])) {
            ++end;
        }
        if (lower.substr(position, end - position) == token) {
            return true;
        }
        position = end;
    }
    return false;
}

bool IsFeedType(const std::string& type) {
    // Parameters such as "; charset=utf-8" do not change the kind.
    const std::string kind(Trim(AsciiLower(type.substr(0, type.find(';')))));
    return kind == "application/rss+xml" || kind == "application/atom+xml";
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

bool Fetch(const std::string& url, const DiscoveryOptions& options, const Deadline& deadline,
           std::string* body) {
    const int seconds = deadline.SecondsLeft();
    if (seconds <= 0) {
        return false;
    }
    DownloadOptions download;
    download.TimeOutSeconds = seconds;
    download.MaxBytes = options.MaxBytes;
    download.UserAgent = options.UserAgent;
    return DownloadToString(url, body, download).Status == DownloadStatus::Ok;
}

}  // namespace

std::optional<std::string> FeedTitleOf(const std::string& document) {
    XmlDocument xml;
    if (!xml.LoadMemory(document)) {
        return std::nullopt;
    }
    const XmlNode root = xml.RootElement();
    const std::string kind = root ? LocalName(root.Name()) : std::string();
    XmlNode title;
    if (kind == "feed") {
        title = ChildElement(root, "title");
    } else if (kind == "rss" || kind == "RDF") {
        title = ChildElement(ChildElement(root, "channel"), "title");
    } else {
        return std::nullopt;
    }
    return title ? std::string(Trim(title.Text())) : std::string();
}

std::vector<DiscoveredFeed> FeedLinksOfPage(const std::string& html, const std::string& pageUrl) {
    std::vector<DiscoveredFeed> feeds;
    const std::string lower = AsciiLower(html);
    std::size_t position = 0;
    while ((position = lower.find("<link", position)) != std::string::npos) {
        position += 5;
        if (position < lower.size() && !IsSpace(lower[position])) {
            continue;  // <linkage> and the like
        }
        const auto attributes = ReadAttributes(html, position);
        if (!HasToken(AttributeOf(attributes, "rel"), "alternate") ||
            !IsFeedType(AttributeOf(attributes, "type"))) {
            continue;
        }
        const std::string href(Trim(AttributeOf(attributes, "href")));
        const std::string url = href.empty() ? std::string() : ResolveUrl(pageUrl, href);
        if (url.empty() || std::any_of(feeds.begin(), feeds.end(),
                                       [&](const DiscoveredFeed& f) { return f.Url == url; })) {
            continue;
        }
        feeds.push_back({url, std::string(Trim(AttributeOf(attributes, "title")))});
    }
    return feeds;
}

DiscoveryResult DiscoverFeeds(const std::string& url, const DiscoveryOptions& options) {
    const Deadline deadline(options.TimeOutSeconds);
    DiscoveryResult result;
    std::string body;
    if (!Fetch(url, options, deadline, &body)) {
        return result;
    }
    if (const std::optional<std::string> title = FeedTitleOf(body)) {
        result.AddressIsFeed = true;
        result.Feeds.push_back({url, *title});
        return result;
    }

    std::vector<DiscoveredFeed> announced = FeedLinksOfPage(body, url);
    const bool guessed = announced.empty();
    if (guessed) {
        for (const char* path : {"/feed", "/rss.xml", "/atom.xml"}) {
            if (std::string candidate = ResolveUrl(url, path); !candidate.empty()) {
                announced.push_back({std::move(candidate), {}});
            }
        }
    }
    std::size_t fetched = 0;
    for (DiscoveredFeed& candidate : announced) {
        std::string document;
        const bool read =
            fetched < options.MaxCandidates && Fetch(candidate.Url, options, deadline, &document);
        fetched += 1;
        const std::optional<std::string> title = read ? FeedTitleOf(document) : std::nullopt;
        if (title && !title->empty()) {
            candidate.Title = *title;
        }
        // What the page announces is offered even when it could not be checked in time; a
        // guessed address only when it really is a feed.
        if (title || !guessed) {
            result.Feeds.push_back(std::move(candidate));
        }
    }
    return result;
}

}  // namespace kestrova
