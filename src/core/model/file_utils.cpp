#include "core/model/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/model/file_problems.h"

namespace kestrova {
namespace {

// mkstemp replaces the six X by letters and digits.
constexpr std::string_view kSaveTemporaryPrefix = ".kestrova-save-";
constexpr std::string_view kSaveTemporaryPattern = ".kestrova-save-XXXXXX";

bool WriteAll(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool WriteFileAtomically(const std::string& path, std::string_view content, FileAccess access) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || !MayReplaceFile(path)) {
        return false;
    }
    // A short temporary name, so that a target name near the file-name limit still works.
    std::string tempPath = directory + std::string(kSaveTemporaryPattern);
    std::vector<char> buffer(tempPath.begin(), tempPath.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        return false;
    }
    tempPath = buffer.data();
    // mkstemp creates the file for its owner alone, which is what the user's data keeps. The
    // umask is not consulted: reading it means changing it, for every thread of the process.
    if (access == FileAccess::Shared) {
        struct stat replaced {};
        ::fchmod(fd, ::stat(path.c_str(), &replaced) == 0 ? (replaced.st_mode & 07777) : 0644);
    }

    const bool ok = WriteAll(fd, content) && ::fdatasync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed || std::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    return true;
}

bool IsSaveTemporaryName(std::string_view name) {
    if (name.size() != kSaveTemporaryPattern.size() || !name.starts_with(kSaveTemporaryPrefix)) {
        return false;
    }
    for (const char c : name.substr(kSaveTemporaryPrefix.size())) {
        const bool alphanumeric =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            return false;
        }
    }
    return true;
}

std::size_t RemoveInterruptedSaves(const std::string& directory) {
    const std::filesystem::path folder = directory.empty() ? "." : directory;
    std::error_code error;
    std::size_t removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        struct stat info;
        // Never through a link, never another user's file.
        if (!IsSaveTemporaryName(entry.path().filename().string()) ||
            ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::getuid()) {
            continue;
        }
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

bool ReadWholeFile(const std::string& path, std::string* content) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // Read in one go into a string of the file's size. The end is confirmed through a small
    // buffer, so that neither the check nor a file that grew since fstat makes the string
    // reallocate (and copy) a whole large file.
    content->resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    bool ok = true;
    char probe[4096];
    for (;;) {
        const bool intoContent = filled < content->size();
        char* target = intoContent ? content->data() + filled : probe;
        const std::size_t room = intoContent ? content->size() - filled : sizeof(probe);
        const ssize_t got = ::read(fd, target, room);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (intoContent) {
            filled += static_cast<std::size_t>(got);
        } else {
            content->append(probe, static_cast<std::size_t>(got));
            filled = content->size();
        }
    }
    ::close(fd);
    content->resize(filled);
    return ok;
}

bool RemoveFileIfExists(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool MakeDirectories(const std::string& path) {
    std::error_code error;
    std::filesystem::path level;
    for (const std::filesystem::path& part : std::filesystem::path(path)) {
        level /= part;
        if (!level.empty() && !std::filesystem::exists(level, error)) {
            ::mkdir(level.c_str(), 0700);  // a failure shows in the check below
        }
    }
    return std::filesystem::is_directory(path, error);
}

}  // namespace kestrova
