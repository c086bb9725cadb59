/*
 * Turns the nodes of parsed feeds into article fields. FeedElementName gives elements of known
 * feed namespaces one spelling whatever prefix the document used, and the other functions build an
 * article's author, content HTML, title and enclosure markup from nodes and strings.
 * ResolveHtmlAddresses rewrites relative href and src values in content against a node's base
 * address or a given resolver. AddAuthor and JoinedAuthors collect an article's authors without
 * duplicates into one line.
 */
#include "core/fetch/feed_fields.h"

#include <string_view>

#include "core/lang/text_format.h"
#include "core/model/html_text.h"
#include "core/model/text_utils.h"
#include "core/model/utf8.h"

namespace kestrova {
namespace {

std::string TrimmedText(const XmlNode& node) {
    // Trim is called with its default characters, on the node's whole text.
    return std::string(Trim(node.Text()));
}

// Only direct children are checked; text, comments and deeper elements do not count.
bool HasElementChild(const XmlNode& node) {
    for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
        if (child.Type() == XmlNodeType::Element) {
            return true;
        }
    }
    return false;
}

// The local part of a qualified name, lower-cased: "atom:name" gives "name".
std::string LocalName(const XmlNode& node) {
    // Lower-cased first, and split at the first colon only.
    const std::string name = AsciiLower(node.Name());
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// A scheme is a letter followed by letters, digits, '+', '-' or '.': "mailto:x" has one, "a/b:c"
// and ":x" do not.
bool HasScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string FileNameOf(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? url : name;
}

// `separator` '\0' for the interface language's.
std::string SizeText(const std::string& length, char separator) {
    const std::int64_t bytes = ParseDecimal(length);
    // A length of zero or below gives no size text at all.
    if (bytes <= 0) {
        return {};
    }
    if (bytes < 1024 * 1024) {
        // Below one megabyte the kilobytes round up: 1500 bytes gives (1500 + 1023) / 1024 = 2 KB,
        // and 1 byte gives 1 KB.
        return std::to_string((bytes + 1023) / 1024) + " KB";
    }
    std::string number = FormatDecimal(static_cast<double>(bytes) / (1024 * 1024));
    if (separator != '\0') {
        // Overwrites the character two from the end of the formatted number with the given
        // separator.
        number[number.size() - 2] = separator;
    }
    return number + " MB";
}

}  // namespace

// Elements of a known namespace are named by it, not by the prefix written: an Atom <a:entry>
// gives "entry", a Dublin Core <x:creator> gives "dc:creator". Nodes without a namespace,
// non-elements and unknown namespaces keep their lower-cased name as written.
std::string FeedElementName(const XmlNode& node) {
    const std::string uri = node.NamespaceUri();
    if (uri.empty() || node.Type() != XmlNodeType::Element) {
        return AsciiLower(node.Name());
    }
    struct Known {
        std::string_view Uri;
        std::string_view Prefix;  // empty: the feed's own elements
    };
    static constexpr Known kKnown[] = {
        {"http://www.w3.org/2005/Atom", ""},
        {"http://purl.org/atom/ns#", ""},
        {"http://purl.org/rss/1.0/", ""},
        {"http://my.netscape.com/rdf/simple/0.9/", ""},
        {"http://backend.userland.com/rss2", ""},
        {"http://backend.userland.com/rss", ""},
        {"http://purl.org/dc/elements/1.1/", "dc"},
        {"http://purl.org/dc/terms/", "dcterms"},
        {"http://purl.org/rss/1.0/modules/content/", "content"},
        {"http://search.yahoo.com/mrss/", "media"},
        {"http://search.yahoo.com/mrss", "media"},
        {"http://www.w3.org/1999/xhtml", "xhtml"},
    };
    for (const Known& known : kKnown) {
        if (uri == known.Uri) {
            const std::string local = AsciiLower(node.LocalName());
            return known.Prefix.empty() ? local : std::string(known.Prefix) + ":" + local;
        }
    }
    return AsciiLower(node.Name());
}

std::string AuthorText(const XmlNode& author) {
    if (HasElementChild(author)) {
        std::string name;
        std::string email;
        for (XmlNode child = author.FirstChild(); child; child = child.NextSibling()) {
            const std::string local = LocalName(child);
            if (local == "name" && name.empty()) {
                name = TrimmedText(child);
            } else if (local == "email" && email.empty()) {
                email = TrimmedText(child);
            }
        }
        if (name.empty()) {
            return email;
        }
        return email.empty() ? name : name + " <" + email + ">";
    }
    const std::string text = HtmlToPlainText(author.Text());
    // RSS writes "anna@example.org (Anna)".
    const std::size_t open = text.find(" (");
    if (open != std::string::npos && text.back() == ')' &&
        text.substr(0, open).find('@') != std::string::npos &&
        text.substr(0, open).find(' ') == std::string::npos) {
        return text.substr(open + 2, text.size() - open - 3) + " <" + text.substr(0, open) + ">";
    }
    return text;
}

// Markup content yields its inner XML, text content is escaped into HTML, and any other type (html
// or none) returns its text unchanged as the HTML.
std::string ContentHtml(const XmlNode& content) {
    const std::string type = AsciiLower(content.Attribute("type").value_or(""));
    if (type == "xhtml" || type == "application/xhtml+xml" || HasElementChild(content)) {
        // Atom wraps xhtml content in one div, which is not part of the content.
        XmlNode only;
        std::size_t elements = 0;
        bool otherText = false;
        for (XmlNode child = content.FirstChild(); child; child = child.NextSibling()) {
            if (child.Type() == XmlNodeType::Element) {
                only = child;
                ++elements;
            } else if (!Trim(child.Text()).empty()) {
                otherText = true;
            }
        }
        // Unwrapped only when the div is the sole element and no non-blank text lies beside it.
        if (elements == 1 && !otherText && LocalName(only) == "div") {
            return std::string(Trim(only.InnerXml()));
        }
        return std::string(Trim(content.InnerXml()));
    }
    if (type == "text" || type == "text/plain") {
        return EscapeHtml(Trim(content.Text()));
    }
    return TrimmedText(content);
}

std::string ResolveHtmlAddresses(const std::string& html, const XmlNode& context) {
    return ResolveHtmlAddresses(
        html, [&context](const std::string& reference) { return context.ResolveUrl(reference); });
}

// Each '=' preceded by "href" or "src" in any case, at the start or after white space, starts a
// candidate; only quoted values are rewritten, after entity decoding, and the resolved address is
// escaped again.
std::string ResolveHtmlAddresses(const std::string& html, const AddressResolver& resolve) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t pos = 0; pos < html.size(); ++pos) {
        if (html[pos] != '=') {
            continue;
        }
        const std::string_view view(html);
        const bool href = pos >= 4 && AsciiLower(view.substr(pos - 4, 4)) == "href";
        const bool src = pos >= 3 && AsciiLower(view.substr(pos - 3, 3)) == "src";
        if (!src && !href) {
            continue;
        }
        // The character before the attribute name must be white space, so "data-src" or "xhref"
        // are left alone.
        const std::size_t nameStart = pos - (href ? 4 : 3);
        if (nameStart > 0 &&
            std::string_view(" \t\n\r").find(html[nameStart - 1]) == std::string_view::npos) {
            continue;
        }
        std::size_t valueStart = pos + 1;
        const char quote = valueStart < html.size() ? html[valueStart] : '\0';
        if (quote != '"' && quote != '\'') {
            continue;
        }
        ++valueStart;
        const std::size_t valueEnd = html.find(quote, valueStart);
        if (valueEnd == std::string::npos) {
            // An unclosed quote ends the scan; the rest is copied unchanged.
            break;
        }
        const std::string value = html.substr(valueStart, valueEnd - valueStart);
        if (value.empty() || value[0] == '#' || HasScheme(value)) {
            continue;
        }
        const std::string resolved = resolve(DecodeHtmlEntities(value));
        if (resolved != value) {
            out.append(html, copied, valueStart - copied);
            out += EscapeHtml(resolved);
            // The closing quote is not consumed, so it is copied with the next segment.
            copied = valueEnd;
        }
        pos = valueEnd;
    }
    // No rewrite happened, so the input is returned as it is.
    if (copied == 0) {
        return html;
    }
    out.append(html, copied, std::string::npos);
    return out;
}

