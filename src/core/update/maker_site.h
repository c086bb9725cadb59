#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// Where the maker's web server is: the update check, the help pages, the welcome page and the
// About box all link there. Host may carry a port ("127.0.0.1:8080").
struct MakerSite {
    std::string Host = "www.kestrova.org";
    std::string Scheme = "https";
    std::string SupportEmail = "support@kestrova.org";
    std::string Notice = "Kestrova ist freie Software für Ihren Desktop.";

    // "https://www.kestrova.org", without a trailing slash.
    std::string BaseUrl() const;
    // The address of a page of the site; `path` normally begins with "/" ("/Download.html").
    std::string PageUrl(std::string_view path) const;
};

// The environment variable that points the program at another server, such as a local one
// in tests: "http://127.0.0.1:8080".
inline constexpr const char* kMakerUrlVariable = "KESTROVA_MAKER_URL";

// Takes scheme and host[:port] from an address such as "http://127.0.0.1:8080" or
// "https://example.org/". Only http and https with a plain host name, an IPv4 address or a
// bracketed IPv6 address and an optional port are taken, with nothing after them but a
// single "/". False, and `site` unchanged, for anything else.
bool ApplyMakerUrl(MakerSite& site, std::string_view url);

// The built-in site, moved to the address in KESTROVA_MAKER_URL when that is set and valid.
MakerSite DefaultMakerSite();

// The About box's texts about the maker (11004, 11005, 15004): a language file may replace
// them, the site's values stand in otherwise.
std::string MakerHostText(const MakerSite& site);
std::string MakerEmailText(const MakerSite& site);
std::string MakerNoticeText(const MakerSite& site);

}  // namespace kestrova
