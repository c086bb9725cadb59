#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// True when something (a file or a directory) exists at exactly this path.
bool FileExists(const std::string& path);

// True when a regular file (not a directory or anything else) exists at this path.
bool IsRegularFile(const std::string& path);

// Who may read a file the program writes.
enum class FileAccess {
    // The user's own data (subscriptions, articles, addresses that may carry a login): the
    // user alone (0600), also when an earlier version left the file readable by others.
    OwnerOnly,
    // A file the user hands on (an export, a desktop entry): as readable as the file it
    // replaces, readable by all (0644) when new.
    Shared,
};

// Writes the whole content to a temporary file in the target's directory, flushes it to disk
// and renames it over the target. A crash, a kill or a full disk therefore leaves either the
// old or the new content, never a half-written file. Never replaces a damaged file that could
// not be moved aside (MayReplaceFile). Returns false when nothing was replaced.
bool WriteFileAtomically(const std::string& path, std::string_view content,
                         FileAccess access = FileAccess::OwnerOnly);

// True for a file name WriteFileAtomically gives its temporary files.
bool IsSaveTemporaryName(std::string_view name);

// Removes what saves cut short by a kill, a crash or a power cut left in `directory` (the
// current directory when empty): regular files of this user named like WriteFileAtomically's
// temporary files, nothing else. Only safe while no save into that directory runs. Returns
// how many were removed.
std::size_t RemoveInterruptedSaves(const std::string& directory);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* content);

// Removes a file if it exists; false only when it exists and could not be removed.
bool RemoveFileIfExists(const std::string& path);

// Creates a directory and its missing parents, each new one open to the user alone (0700);
// true when it exists afterwards. Folders that exist already keep their permissions.
bool MakeDirectories(const std::string& path);

}  // namespace kestrova