// Each enclosure gives one paragraph linking its file name, followed by its type and size when
// known, such as "(audio/mpeg, 2 KB)".
std::string EnclosuresHtml(const std::vector<Enclosure>& enclosures, char separator) {
    std::string html;
    for (const Enclosure& enclosure : enclosures) {
        html += "<p class=\"enclosure\"><a href=\"" + EscapeHtml(enclosure.Url) + "\">" +
                EscapeHtml(FileNameOf(enclosure.Url)) + "</a>";
        std::string details = enclosure.Type;
        const std::string size = SizeText(enclosure.Length, separator);
        if (!size.empty()) {
            details += details.empty() ? size : ", " + size;
        }
        if (!details.empty()) {
            html += " (" + EscapeHtml(details) + ")";
        }
        html += "</p>";
    }
    return html;
}

std::string TitleFromText(const std::string& html) {
    constexpr std::size_t kTitleCharacters = 80;
    const std::string text = HtmlToPlainText(html);
    // Length is counted in characters, not bytes.
    if (Utf8Length(text) <= kTitleCharacters) {
        return text;
    }
    std::string title = Utf8Prefix(text, kTitleCharacters);
    const std::size_t space = title.rfind(' ');
    // The cut moves back to the last space only when that lies past half the prefix's bytes, so a
    // long first word is not reduced to a stub.
    if (space != std::string::npos && space > title.size() / 2) {
        title.resize(space);
    }
    return title + "\xE2\x80\xA6";  // an ellipsis
}

