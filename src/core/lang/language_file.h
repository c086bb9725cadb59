#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Header data of a language file.
struct LanguageInfo {
    std::string FileName;          // without folder
    std::string Language;          // "language=" line
    std::string LanguageLocal;     // "languagelocal=" line: the name shown in the language list
    std::uint16_t LanguageId = 0;  // "languageid=" line, hexadecimal language identifier
};

struct LanguageEntry {
    std::string Key;
    std::string Value;
};

// One loaded language file: numbered sections of key=value entries. Sections 0..6 translate
// the controls of the settings pages, panes and dialogs by control identifier; section 10
// holds the texts by text identifier.
class LanguageFile {
  public:
    static constexpr int kSectionCount = 100;
    static constexpr int kTextSection = 10;
    static constexpr std::string_view kPrefix = "kestrova::";

    // Reads the file; false (and an empty object) when it cannot be opened.
    bool Load(const std::string& path);
    // Parses file content. Text that is not valid UTF-8 is read as Windows-1252.
    void Parse(std::string_view content, std::string fileName);

    // The value of the last entry in `section` whose key is `id` in decimal.
    std::optional<std::string> Lookup(int section, long id) const;

    const LanguageInfo& Info() const { return info_; }

  private:
    std::array<std::vector<LanguageEntry>, kSectionCount> sections_;
    LanguageInfo info_;
};

// Reads only the header of a file (the lines up to the first empty line, within the first
// 2000 bytes). False when the file cannot be opened.
bool ReadLanguageInfo(const std::string& path, LanguageInfo& info);
LanguageInfo ParseLanguageHeader(std::string_view content);

// Creates a language object and loads the file into it. An empty path or an unreadable file
// gives an empty object, so every lookup falls back to the built-in texts.
std::shared_ptr<LanguageFile> LoadLanguageFile(const std::string& path);

}  // namespace kestrova
