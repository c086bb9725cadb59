/*
 * Scans a document's markup once, left to right, counting the attributes of each start tag and how
 * deeply open elements nest, so a document beyond XmlMarkupLimits is refused before libxml2 builds
 * anything. Comments, CDATA sections, processing instructions and the document type are skipped
 * whole, so a '<' inside them never counts as a tag.
 */
#include "core/model/xml_limits.h"

namespace kestrova {
namespace {

bool IsNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Every byte from 0x80 up counts as a name start, so a name beginning with any non-ASCII UTF-8
    // character passes without decoding.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || u >= 0x80;
}

// The position just after `end`, searched from `from`; the document's end when it is missing.
std::size_t After(std::string_view text, std::size_t from, std::string_view end) {
    const std::size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

// Skips a document type declaration, with its internal subset if it has one.
std::size_t AfterDoctype(std::string_view text, std::size_t from) {
    char quote = 0;
    bool inSubset = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            // Inside quotes only the matching quote ends them, so a ']' or '>' in a quoted literal
            // does not end the subset or the declaration.
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (inSubset && text.compare(i, 4, "<!--") == 0) {
            // Minus one because the loop's ++i then lands just after "-->".
            i = After(text, i + 4, "-->") - 1;
        } else if (c == '[') {
            inSubset = true;
        } else if (c == ']') {
            inSubset = false;
        } else if (c == '>' && !inSubset) {
            return i + 1;
        }
    }
    return text.size();
}

}  // namespace

std::optional<std::string> MarkupBeyondLimits(std::string_view text,
                                              const XmlMarkupLimits& limits) {
    std::size_t depth = 0;
    std::size_t i = 0;
    while (true) {
        i = text.find('<', i);
        // A '<' as the very last character cannot open anything to count, so the walk ends there.
        if (i == std::string_view::npos || i + 1 >= text.size()) {
            return std::nullopt;
        }
        const char next = text[i + 1];
        if (text.compare(i, 4, "<!--") == 0) {
            i = After(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = After(text, i + 9, "]]>");
        } else if (next == '!') {
            i = AfterDoctype(text, i + 2);
        } else if (next == '?') {
            i = After(text, i + 2, "?>");
        } else if (next == '/') {
            // A stray end tag stops at zero instead of wrapping the unsigned depth around.
            depth = depth > 0 ? depth - 1 : 0;
            i = After(text, i + 2, ">");
        } else if (IsNameStart(next)) {
            // A start tag: every '=' outside quoted values begins an attribute value.
            std::size_t attributes = 0;
            char quote = 0;
            bool closed = false;
            std::size_t j = i + 1;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote != 0) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    // Quoted values are skipped, so `<a b="x=y">` counts one attribute, not two.
                    ++attributes;
                } else if (c == '>') {
                    closed = true;
                    break;
                }
            }
            if (attributes > limits.MaxAttributesPerElement) {
                return "an element has more than " +
                       std::to_string(limits.MaxAttributesPerElement) + " attributes";
            }
            // With MaxElementDepth 256, the 257th start tag open inside the others is refused.
            if (depth + 1 > limits.MaxElementDepth) {
                return "elements are nested more than " + std::to_string(limits.MaxElementDepth) +
                       " deep";
            }
            const bool empty = closed && text[j - 1] == '/';
            if (!empty) {
                ++depth;
            }
            // For a start tag never closed, j is text.size(), so i passes the end and the next
            // find returns npos.
            i = j + 1;
        } else {
            ++i;
        }
    }
}

}  // namespace kestrova
