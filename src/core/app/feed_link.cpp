/*
 * Turns text from the user, a browser or the command line into a feed address to open.
 * ReadFeedLink checks length and control characters, then goes by scheme: http and https must pass
 * IsValidFeedUrl, feed: is rewritten by FeedSchemeTarget, and file: must name this computer and is
 * percent-decoded to a path. ParseStartArguments reads --data-dir and turns a bare path into a
 * file address with LocalFileAddress, so it reaches ReadFeedLink in link form. Every refusal can
 * carry a translated reason.
 */
#include "core/app/feed_link.h"

#include <cctype>

#include "core/fetch/url_check.h"
#include "core/lang/load_text.h"
#include "core/lang/text_format.h"

namespace kestrova {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // Only the text is lowered, so the prefix passed in must already be lower case.
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

// The scheme of an absolute address ("http" of "http://..."), lower case; empty for a text
// that does not start with one, as a local path does.
std::string SchemeOf(std::string_view address) {
    if (address.empty() || !std::isalpha(static_cast<unsigned char>(address[0]))) {
        return {};
    }
    for (std::size_t i = 1; i < address.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (c == ':') {
            return Lower(address.substr(0, i));
        }
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return {};
}

bool IsOwnScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "feed" || scheme == "file";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Nothing for a broken escape or an escaped NUL, which no path can hold.
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Example: in "%4" the escape starts at i = 0 with size 2, so 0 + 2 >= 2 refuses it; "%41"
        // passes and adds one byte.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

std::optional<FeedLink> Refuse(std::string* reason, std::string text) {
    if (reason != nullptr) {
        *reason = std::move(text);
    }
    return std::nullopt;
}

std::string InvalidAddressText(std::string_view address) {
    return FormatLoadedText(21403, "%s ist keine gültige Feed-Adresse.", {std::string(address)});
}

}  // namespace

std::optional<std::string> FeedSchemeTarget(std::string_view address) {
    if (!StartsWithNoCase(address, "feed:")) {
        return std::nullopt;
    }
    std::string_view rest = address.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
    }
    // The browser put the whole address after "feed:", or only what follows "http://"; an
    // address of any other scheme is never fetched.
    const bool whole = StartsWithNoCase(rest, "http://") || StartsWithNoCase(rest, "https://");
    if (!whole && rest.find("://") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string target = whole ? std::string(rest) : "http://" + std::string(rest);
    if (!IsValidFeedUrl(target)) {
        return std::nullopt;
    }
    return target;
}

std::optional<FeedLink> ReadFeedLink(std::string_view address, std::string* reason) {
    if (address.empty()) {
        return Refuse(reason, LoadText(21408, "Die Adresse ist leer."));
    }
    // Neither is repeated in the message: a long one would fill the screen, a control
    // character could garble a terminal.
    if (address.size() > kMaxFeedLinkLength) {
        return Refuse(reason,
                      FormatLoadedText(21400, "Die Adresse ist zu lang (mehr als %d Zeichen).",
                                       {static_cast<long long>(kMaxFeedLinkLength)}));
    }
    for (const char c : address) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return Refuse(reason, LoadText(21401, "Die Adresse enthält Steuerzeichen."));
        }
    }
    const std::string scheme = SchemeOf(address);
    if (scheme == "http" || scheme == "https") {
        if (!IsValidFeedUrl(std::string(address))) {
            return Refuse(reason, InvalidAddressText(address));
        }
        return FeedLink{FeedLinkKind::Web, std::string(address)};
    }
    if (scheme == "feed") {
        std::optional<std::string> target = FeedSchemeTarget(address);
        if (!target) {
            return Refuse(reason, InvalidAddressText(address));
        }
        return FeedLink{FeedLinkKind::Web, std::move(*target)};
    }
    if (scheme == "file") {
        // Only a file of this computer: no host, or "localhost".
        std::string_view rest = address.substr(5);
        std::optional<std::string> path;
        if (rest.starts_with("//")) {
            rest.remove_prefix(2);
            const std::size_t slash = rest.find('/');
            if (slash != std::string_view::npos &&
                (slash == 0 || Lower(rest.substr(0, slash)) == "localhost")) {
                path = PercentDecoded(rest.substr(slash));
            }
        }
        // A one-character path, such as the root "/", is refused as well.
        if (!path || path->size() < 2) {
            return Refuse(reason, FormatLoadedText(21404, "%s nennt keine Datei dieses Rechners.",
                                                   {std::string(address)}));
        }
        return FeedLink{FeedLinkKind::LocalFile, std::move(*path)};
    }
    return Refuse(reason, FormatLoadedText(21402,
                                           "Kestrova öffnet nur Adressen mit http, https, feed "
                                           "oder file: %s",
                                           {std::string(address)}));
}

std::string LocalFileAddress(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            address += c;
        } else {
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 0x0f];
        }
    }
    return address;
}

StartArguments ParseStartArguments(const std::vector<std::string>& arguments,
                                   const std::string& workingDirectory) {
    StartArguments result;
    bool optionsEnded = false;
    // The loop ends at the first error, so only that one is reported.
    for (std::size_t i = 0; i < arguments.size() && result.Error.empty(); ++i) {
        const std::string& argument = arguments[i];
        // After "--" every argument is an address, even one starting with a dash.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument == "--data-dir") {
            if (i + 1 == arguments.size()) {
                result.Error = LoadText(21407, "Nach --data-dir fehlt das Verzeichnis.");
            } else {
                result.DataDirectory = arguments[++i];
            }
            continue;
        }
        if (!optionsEnded && argument.starts_with("--data-dir=")) {
            result.DataDirectory = argument.substr(11);
            continue;
        }
        if (!optionsEnded &&
            (argument == "--help" || argument == "-h" || argument == "--version")) {
            continue;  // answered before the program starts
        }
        // A lone "-" is not taken as an option; it goes on as a relative file name.
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            result.Error = FormatLoadedText(
                21405, "Unbekannte Option %s. kestrova --help nennt die Optionen.", {argument});
            continue;
        }
        // A second address is an error even when the first was valid.
        if (result.Link) {
            result.Error = LoadText(21406, "Kestrova nimmt nur eine Adresse auf einmal an.");
            continue;
        }
        std::string link;
        if (const std::string scheme = SchemeOf(argument);
            IsOwnScheme(scheme) || argument.find("://") != std::string::npos) {
            link = argument;
        } else if (!argument.empty() && argument[0] == '/') {
            link = LocalFileAddress(argument);
        } else if (!argument.empty()) {
            const bool slash = !workingDirectory.empty() && workingDirectory.back() == '/';
            link = LocalFileAddress(workingDirectory + (slash ? "" : "/") + argument);
        }
        std::string reason;
        // Only the check uses ReadFeedLink. Link keeps the address text, so a file path reaches
        // the caller still percent-encoded.
        if (!ReadFeedLink(link, &reason)) {
            result.Error = reason;
            continue;
        }
        result.Link = std::move(link);
    }
    return result;
}

}  // namespace kestrova
