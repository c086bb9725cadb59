/*
 * Keeps, for each article store file, the feed address and the ETag and Last-Modified pair last
 * seen for it, loaded from a tab-separated text file and written back whole. Open loads the file
 * once per path and resets all state. Find and Set work on the in-memory map under one mutex, and
 * Set flags a change only when the stored content really differs. Save then writes only after such
 * a change and clears the flag only after the write succeeds.
 */
#include "core/fetch/feed_validators.h"

#include <sstream>
#include <vector>

#include "core/model/file_utils.h"

namespace kestrova {
namespace {

// Header values and file names never hold a tab or a line break in a form we would want to
// keep; an entry with one is simply not stored.
bool Storable(const std::string& text) {
    return text.find_first_of("\t\r\n") == std::string::npos;
}

// Keeps empty fields: "a\t\tb" gives "a", "", "b", and a line without a tab gives one field. When
// tab is npos, substr takes the rest of the line.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

}  // namespace

void FeedValidatorFile::Open(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The same path keeps the entries and any unsaved change, while a new path drops both.
    if (path == path_) {
        return;
    }
    path_ = path;
    entries_.clear();
    changed_ = false;
    std::string content;
    if (!ReadWholeFile(path, &content)) {
        return;
    }
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = SplitTabs(line);
        // Lines of any other field count, or with no store file name, are skipped, and a later
        // line for the same name replaces an earlier one.
        if (fields.size() == 4 && !fields[0].empty()) {
            entries_[fields[0]] = Entry{fields[1], FeedValidators{fields[2], fields[3]}};
        }
    }
}

std::optional<FeedValidators> FeedValidatorFile::Find(const std::string& storeFile,
                                                      const std::string& url) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(storeFile);
    // A stored entry for another address counts as none, so the request goes out without
    // validators.
    if (found == entries_.end() || found->second.Url != url) {
        return std::nullopt;
    }
    return found->second.Value;
}

void FeedValidatorFile::Set(const std::string& storeFile, const std::string& url,
                            const FeedValidators& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(storeFile);
    // Anything that could not be saved as one four-field line removes the old entry instead.
    if (value.Empty() || !Storable(storeFile) || !Storable(url) || !Storable(value.ETag) ||
        !Storable(value.LastModified)) {
        if (found != entries_.end()) {
            entries_.erase(found);
            changed_ = true;
        }
        return;
    }
    // An identical entry leaves changed_ alone, so Save does not rewrite the file for it.
    if (found != entries_.end() && found->second.Url == url &&
        found->second.Value.ETag == value.ETag &&
        found->second.Value.LastModified == value.LastModified) {
        return;
    }
    entries_[storeFile] = Entry{url, value};
    changed_ = true;
}

bool FeedValidatorFile::Save() {
    std::lock_guard<std::mutex> lock(mutex_);
    // With no path set there is nowhere to write, and that counts as success.
    if (!changed_ || path_.empty()) {
        return true;
    }
    std::string content;
    for (const auto& [storeFile, entry] : entries_) {
        content += storeFile + '\t' + entry.Url + '\t' + entry.Value.ETag + '\t' +
                   entry.Value.LastModified + '\n';
    }
    // On failure changed_ stays true, so the next Save tries again.
    if (!WriteFileAtomically(path_, content)) {
        return false;
    }
    changed_ = false;
    return true;
}

}  // namespace kestrova
