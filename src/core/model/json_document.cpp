#include "core/model/json_document.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "core/model/utf8.h"

namespace kestrova {
namespace {

// The parser's words go into a reason shown to the user: one line, and never a whole
// document quoted back ("last read: '...'" holds the bytes the fault was met in).
constexpr std::size_t kMaxWordsBytes = 300;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string LineOf(const TextPosition& position) {
    return std::to_string(position.Line);
}

std::string ColumnOf(const TextPosition& position) {
    return std::to_string(position.Column);
}

// Where objects and arrays open deeper than `maxDepth`, in one pass over the text: the
// offset of the opening bracket, or nothing. Brackets inside strings do not count.
std::optional<std::size_t> TooDeepAt(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) {
                return i;
            }
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

// "syntax error while parsing value - invalid literal; last read: 'tru}'" from the
// exception's text, without the library's prefix ("[json.exception.parse_error.101] parse
// error at line 1, column 5: ") and its own count of lines.
std::string ParserWords(const std::string& what) {
    std::string words = what;
    if (const std::size_t id = words.find("] "); words.rfind('[', 0) == 0 && id != words.npos) {
        words.erase(0, id + 2);
    }
    if (const std::size_t colon = words.find(": ");
        words.rfind("parse error", 0) == 0 && colon != words.npos) {
        words.erase(0, colon + 2);
    }
    std::replace(words.begin(), words.end(), '\n', ' ');
    words = ToValidUtf8(words);
    if (words.size() > kMaxWordsBytes) {
        words.resize(Utf8FittingBytes(words, kMaxWordsBytes));
        words += "\xE2\x80\xA6";  // an ellipsis
    }
    return words;
}

}  // namespace

TextPosition PositionOfByte(std::string_view text, std::size_t offset) {
    TextPosition position;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++position.Line;
            position.Column = 1;
        } else if (!IsContinuationByte(text[i])) {
            ++position.Column;
        }
    }
    return position;
}

bool LoadJson(std::string_view text, nlohmann::json* value, std::string* reason,
              const JsonReadLimits& limits) {
    if (const std::optional<std::size_t> deep = TooDeepAt(text, limits.MaxDepth)) {
        const TextPosition at = PositionOfByte(text, *deep);
        *reason = "values are nested more than " + std::to_string(limits.MaxDepth) +
                  " deep, at line " + LineOf(at) + ", column " + ColumnOf(at);
        return false;
    }
    try {
        *value = nlohmann::json::parse(text.begin(), text.end());
        reason->clear();
        return true;
    } catch (const nlohmann::json::parse_error& error) {
        // `byte` counts from 1 and names the last byte read: the one the fault was met at.
        const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        // The line in the form the XML reader gives it, which the failure reasons read.
        const TextPosition at = PositionOfByte(text, offset);
        *reason = "not well-formed at line " + LineOf(at) + ": column " + ColumnOf(at) + ": " +
                  ParserWords(error.what());
    } catch (const std::exception& error) {
        // Out of memory, or a number beyond what the parser holds.
        *reason = std::string("cannot be read: ") + ParserWords(error.what());
    }
    *value = nlohmann::json();
    return false;
}

}  // namespace kestrova
