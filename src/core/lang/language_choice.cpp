/*
 * Finds language files in a folder and picks the one to load at start-up. Listing reads the header
 * of each matching regular file, keeps those whose header could be read and sorts them by full
 * path. Finding walks that list for the first identifier match. The start-up choice tries the
 * saved path, then the user's language, then the default file of the folder.
 */
#include "core/lang/language_choice.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>

#include "core/model/file_utils.h"

namespace kestrova {

std::vector<LanguageFileEntry> ListLanguageFiles(const std::string& folder,
                                                 const std::string& pattern) {
    std::vector<LanguageFileEntry> entries;
    std::error_code error;
    // A folder that cannot be opened sets error and yields an empty range, so the result is an
    // empty list rather than an exception.
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        // The name is tested before the file type, so entries that do not match never need a
        // status query. With flags 0, "*.lng" also matches names beginning with a dot.
        if (::fnmatch(pattern.c_str(), name.c_str(), 0) != 0 || !item.is_regular_file(error)) {
            continue;
        }
        LanguageFileEntry entry;
        entry.Path = item.path().string();
        if (ReadLanguageInfo(entry.Path, entry.Info)) {
            entries.push_back(std::move(entry));
        }
    }
    std::sort(
        entries.begin(), entries.end(),
        [](const LanguageFileEntry& a, const LanguageFileEntry& b) { return a.Path < b.Path; });
    return entries;
}

std::shared_ptr<LanguageFile> FindLanguageFile(const std::string& folder,
                                               const std::string& pattern, std::uint16_t languageId,
                                               std::string* chosenPath) {
    if (languageId == 0) {
        return nullptr;  // an unknown language matches no file, not one without identifier
    }
    for (const LanguageFileEntry& entry : ListLanguageFiles(folder, pattern)) {
        if (entry.Info.LanguageId == languageId) {
            if (chosenPath) {
                *chosenPath = entry.Path;
            }
            return LoadLanguageFile(entry.Path);
        }
    }
    return nullptr;
}

LanguageChoice ChooseStartupLanguage(const std::string& savedPath, const std::string& folder,
                                     std::uint16_t userLanguageId) {
    LanguageChoice choice;
    std::error_code error;
    if (!savedPath.empty() && std::filesystem::is_regular_file(savedPath, error)) {
        choice.Language = LoadLanguageFile(savedPath);
        choice.Path = savedPath;
        return choice;
    }
    choice.Language = FindLanguageFile(folder, kLanguagePattern, userLanguageId, &choice.Path);
    if (choice.Language) {
        return choice;
    }
    // The folder is joined without a separator, so it must already end in one. The file is loaded
    // even when it is missing, which leaves an empty language, but Path then stays empty.
    const std::string fallback = folder + kDefaultLanguageFile;
    choice.Language = LoadLanguageFile(fallback);
    if (FileExists(fallback)) {
        choice.Path = fallback;
    }
    return choice;
}

}  // namespace kestrova
