/*
 * Turns HTML that feeds deliver into plain text, and plain text into HTML-safe text.
 * HtmlToPlainText runs in three passes: it strips comments and tags, with block tags leaving a
 * blank and inline tags leaving nothing; it resolves references through DecodeHtmlEntities; then
 * it collapses white space. DecodeHtmlEntities sends "#..." bodies to NumericReference and names
 * to HtmlEntityCodePoint, which asks libxml2's HTML entity table. EscapeHtml goes the other way,
 * and no state is shared between calls.
 */
#include "core/model/html_text.h"

#include <libxml/HTMLparser.h>

#include <string>

#include "core/model/utf8.h"

namespace kestrova {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The value of a numeric reference body ("#8211", "#x2013"), if well-formed and allowed.
std::optional<char32_t> NumericReference(std::string_view body) {
    if (body.size() < 2 || body[0] != '#') {
        return std::nullopt;
    }
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    // At most 8 digits keeps `value` within 32 bits before the range check: 8 hex digits top out
    // at 0xFFFFFFFF and 8 decimal digits at 99999999. Example: "#x2013" is hex, so the digits
    // "2013" give 0x2013.
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    char32_t value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // NUL, values past U+10FFFF and UTF-16 surrogate halves are refused, so "&#0;" and "&#xD800;"
    // stay as written rather than producing invalid UTF-8.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return value;
}

bool IsBlockTag(std::string_view tag) {
    // A closing tag ("/p") is judged by the same name as its opening tag.
    if (!tag.empty() && tag[0] == '/') {
        tag.remove_prefix(1);
    }
    std::string name;
    // Only the leading letters and digits form the name, lowercased: "P class=x" gives "p" and
    // "br/" gives "br".
    for (const char c : tag) {
        if (!IsAsciiAlnum(c)) {
            break;
        }
        name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    static constexpr std::string_view kBlocks[] = {
        "br",         "p",     "div", "li",  "ul", "ol", "tr",      "td",
        "th",         "table", "h1",  "h2",  "h3", "h4", "h5",      "h6",
        "blockquote", "pre",   "hr",  "img", "dd", "dt", "section", "article"};
    for (const std::string_view block : kBlocks) {
        if (name == block) {
            return true;
        }
    }
    return name.empty();  // comments, declarations
}

}  // namespace

std::optional<char32_t> HtmlEntityCodePoint(std::string_view name) {
    // "apos" is mapped here directly, before the libxml2 lookup.
    if (name == "apos") {
        return U'\'';
    }
    // htmlEntityLookup takes a NUL-terminated string, which a string_view need not be.
    const std::string key(name);
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(key.c_str()));
    if (entity == nullptr) {
        return std::nullopt;
    }
    return static_cast<char32_t>(entity->value);
}

std::string DecodeHtmlEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == '&') {
            const std::size_t end = text.find(';', pos + 1);
            // The body may be at most 32 bytes. This keeps a lone "&" from pairing with a ";" far
            // later in the text.
            if (end != std::string_view::npos && end - pos <= 33) {
                const std::string_view body = text.substr(pos + 1, end - pos - 1);
                std::optional<char32_t> value = !body.empty() && body[0] == '#'
                                                    ? NumericReference(body)
                                                    : HtmlEntityCodePoint(body);
                if (value) {
                    AppendUtf8(out, *value);
                    pos = end + 1;
                    continue;
                }
            }
        }
        // On an unknown or unterminated reference only the "&" is copied and the scan goes on from
        // the next byte, so "&&amp;" becomes "&&".
        out += text[pos++];
    }
    return out;
}

std::string HtmlToPlainText(std::string_view html) {
    std::string stripped;
    stripped.reserve(html.size());
    for (std::size_t pos = 0; pos < html.size();) {
        // A comment is dropped whole even when it holds ">". An unclosed "<!--" drops the rest of
        // the text.
        if (html.compare(pos, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", pos + 4);
            pos = end == std::string_view::npos ? html.size() : end + 3;
            stripped += ' ';
            continue;
        }
        // A "<" that starts a tag: a letter, "/", "!" or "?" after it. "a < b" stays.
        if (html[pos] == '<' && pos + 1 < html.size() &&
            (IsAsciiAlnum(html[pos + 1]) || html[pos + 1] == '/' || html[pos + 1] == '!' ||
             html[pos + 1] == '?')) {
            // With no closing ">" the "<" is kept as text.
            const std::size_t end = html.find('>', pos + 1);
            if (end != std::string_view::npos) {
                // Inline tags (<b>, <sup>) join their text; block tags separate it.
                if (IsBlockTag(html.substr(pos + 1, end - pos - 1))) {
                    stripped += ' ';
                }
                pos = end + 1;
                continue;
            }
        }
        stripped += html[pos++];
    }
    // Decoding happens only after tags are gone, so "&lt;b&gt;" shows as the text "<b>" rather
    // than being stripped as a tag.
    const std::string decoded = DecodeHtmlEntities(stripped);
    std::string out;
    out.reserve(decoded.size());
    bool pendingSpace = false;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const char c = decoded[i];
        // A no-break space (U+00A0) counts as white space here too.
        const bool nbsp = c == '\xC2' && i + 1 < decoded.size() && decoded[i + 1] == '\xA0';
        if (IsSpace(c) || nbsp) {
            // The space is only recorded after some output exists, and it is only written before
            // the next visible character. This drops leading and trailing white space: "  a \n b "
            // gives "a b".
            pendingSpace = !out.empty();
            i += nbsp ? 1 : 0;
            continue;
        }
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        out += c;
    }
    return out;
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    // Room for some expansion, since each escaped character grows to four to six bytes.
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                // A numeric reference, which DecodeHtmlEntities reads back to the same character.
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace kestrova
