#include "core/fetch/feed_document.h"

#include <algorithm>
#include <string>

#include "core/model/html_text.h"
#include "core/model/text_utils.h"
#include "core/model/utf8.h"

namespace kestrova {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsLatin1Name(std::string_view charset) {
    const std::string lower = AsciiLower(charset);
    return lower == "iso-8859-1" || lower == "iso8859-1" || lower == "iso_8859-1" ||
           lower == "latin1" || lower == "latin-1" || lower == "l1";
}

// Bytes 0x80-0x9F are control characters in ISO-8859-1 and never meant as such in a feed.
bool HasCp1252Bytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 && byte <= 0x9F;
    });
}

// The text decoded as Windows-1252, with the declaration's encoding named UTF-8 to match.
std::string Cp1252AsUtf8Document(std::string_view text) {
    std::string converted = Cp1252ToUtf8(text);
    const std::size_t end = converted.find("?>");
    const std::size_t key = converted.substr(0, end).find("encoding");
    const std::size_t quote = converted.find_first_of("\"'", key);
    const std::size_t close =
        quote == std::string::npos ? quote : converted.find(converted[quote], quote + 1);
    if (key != std::string::npos && close != std::string::npos && close < end) {
        converted.replace(quote + 1, close - quote - 1, "UTF-8");
    }
    return converted;
}

bool IsUtf8Name(std::string_view charset) {
    const std::string lower = AsciiLower(charset);
    return lower == "utf-8" || lower == "utf8" || lower == "us-ascii" || lower == "ascii";
}

// The encoding named by the XML declaration, or empty when there is none.
std::string DeclaredEncoding(std::string_view text) {
    if (text.substr(0, 5) != "<?xml") {
        return {};
    }
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) {
        return {};
    }
    const std::size_t quote = declaration.find_first_of("\"'", key);
    if (quote == std::string_view::npos) {
        return {};
    }
    const std::size_t end = declaration.find(declaration[quote], quote + 1);
    if (end == std::string_view::npos) {
        return {};
    }
    return std::string(declaration.substr(quote + 1, end - quote - 1));
}

// Writes HTML named references as numeric ones, outside comments, CDATA sections and
// processing instructions. The five XML entities and unknown names stay, so a truly
// undefined entity still makes the document ill-formed.
bool ReplaceHtmlEntities(std::string& text) {
    std::string out;
    bool replaced = false;
    std::size_t copied = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        if (c == '<') {
            std::string_view closing;
            if (text.compare(pos, 4, "<!--") == 0) {
                closing = "-->";
            } else if (text.compare(pos, 9, "<![CDATA[") == 0) {
                closing = "]]>";
            } else if (text.compare(pos, 2, "<?") == 0) {
                closing = "?>";
            }
            if (!closing.empty()) {
                const std::size_t end = text.find(closing, pos + 2);
                pos = end == std::string::npos ? text.size() : end + closing.size();
                continue;
            }
        } else if (c == '&') {
            const std::size_t end = text.find(';', pos + 1);
            if (end != std::string::npos && end - pos <= 33 && text[pos + 1] != '#') {
                const std::string_view name(text.data() + pos + 1, end - pos - 1);
                const bool xmlOwn = name == "amp" || name == "lt" || name == "gt" ||
                                    name == "quot" || name == "apos";
                if (!xmlOwn) {
                    if (const std::optional<char32_t> value = HtmlEntityCodePoint(name)) {
                        out.append(text, copied, pos - copied);
                        out += "&#" + std::to_string(static_cast<unsigned long>(*value)) + ";";
                        copied = end + 1;
                        replaced = true;
                    }
                }
                pos = end + 1;
                continue;
            }
        }
        ++pos;
    }
    if (replaced) {
        out.append(text, copied, std::string::npos);
        text = std::move(out);
    }
    return replaced;
}

}  // namespace

std::string CharsetOfContentType(std::string_view contentType) {
    const std::string lower = AsciiLower(contentType);
    const std::size_t key = lower.find("charset=");
    if (key == std::string::npos) {
        return {};
    }
    std::string_view value = contentType.substr(key + 8);
    value = value.substr(0, value.find(';'));
    return std::string(Trim(value, " \t\"'"));
}

FeedDocument LoadFeedDocument(std::string_view bytes, const std::string& httpCharset,
                              const std::string& baseUrl, const std::atomic<bool>* cancel) {
    FeedDocument result;
    XmlReadLimits limits = OutsideDocumentLimits();
    limits.Cancel = cancel;
    result.Document.SetReadLimits(limits);
    // UTF-16 and UTF-32 documents (a byte order mark, or zero bytes at the start) are left
    // to the XML parser as they are: the repairs below read bytes as ASCII-compatible text.
    const bool wide = bytes.substr(0, 2) == "\xFE\xFF" || bytes.substr(0, 2) == "\xFF\xFE" ||
                      bytes.substr(0, 4).find('\0') != std::string_view::npos;
    if (wide) {
        XmlLoadOptions options;
        options.BaseUrl = baseUrl;
        result.Loaded = result.Document.LoadMemory(bytes, options, &result.Reason);
        return result;
    }
    const bool bom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    std::string_view body = bom ? bytes.substr(kUtf8Bom.size()) : bytes;
    std::size_t space = 0;
    while (space < body.size() && IsXmlSpace(body[space])) {
        ++space;
    }
    // White space is allowed before the root element, but not before the declaration.
    if (space > 0 && body.substr(space, 5) == "<?xml") {
        body.remove_prefix(space);
        result.Repairs |= kRepairLeadingSpace;
    }
    std::string text(body);

    XmlLoadOptions options;
    options.BaseUrl = baseUrl;
    const std::string declared = DeclaredEncoding(text);
    // Many servers name ISO-8859-1 by default for documents that are UTF-8 in fact: the
    // header's charset is taken only for a document that declares none and is not UTF-8.
    const bool validUtf8 = IsValidUtf8(text);
    const bool latin1 = IsLatin1Name(declared) ||
                        (!bom && declared.empty() && !validUtf8 && IsLatin1Name(httpCharset));
    if (!bom && latin1 && HasCp1252Bytes(text)) {
        text = Cp1252AsUtf8Document(text);
        result.Repairs |= kRepairLatin1AsCp1252;
    } else if (!bom && declared.empty() && !validUtf8 && !httpCharset.empty() &&
               !IsUtf8Name(httpCharset)) {
        options.Encoding = httpCharset;
        result.Repairs |= kRepairHttpCharset;
    } else if ((declared.empty() || IsUtf8Name(declared)) && !validUtf8) {
        text = RepairStrayBytes(text);
        result.Repairs |= kRepairStrayBytes;
    }
    if (text.find("<!DOCTYPE") == std::string::npos && ReplaceHtmlEntities(text)) {
        result.Repairs |= kRepairHtmlEntities;
    }
    if (bom) {
        text.insert(0, kUtf8Bom);
    }
    // A bad entity or a cut-off end costs the articles after it, not the whole feed.
    options.KeepBeforeFault = true;
    result.Loaded = result.Document.LoadMemory(text, options, &result.Reason);
    if (result.Loaded && result.Document.ReadOnlyToFault()) {
        result.Repairs |= kRepairReadToFault;
    } else if (result.Loaded) {
        result.Reason.clear();
    }
    return result;
}

}  // namespace kestrova
