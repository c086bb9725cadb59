#include "core/app/autostart_entry.h"

#include <cstdlib>
#include <filesystem>

#include "core/app/program_directory.h"
#include "core/model/file_utils.h"
#include "core/model/utf8.h"

namespace kestrova {

std::string AutostartDirectory(const std::string& xdgConfigHome, const std::string& home) {
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') {
        return WithTrailingSlash(xdgConfigHome) + "autostart/";
    }
    if (home.empty()) {
        return {};
    }
    return WithTrailingSlash(home) + ".config/autostart/";
}

std::string AutostartEntryPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string directory = AutostartDirectory(configHome ? configHome : "", HomeDirectory());
    return directory.empty() ? std::string() : directory + kAutostartFileName;
}

std::optional<std::string> QuoteExecArgument(std::string_view argument) {
    if (!IsValidUtf8(argument)) {
        return std::nullopt;
    }
    // Two layers: the Exec quoting rule escapes " ` $ \ inside the double quotes, and the
    // string-value rule of the file then doubles every backslash once more. A percent sign
    // would start a field code.
    std::string quoted = "\"";
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return std::nullopt;
        }
        switch (c) {
            case '"':
            case '`':
            case '$':
                quoted += "\\\\";
                quoted += c;
                break;
            case '\\':
                quoted += "\\\\\\\\";
                break;
            case '%':
                quoted += "%%";
                break;
            default:
                quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::optional<std::string> AutostartEntryContent(const std::string& programPath,
                                                 const std::string& dataDirectory) {
    if (programPath.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> exec = QuoteExecArgument(programPath);
    if (!exec) {
        return std::nullopt;
    }
    if (!dataDirectory.empty()) {
        const std::optional<std::string> directory = QuoteExecArgument(dataDirectory);
        if (!directory) {
            return std::nullopt;
        }
        *exec += " --data-dir " + *directory;
    }
    // TryExec is a plain string value: only its backslashes are escaped (the program path has
    // no control characters, or the Exec quoting above would have refused it). A desktop skips
    // the entry once the program is gone, instead of failing at every login.
    std::string tryExec;
    for (const char c : programPath) {
        tryExec += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kestrova\n"
           "Comment=News reader\n"
           "Icon=kestrova\n"
           "TryExec=" +
           tryExec +
           "\n"
           "Exec=" +
           *exec +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool SetAutostartEntry(const std::string& entryPath, const std::string& programPath,
                       const std::string& dataDirectory, bool on) {
    if (entryPath.empty()) {
        return false;
    }
    if (!on) {
        return RemoveFileIfExists(entryPath);
    }
    const std::optional<std::string> content = AutostartEntryContent(programPath, dataDirectory);
    if (!content) {
        return false;
    }
    MakeDirectories(std::filesystem::path(entryPath).parent_path().string());
    return WriteFileAtomically(entryPath, *content, FileAccess::Shared);
}

bool SetAutostartEntry(const std::string& entryPath, const std::string& programPath, bool on) {
    return SetAutostartEntry(entryPath, programPath, std::string(), on);
}

bool SetAutostart(bool on, const std::string& dataDirectory) {
    return SetAutostartEntry(AutostartEntryPath(), ExecutablePath(), dataDirectory, on);
}

bool AutostartEntryExists() {
    const std::string path = AutostartEntryPath();
    return !path.empty() && FileExists(path);
}

}  // namespace kestrova
