/*
 * Checks a maker-server address and builds page addresses from the resulting MakerSite.
 * ApplyMakerUrl trims the text, requires http or https, drops one trailing slash and runs the rest
 * through IsValidAuthority before it writes scheme and host. DefaultMakerSite applies the
 * environment variable that way and keeps the built-in values when the address is refused. BaseUrl
 * and PageUrl join scheme and host, and the three text functions pass the site's values to
 * LoadText as the fallback.
 */
#include "core/update/maker_site.h"

#include <cstdlib>

#include "core/lang/load_text.h"
#include "core/model/text_utils.h"

namespace kestrova {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHostNameCharacter(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

bool IsIpv6Character(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

bool IsValidPort(std::string_view port) {
    // At most five digits keeps value from overflowing. Together with the range check this refuses
    // 0 and 65536, while "08080" passes as 8080.
    if (port.empty() || port.size() > 5) {
        return false;
    }
    long value = 0;
    for (const char c : port) {
        if (!IsDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

// The host ends up verbatim inside generated pages and their attribute values, so only the
// characters a host name or address can have are let through: never a quote, a bracket of
// markup, white space, user information or a path.
bool IsValidAuthority(std::string_view authority) {
    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    // A bracketed IPv6 host such as "[::1]:8080": the text up to the first ']' must be non-empty
    // and hold only hex digits, colons and dots. After the bracket comes either nothing or ':'
    // with a port.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close < 2) {
            return false;
        }
        for (const char c : authority.substr(1, close - 1)) {
            if (!IsIpv6Character(c)) {
                return false;
            }
        }
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return false;
            }
            hasPort = true;
            port = rest.substr(1);
        }
        return !hasPort || IsValidPort(port);
    }
    // Without brackets the first colon starts the port, so a second colon lands in the port and
    // fails its digit check: "a:1:2" is refused. An empty port ("host:") is refused too.
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        hasPort = true;
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') {
        return false;
    }
    for (const char c : host) {
        if (!IsHostNameCharacter(c)) {
            return false;
        }
    }
    return !hasPort || IsValidPort(port);
}

}  // namespace

std::string MakerSite::BaseUrl() const {
    return Scheme + "://" + Host;
}

std::string MakerSite::PageUrl(std::string_view path) const {
    std::string url = BaseUrl();
    // A slash is added only when missing, so "Download.html" and "/Download.html" give the same
    // address, and an empty path gives the base followed by "/".
    if (path.empty() || path.front() != '/') {
        url += '/';
    }
    url += path;
    return url;
}

bool ApplyMakerUrl(MakerSite& site, std::string_view url) {
    url = Trim(url);
    const std::size_t separator = url.find("://");
    if (separator == std::string_view::npos) {
        return false;
    }
    const std::string scheme = AsciiLower(url.substr(0, separator));
    if (scheme != "http" && scheme != "https") {
        return false;
    }
    std::string_view authority = url.substr(separator + 3);
    // Only one trailing slash is dropped. Anything after it, a path or a second slash, reaches the
    // host check and fails it.
    if (!authority.empty() && authority.back() == '/') {
        authority.remove_suffix(1);
    }
    if (!IsValidAuthority(authority)) {
        return false;
    }
    site.Scheme = scheme;
    site.Host = std::string(authority);
    return true;
}

MakerSite DefaultMakerSite() {
    MakerSite site;
    if (const char* url = std::getenv(kMakerUrlVariable)) {
        // A refused address is ignored, and the built-in values stay.
        ApplyMakerUrl(site, url);
    }
    return site;
}

std::string MakerHostText(const MakerSite& site) {
    return LoadText(11004, site.Host);
}

std::string MakerEmailText(const MakerSite& site) {
    return LoadText(11005, site.SupportEmail);
}

std::string MakerNoticeText(const MakerSite& site) {
    return LoadText(15004, site.Notice);
}

}  // namespace kestrova