std::string ArticleTitle(const std::string& text, bool plainText, const std::string& description,
                         const std::string& link, const std::vector<Enclosure>& enclosures) {
    // References are resolved in plain-text titles as well: feeds escape them twice often.
    std::string title =
        plainText ? HtmlToPlainText(EscapeHtml(DecodeHtmlEntities(text))) : HtmlToPlainText(text);
    if (title.empty()) {
        // Micro-blog posts have no title: the start of the text stands in for it.
        title = TitleFromText(description);
    }
    if (title.empty()) {
        // Fallback order: the given title, the start of the description, the link, then the first
        // enclosure's address.
        title = !link.empty() ? link : enclosures.empty() ? std::string() : enclosures.front().Url;
    }
    // The limit is in bytes, applied after all fallbacks.
    return Utf8TruncateBytes(title, kMaxTitleBytes);
}

std::string PlainTextHtml(std::string_view text) {
    // Escaped first, then each newline becomes <br> and carriage returns are dropped: "a\r\nb"
    // gives "a<br>b".
    std::string html;
    for (const char c : EscapeHtml(text)) {
        if (c == '\n') {
            html += "<br>";
        } else if (c != '\r') {
            html += c;
        }
    }
    return html;
}

void AddAuthor(std::vector<std::string>& authors, const std::string& author) {
    // Blank names are ignored; duplicates are compared in ASCII lower case and the first spelling
    // is kept.
    if (Trim(author).empty()) {
        return;
    }
    const std::string lower = AsciiLower(author);
    for (const std::string& known : authors) {
        if (AsciiLower(known) == lower) {
            return;
        }
    }
    authors.push_back(author);
}

std::string JoinedAuthors(const std::vector<std::string>& authors) {
    // Joined with ", " in the order the authors were added.
    std::string joined;
    for (const std::string& author : authors) {
        joined += joined.empty() ? author : ", " + author;
    }
    return joined;
}

}  // namespace kestrova
