#include "core/model/text_utils.h"

#include <cctype>
#include <limits>

namespace kestrova {

bool ParseBool(std::string_view text) {
    // Lower-casing only ASCII is enough: no other character lower-cases into "false".
    return AsciiLower(text) != "false";
}

const char* BoolText(bool value) {
    return value ? "true" : "false";
}

std::string MakeFileNameSafe(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        switch (c) {
            case '/':
            case '\\':
            case '*':
            case '?':
            case '"':
            case '>':
            case ':':
            case '<':
            case '|':
                c = '_';
                break;
            default:
                break;
        }
    }
    return safe;
}

std::int64_t ParseDecimal(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const int digit = text[pos] - '0';
        if (value > (kLimit - digit) / 10) {
            value = kLimit;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::int32_t ParseInt32(std::string_view text) {
    const std::int64_t value = ParseDecimal(text);
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::uint32_t ParseUInt32(std::string_view text) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ParseDecimal(text)));
}

std::string_view Trim(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace kestrova
