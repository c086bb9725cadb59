/*
 * Reads language files, each made of a header block that ends at its first empty line and a body
 * of bracketed sections holding key=value texts. The header gives the language name, the local
 * name and a hexadecimal identifier, and is parsed from at most the first 2000 bytes. Parse then
 * converts the whole file to valid UTF-8 and collects the entries of each section, counting one
 * section for every bracket line that contains kPrefix, from the ninth line of the file on. Lookup
 * searches one section from its last entry backwards, so a later duplicate key wins.
 * LoadLanguageFile returns a language object even when the file could not be read.
 */
#include "core/lang/language_file.h"

#include <fstream>

#include "core/model/file_utils.h"
#include "core/model/text_utils.h"
#include "core/model/utf8.h"

namespace kestrova {
namespace {

constexpr std::size_t kHeaderBytes = 2000;
constexpr std::size_t kMaxFieldBytes = 255;
constexpr int kFirstBodyLine = 9;
constexpr std::string_view kBlank = " ";
constexpr std::string_view kWhiteSpace = " \t";

// Splits on LF; every line loses its trailing CR/LF and its leading and trailing blanks.
std::vector<std::string_view> SplitLines(std::string_view content) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A last line without LF still counts, but a trailing LF adds no empty last line, because the
    // loop stops once start reaches the size.
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        std::string_view line = content.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.remove_suffix(1);
        }
        // Only spaces are trimmed, not tabs, so a line holding just a tab is not empty and does
        // not end the header.
        lines.push_back(Trim(line, kBlank));
        start = end + 1;
    }
    return lines;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view lowerNeedle) {
    return AsciiLower(text).find(lowerNeedle) != std::string::npos;
}

// keyLength is the length of the key text including "=", so the value is cut at a fixed offset and
// the key must open the line. The value is then limited to 255 bytes by Utf8TruncateBytes.
std::string HeaderField(std::string_view line, std::size_t keyLength) {
    if (line.size() <= keyLength) {
        return {};
    }
    return Utf8TruncateBytes(Trim(line.substr(keyLength), kBlank), kMaxFieldBytes);
}

// Reads hexadecimal after dropping every "]" and space wherever they appear; more than 8 digits,
// or any other character, gives 0. For example " 1A2B]" gives 0x1A2B, and "11A2B" also gives
// 0x1A2B, because only the low 16 bits of the 32-bit value are kept.
std::uint16_t ParseLanguageId(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c != ']' && c != ' ') {
            digits += c;
        }
    }
    if (digits.empty() || digits.size() > 8) {
        return 0;
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return 0;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::uint16_t>(value);
}

// The header's encoding is judged on its own bytes; a UTF-8 character cut by the byte
// limit must not make the whole header look like Windows-1252. A byte-order mark is dropped.
std::string DecodeHeaderBytes(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        head.remove_prefix(3);
    }
    // Drops at most three trailing bytes, the most that a cut UTF-8 character can leave. For
    // example, if the 2000th byte starts a two-byte character, the header is valid once that one
    // byte is dropped.
    for (std::size_t cut = 0; cut < 4 && cut <= head.size(); ++cut) {
        if (IsValidUtf8(head.substr(0, head.size() - cut))) {
            return std::string(head.substr(0, head.size() - cut));
        }
    }
    return Cp1252ToUtf8(head);
}

// key=value; a key in double quotes runs to its closing quote ("" does not close it) and
// keeps its quotes, so it never matches a numeric identifier.
std::optional<LanguageEntry> ParseEntry(std::string_view line) {
    // The search starts at index 1, so a line whose only "=" is its first character is no entry.
    // Because the caller passes only non-empty lines, a "=" found here also makes start a valid
    // index.
    if (line.find('=', 1) == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t start = line.find_first_not_of(kWhiteSpace);
    std::size_t equals;
    std::string key;
    if (line[start] == '"') {
        std::size_t close = start + 1;
        while (close < line.size()) {
            if (line[close] == '"') {
                // A doubled quote stays inside the key and does not close it. For example "a""b"=x
                // gives the key "a""b" with both outer quotes kept.
                if (close + 1 < line.size() && line[close + 1] == '"') {
                    close += 2;
                    continue;
                }
                break;
            }
            ++close;
        }
        if (close >= line.size()) {
            return std::nullopt;
        }
        key = std::string(line.substr(start, close - start + 1));
        equals = line.find('=', close + 1);
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
    } else {
        equals = line.find('=');
        // When "=" is the first non-blank character, start equals equals and the key is empty. An
        // unquoted key is trimmed of spaces and tabs.
        key = std::string(Trim(line.substr(start, equals - std::min(start, equals)), kWhiteSpace));
    }
    return LanguageEntry{std::move(key), std::string(Trim(line.substr(equals + 1), kWhiteSpace))};
}

}  // namespace

