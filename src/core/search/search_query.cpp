#include "core/search/search_query.h"

#include <vector>

namespace kestrova {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The index keeps letters and digits only (of any script); a word of punctuation alone would
// be an empty string, which the query syntax refuses.
bool HasWordCharacter(std::string_view word) {
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
            (c >= 'A' && c <= 'Z')) {
            return true;
        }
    }
    return false;
}

// One or two letters begin too many words to be worth a search.
constexpr std::size_t kShortestBeginning = 3;

std::size_t CodePoints(std::string_view word) {
    std::size_t count = 0;
    for (const char c : word) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

std::string Quoted(std::string_view word) {
    std::string quoted = "\"";
    for (const char c : word) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

}  // namespace

std::string FullTextQuery(std::string_view typed) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < typed.size()) {
        while (at < typed.size() && IsBlank(typed[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < typed.size() && !IsBlank(typed[at])) {
            ++at;
        }
        if (at > start && HasWordCharacter(typed.substr(start, at - start))) {
            words.push_back(typed.substr(start, at - start));
        }
    }
    const bool stillTyping = !typed.empty() && !IsBlank(typed.back());
    std::string query;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!query.empty()) {
            query += ' ';
        }
        query += Quoted(words[i]);
        if (i + 1 == words.size() && stillTyping && CodePoints(words[i]) >= kShortestBeginning) {
            query += '*';
        }
    }
    return query;
}

}  // namespace kestrova
