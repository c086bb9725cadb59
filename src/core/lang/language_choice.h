#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/lang/language_file.h"

namespace kestrova {

inline constexpr const char* kLanguagePattern = "*.lng";
inline constexpr const char* kDefaultLanguageFile = "en-en.lng";

struct LanguageFileEntry {
    std::string Path;
    LanguageInfo Info;
};

// The folder's files matching `pattern`, sorted by name, with their headers.
std::vector<LanguageFileEntry> ListLanguageFiles(const std::string& folder,
                                                 const std::string& pattern = kLanguagePattern);

// Loads the first file of the folder whose header names `languageId`; null when none does
// or when the identifier is 0 (unknown).
std::shared_ptr<LanguageFile> FindLanguageFile(const std::string& folder,
                                               const std::string& pattern, std::uint16_t languageId,
                                               std::string* chosenPath = nullptr);

struct LanguageChoice {
    std::shared_ptr<LanguageFile> Language;
    std::string Path;  // the file loaded; empty when none could be
};

// The start-up choice: the saved file when it still exists, else the first file for the
// user's language, else the English file. A missing English file leaves an empty language,
// that is, the built-in German texts.
LanguageChoice ChooseStartupLanguage(const std::string& savedPath, const std::string& folder,
                                     std::uint16_t userLanguageId);

}  // namespace kestrova