LanguageInfo ParseLanguageHeader(std::string_view content) {
    LanguageInfo info;
    const std::string header = DecodeHeaderBytes(content.substr(0, kHeaderBytes));
    // The header ends at its first empty line. Each key is matched anywhere in the lowered line,
    // ignoring case, but its value is taken at a fixed offset.
    for (const std::string_view line : SplitLines(header)) {
        if (line.empty()) {
            break;
        }
        const std::string lower = AsciiLower(line);
        if (lower.find("languagelocal=") != std::string::npos) {
            info.LanguageLocal = HeaderField(line, 14);
        } else if (lower.find("languageid=") != std::string::npos) {
            // The identifier is read from just after "languageid=", which is 11 characters long; a
            // line of exactly that length gives 0.
            info.LanguageId = ParseLanguageId(line.size() > 11 ? line.substr(11) : "");
        } else if (lower.find("language=") != std::string::npos) {
            info.Language = HeaderField(line, 9);
        }
    }
    return info;
}

bool ReadLanguageInfo(const std::string& path, LanguageInfo& info) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string head(kHeaderBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than 2000 bytes keeps only the bytes actually read.
    head.resize(static_cast<std::size_t>(in.gcount()));
    info = ParseLanguageHeader(head);
    const std::size_t slash = path.rfind('/');
    // Only "/" separates folders here, so a path written with "\" keeps the whole path as its
    // name.
    info.FileName = slash == std::string::npos ? path : path.substr(slash + 1);
    return true;
}

bool LanguageFile::Load(const std::string& path) {
    std::string content;
    if (path.empty() || !ReadWholeFile(path, &content)) {
        // Parsing empty content clears every section and the header, so a failed load never leaves
        // the texts of an earlier language in place.
        Parse({}, {});
        return false;
    }
    const std::size_t slash = path.rfind('/');
    Parse(content, slash == std::string::npos ? path : path.substr(slash + 1));
    return true;
}

void LanguageFile::Parse(std::string_view rawContent, std::string fileName) {
    for (auto& section : sections_) {
        section.clear();
    }
    info_ = ParseLanguageHeader(rawContent);
    info_.FileName = std::move(fileName);

    std::string_view withoutMark = rawContent;
    if (withoutMark.substr(0, 3) == "\xEF\xBB\xBF") {
        withoutMark.remove_prefix(3);
    }
    const std::string content = ToValidUtf8(withoutMark);
    const std::string lowerPrefix = AsciiLower(kPrefix);
    // prefixSeen stays set once any line contains kPrefix, even a header line, but nothing before
    // the ninth line is ever used.
    bool prefixSeen = false;
    int section = -1;
    int lineNumber = 0;
    for (const std::string_view line : SplitLines(content)) {
        ++lineNumber;
        const bool hasPrefix = ContainsIgnoringCase(line, lowerPrefix);
        prefixSeen = prefixSeen || hasPrefix;
        if (lineNumber < kFirstBodyLine || !prefixSeen || line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            if (!hasPrefix) {
                // A bracket line without kPrefix stops reading altogether, so no section after it
                // is loaded.
                break;  // a foreign section ends the body
            }
            // Sections are numbered by the order in which they appear, not by name: the first
            // counted bracket line opens section 0. Lines before it, and sections from
            // kSectionCount on, are skipped.
            ++section;
            continue;
        }
        if (section < 0 || section >= kSectionCount) {
            continue;
        }
        if (std::optional<LanguageEntry> entry = ParseEntry(line)) {
            sections_[static_cast<std::size_t>(section)].push_back(std::move(*entry));
        }
    }
}

// Keys are compared with the id written in decimal, after lowering ASCII case. So "12" matches id
// 12, but "012" or a quoted key never does.
std::optional<std::string> LanguageFile::Lookup(int section, long id) const {
    if (section < 0 || section >= kSectionCount) {
        return std::nullopt;
    }
    const std::string key = std::to_string(id);
    const auto& entries = sections_[static_cast<std::size_t>(section)];
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (AsciiLower(it->Key) == key) {
            return it->Value;
        }
    }
    return std::nullopt;
}

// An unreadable or empty path still gives a non-null but empty language, whose lookups all return
// nothing.
std::shared_ptr<LanguageFile> LoadLanguageFile(const std::string& path) {
    auto language = std::make_shared<LanguageFile>();
    language->Load(path);
    return language;
}

}  // namespace kestrova
