#include "core/app/browser_data.h"

#include <filesystem>
#include <system_error>

#include "core/model/file_utils.h"

namespace kestrova {
namespace {

std::string RemovalNote(const std::string& programDirectory) {
    // Beside the folder, not in it: the note must survive the folder's removal failing halfway.
    return programDirectory + "browser.clear";
}

}  // namespace

std::string BrowserDirectory(const std::string& programDirectory) {
    return programDirectory + "browser/";
}

std::string BrowserStorageDirectory(const std::string& programDirectory) {
    return BrowserDirectory(programDirectory) + "storage/";
}

std::string BrowserCacheDirectory(const std::string& programDirectory) {
    return BrowserDirectory(programDirectory) + "cache/";
}

bool RequestBrowserDataRemoval(const std::string& programDirectory) {
    return WriteFileAtomically(RemovalNote(programDirectory), "");
}

bool RemoveBrowserDataIfRequested(const std::string& programDirectory) {
    const std::string note = RemovalNote(programDirectory);
    if (!FileExists(note)) {
        return false;
    }
    std::error_code error;
    std::filesystem::remove_all(BrowserDirectory(programDirectory), error);
    if (error) {
        return false;  // the note stays: the next start tries again
    }
    RemoveFileIfExists(note);
    return true;
}

}  // namespace kestrova
