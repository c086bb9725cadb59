/*
 * Finds the feed links a web page announces, with a scanner over the raw markup rather than a full
 * HTML parser. FeedLinksOfPage jumps from '<' to '<' and uses SkipHiddenPart to step over
 * comments, scripts and style sheets. It reads each <link> tag's attributes with ReadAttributes
 * and keeps those whose rel holds "alternate" and whose type is a feed type. Each href is resolved
 * with libcurl's URL interface into an http or https address. IsLocalAddress and IsLocalHost then
 * reject hosts on this machine unless the page itself is local, and a set of resolved addresses
 * drops repeats.
 */
#include "core/fetch/feed_page_links.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <unordered_set>
#include <utility>

#include "core/fetch/curl_url_handles.h"
#include "core/model/text_utils.h"

namespace kestrova {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `word` (lower case) stands at `position`, in any letter case.
bool StartsAt(std::string_view text, std::size_t position, std::string_view word) {
    // Expects `position` no greater than text.size(); the check keeps the loop inside the text.
    if (text.size() - position < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Only the text is lowered, so `word` must already be lower case: "<LINK" matches "<link".
        if (Lower(text[position + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// A tag name ends here: "<link>" and "<link href" but not "<linkage".
bool EndsTagName(std::string_view text, std::size_t position) {
    // The end of the text also ends a name.
    return position >= text.size() || IsSpace(text[position]) || text[position] == '>' ||
           text[position] == '/';
}

// Where `word` (lower case, starting with '<') next stands at or after `from`, in any letter
// case; npos when nowhere. Jumps from '<' to '<', so a long page costs one pass.
std::size_t FindTagNoCase(std::string_view text, std::size_t from, std::string_view word) {
    while (from < text.size()) {
        // memchr finds the next '<' without looking at each character in the loop.
        const void* found = std::memchr(text.data() + from, '<', text.size() - from);
        if (found == nullptr) {
            return std::string_view::npos;
        }
        from = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (StartsAt(text, from, word)) {
            return from;
        }
        // Step past this '<' so the next search cannot find it again.
        ++from;
    }
    return std::string_view::npos;
}

// The five character references HTML pages use in attribute values, and numeric ones for
// ASCII; others are left as written.
std::string DecodeAttribute(std::string_view value) {
    // StartsAt compares in any letter case, so "&AMP;" decodes too; "&copy;" or "&#233;" stay as
    // written. Example: "a&amp;b" becomes "a&b".
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"&amp;", '&'},  {"&lt;", '<'},    {"&gt;", '>'},  {"&quot;", '"'},
        {"&#39;", '\''}, {"&apos;", '\''}, {"&#38;", '&'}, {"&#x26;", '&'}};
    std::string decoded;
    decoded.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        bool replaced = false;
        if (value[i] == '&') {
            for (const auto& [entity, character] : kNamed) {
                if (StartsAt(value, i, entity)) {
                    decoded += character;
                    // One less than the entity's length, because the loop's own increment moves
                    // past its last character.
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

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The attributes of one start tag, from just after its name to its '>'; names lower-cased.
// `position` ends after the tag.
Attributes ReadAttributes(std::string_view html, std::size_t& position) {
    Attributes attributes;
    while (position < html.size()) {
        // '/' is skipped so that "<link ... />" ends at its '>' like any other tag.
        while (position < html.size() && (IsSpace(html[position]) || html[position] == '/')) {
            ++position;
        }
        // At the end of the text `position` ends beyond it, which stops the caller's scan.
        if (position >= html.size() || html[position] == '>') {
            ++position;
            break;
        }
        const std::size_t nameStart = position;
        while (position < html.size() && !IsSpace(html[position]) && html[position] != '=' &&
               html[position] != '>' && html[position] != '/') {
            ++position;
        }
        // Lower-cased so that REL="Alternate" is found as "rel".
        std::string name = AsciiLower(html.substr(nameStart, position - nameStart));
        while (position < html.size() && IsSpace(html[position])) {
            ++position;
        }
        std::string value;
        // An attribute without '=' keeps an empty value.
        if (position < html.size() && html[position] == '=') {
            ++position;
            while (position < html.size() && IsSpace(html[position])) {
                ++position;
            }
            if (position < html.size() && (html[position] == '"' || html[position] == '\'')) {
                const char quote = html[position++];
                const std::size_t end = html.find(quote, position);
                // An unclosed quote takes the rest of the page as the value, and `position` ends
                // past the text.
                const std::size_t stop = end == std::string_view::npos ? html.size() : end;
                value = DecodeAttribute(html.substr(position, stop - position));
                position = stop + 1;
            } else {
                // An unquoted value runs to a space or '>', so "href=/feed/" keeps both slashes.
                const std::size_t valueStart = position;
                while (position < html.size() && !IsSpace(html[position]) &&
                       html[position] != '>') {
                    ++position;
                }
                value = DecodeAttribute(html.substr(valueStart, position - valueStart));
            }
        }
        // A lone "=" gives an empty name, which is dropped.
        if (!name.empty()) {
            attributes.emplace_back(std::move(name), std::move(value));
        }
    }
    return attributes;
}

// With a repeated attribute the first one counts; a missing one reads as empty.
std::string AttributeOf(const Attributes& attributes, std::string_view name) {
    for (const auto& [key, value] : attributes) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

// `list` is a space-separated list compared in any letter case: "Alternate stylesheet" holds
// "alternate".
bool HasToken(const std::string& list, std::string_view token) {
    std::size_t position = 0;
    while (position < list.size()) {
        while (position < list.size() && IsSpace(list[position])) {
            ++position;
        }
        std::size_t end = position;
        while (end < list.size() && !IsSpace(list[end])) {
            ++end;
        }
        // The length check keeps "alternates" from matching "alternate".
        if (end - position == token.size() && StartsAt(list, position, token)) {
            return true;
        }
        position = end;
    }
    return false;
}

// Parameters such as "; charset=utf-8" do not change the kind.
std::string KindOf(const std::string& type) {
    // Example: "Application/RSS+XML; charset=utf-8" gives "application/rss+xml". Without ';', find
    // gives npos and the whole type is kept.
    return std::string(Trim(AsciiLower(type.substr(0, type.find(';')))));
}

bool IsFeedType(const std::string& kind) {
    // JSON Feed is announced as application/feed+json, and by many site generators as plain
    // application/json.
    return kind == "application/rss+xml" || kind == "application/atom+xml" ||
           kind == "application/feed+json" || kind == "application/json";
}

// Where the markup that hides what it holds from the page (a comment, a script, a style
// sheet) ends, when one starts at `position`; `position` itself otherwise.
std::size_t SkipHiddenPart(std::string_view html, std::size_t position) {
    // An unclosed comment hides the rest of the page.
    if (StartsAt(html, position, "<!--")) {
        const std::size_t end = html.find("-->", position + 4);
        return end == std::string_view::npos ? html.size() : end + 3;
    }
    for (const std::string_view element : {std::string_view("script"), std::string_view("style")}) {
        // EndsTagName keeps "<scripts" or "<styled" from counting as a script or style sheet.
        if (StartsAt(html.substr(position + 1), 0, element) &&
            EndsTagName(html, position + 1 + element.size())) {
            const std::string closing = "</" + std::string(element);
            // A "<link" written inside a script's code is passed over, since the search runs
            // straight to the closing tag in any letter case.
            const std::size_t end = FindTagNoCase(html, position + 1, closing);
            if (end == std::string_view::npos) {
                return html.size();
            }
            // Continue after the closing tag's '>'; without one the rest of the page is hidden.
            const std::size_t close = html.find('>', end);
            return close == std::string_view::npos ? html.size() : close + 1;
        }
    }
    return position;
}

bool IsLocalHost(std::string host) {
    host = AsciiLower(host);
    // IPv6 hosts come in brackets as in a URL, "[::1]", and are compared without them.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    // A zone such as "%eth0" does not change which address it is.
    if (const std::size_t zone = host.find('%'); zone != std::string::npos) {
        host.resize(zone);
    }
    // "localhost." names the same host as "localhost".
    while (!host.empty() && host.back() == '.') {
        host.pop_back();
    }
    // Any name under localhost, such as "app.localhost", is this machine too.
    if (host == "localhost" ||
        (host.size() > 10 && host.compare(host.size() - 10, 10, ".localhost") == 0)) {
        return true;
    }
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        const std::uint32_t address = ntohl(v4.s_addr);
        return (address >> 24) == 127 || address == 0;
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        static const in6_addr kLoopback = IN6ADDR_LOOPBACK_INIT;
        static const in6_addr kAny = IN6ADDR_ANY_INIT;
        if (std::memcmp(&v6, &kLoopback, sizeof v6) == 0 ||
            std::memcmp(&v6, &kAny, sizeof v6) == 0) {
            return true;
        }
        static constexpr unsigned char kMappedPrefix[12] = {0, 0, 0, 0, 0,    0,
                                                            0, 0, 0, 0, 0xFF, 0xFF};
        return std::memcmp(v6.s6_addr, kMappedPrefix, sizeof kMappedPrefix) == 0 &&
               (v6.s6_addr[12] == 127 || (v6.s6_addr[12] == 0 && v6.s6_addr[13] == 0 &&
                                          v6.s6_addr[14] == 0 && v6.s6_addr[15] == 0));
    }
    return false;
}

}  // namespace

std::string ResolveHttpUrl(const std::string& base, const std::string& reference) {
    const CurlUrl handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    char* scheme = nullptr;
    char* full = nullptr;
    const bool read = curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                      curl_url_get(handle.get(), CURLUPART_URL, &full, 0) == CURLUE_OK;
    const CurlText schemeText(scheme);
    const CurlText fullText(full);
    if (!read) {
        return {};
    }
    const std::string lowerScheme = AsciiLower(scheme);
    // Other schemes, such as "javascript:" or "ftp:", give an empty result.
    return lowerScheme == "http" || lowerScheme == "https" ? std::string(full) : std::string();
}

bool IsLocalAddress(const std::string& url) {
    const CurlUrl handle(curl_url());
    char* host = nullptr;
    // An address that cannot be read, or has no host, is not counted as local.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        return false;
    }
    const CurlText hostText(host);
    return IsLocalHost(host);
}

std::vector<DiscoveredFeed> FeedLinksOfPage(std::string_view html, const std::string& pageUrl,
                                            std::size_t maxFeeds) {
    std::vector<DiscoveredFeed> feeds;
    std::unordered_set<std::string> seen;
    // A page on this machine may point at feeds on this machine.
    const bool pageIsLocal = IsLocalAddress(pageUrl);
    std::size_t position = 0;
    // Once `maxFeeds` links are found, the rest of the page is not read.
    while (feeds.size() < maxFeeds && position < html.size()) {
        const void* found = std::memchr(html.data() + position, '<', html.size() - position);
        if (found == nullptr) {
            break;
        }
        position = static_cast<std::size_t>(static_cast<const char*>(found) - html.data());
        // A hidden part is stepped over whole, so nothing inside it is read as a tag.
        if (const std::size_t after = SkipHiddenPart(html, position); after != position) {
            position = after;
            continue;
        }
        // "<link" must be followed by a space, so "<linkage" and a bare "<link>" are skipped.
        if (!StartsAt(html, position, "<link") || position + 5 >= html.size() ||
            !IsSpace(html[position + 5])) {
            ++position;  // any other tag, and <linkage> and the like
            continue;
        }
        // `position` now stands after the tag name; ReadAttributes moves it past the tag's '>'.
        position += 5;
        const Attributes attributes = ReadAttributes(html, position);
        const std::string kind = KindOf(AttributeOf(attributes, "type"));
        // Both rel "alternate" and a feed type are needed: rel="stylesheet" or type="text/html"
        // links are dropped.
        if (!HasToken(AttributeOf(attributes, "rel"), "alternate") || !IsFeedType(kind)) {
            continue;
        }
        const std::string href(Trim(AttributeOf(attributes, "href")));
        std::string url = href.empty() ? std::string() : ResolveHttpUrl(pageUrl, href);
        // Repeats are compared after resolving, so "feed.xml" and "/blog/feed.xml" on a page at
        // "/blog/" count once.
        if (url.empty() || (!pageIsLocal && IsLocalAddress(url)) || !seen.insert(url).second) {
            continue;
        }
        // Only plain application/json is marked OnlyIfFeed; application/feed+json is offered as it
        // stands.
        feeds.push_back({std::move(url), std::string(Trim(AttributeOf(attributes, "title"))),
                         kind == "application/json"});
    }
    return feeds;
}

}  // namespace kestrova
