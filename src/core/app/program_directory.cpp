/*
 * Decides where the program keeps its data and where it finds its language files, from the command
 * line, the environment and the location of the running program file. CurrentDataDirectorySources
 * collects these inputs once. ResolveProgramDirectory, DefaultProgramDirectory and
 * ChosenDataDirectory then work only on that struct. Each directory they return is passed through
 * WithTrailingSlash, so callers can add file names straight to the end.
 */
#include "core/app/program_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/model/file_utils.h"

#ifndef KESTROVA_INSTALLED_LANGUAGE_DIR
#define KESTROVA_INSTALLED_LANGUAGE_DIR "/usr/local/share/kestrova/languages/"
#endif

namespace kestrova {
namespace {

// An unset variable and an empty one both give "", and the callers treat the two alike.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Created(std::string directory) {
    directory = WithTrailingSlash(std::move(directory));
    MakeDirectories(directory);
    return directory;
}

}  // namespace

// For example, "/a//" becomes "/a/", "a" becomes "a/", and "///" shrinks to "/" and gets no second
// slash.
std::string WithTrailingSlash(std::string path) {
    if (path.empty()) {
        return path;  // the current directory
    }
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (path != "/") {
        path += '/';
    }
    return path;
}

std::string ExecutablePath() {
    std::error_code error;
    // On Linux, /proc/self/exe is a link to the running program file. Any error gives an empty
    // path.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}

std::string ExecutableDirectory() {
    const std::string executable = ExecutablePath();
    if (executable.empty()) {
        return {};
    }
    // For example, "/opt/k/bin/kestrova" gives "/opt/k/bin/".
    return WithTrailingSlash(std::filesystem::path(executable).parent_path().string());
}

std::string HomeDirectory() {
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        // This is only reached when HOME is unset or empty.
        if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
            home = user->pw_dir;
        }
    }
    return home;
}

bool IsInstalledProgramDirectory(const std::string& directory) {
    if (directory.empty()) {
        return false;
    }
    // This is a prefix test: "/usr/local/bin/" matches "/usr/", but "/usrx/" does not.
    for (const char* system : {"/usr/", "/bin/", "/sbin/", "/opt/", "/snap/"}) {
        if (directory.rfind(system, 0) == 0) {
            return true;
        }
    }
    struct stat info;
    if (::stat(directory.c_str(), &info) == 0 && info.st_uid != ::getuid()) {
        return true;
    }
    std::error_code error;
    // This relies on the trailing slash: "/home/u/pkg/bin/" is checked as
    // "/home/u/pkg/bin/../share/kestrova".
    return std::filesystem::is_directory(directory + "../share/kestrova", error);
}

DataDirectorySources CurrentDataDirectorySources(std::optional<std::string> commandLine) {
    DataDirectorySources sources;
    sources.CommandLine = std::move(commandLine);
    sources.Environment = EnvironmentValue("KESTROVA_DATA_DIR");
    sources.ExecutableDirectory = ExecutableDirectory();
    sources.ExecutableInstalled = IsInstalledProgramDirectory(sources.ExecutableDirectory);
    sources.XdgDataHome = EnvironmentValue("XDG_DATA_HOME");
    sources.Home = HomeDirectory();
    return sources;
}

std::string DefaultProgramDirectory(const DataDirectorySources& sources) {
    // A build tree is used only when this user can write to it. Otherwise the XDG or home location
    // follows.
    if (!sources.ExecutableDirectory.empty() && !sources.ExecutableInstalled &&
        ::access(sources.ExecutableDirectory.c_str(), W_OK) == 0) {
        return WithTrailingSlash(sources.ExecutableDirectory);
    }
    // XDG asks to ignore a relative XDG_DATA_HOME.
    if (!sources.XdgDataHome.empty() && sources.XdgDataHome.front() == '/') {
        return WithTrailingSlash(sources.XdgDataHome) + "Kestrova/";
    }
    if (sources.Home.empty()) {
        return {};  // nowhere better than the current directory
    }
    return WithTrailingSlash(sources.Home) + ".local/share/Kestrova/";
}

std::string ResolveProgramDirectory(const DataDirectorySources& sources) {
    // An empty --data-dir counts as not given, so the environment is asked next.
    if (sources.CommandLine && !sources.CommandLine->empty()) {
        return Created(*sources.CommandLine);
    }
    if (!sources.Environment.empty()) {
        return Created(sources.Environment);
    }
    const std::string directory = DefaultProgramDirectory(sources);
    // Empty means the current directory, so nothing is created for it.
    return directory.empty() ? directory : Created(directory);
}

std::string ChosenDataDirectory(const DataDirectorySources& sources,
                                const std::string& programDirectory) {
    const bool chosen =
        (sources.CommandLine && !sources.CommandLine->empty()) || !sources.Environment.empty();
    if (!chosen || programDirectory.empty()) {
        return {};
    }
    // The path is normalised so that spellings like "./d/../d" compare equal to the default. Any
    // error gives an empty string, which matches no directory.
    const auto absolute = [](const std::string& path) {
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(path, error);
        return error ? std::string() : WithTrailingSlash(full.lexically_normal().string());
    };
    const std::string directory = absolute(programDirectory);
    const std::string fallback = DefaultProgramDirectory(sources);
    // A choice that only names the default is not reported, because a later start finds that
    // directory anyway.
    if (!fallback.empty() && directory == absolute(fallback)) {
        return {};
    }
    return directory;
}

std::string LanguageDirectory(const std::string& executableDirectory) {
    const std::string beside = executableDirectory + "languages/";
    // Without the empty check, "languages/" would be looked up relative to the current directory.
    if (!executableDirectory.empty() && std::filesystem::is_directory(beside)) {
        return beside;
    }
    // An installed program finds its share directory next to its bin directory, wherever
    // the tree was installed or unpacked.
    const std::string installed = executableDirectory + "../share/kestrova/languages/";
    if (!executableDirectory.empty() && std::filesystem::is_directory(installed)) {
        // For example, "/opt/k/bin/../share/kestrova/languages/" becomes
        // "/opt/k/share/kestrova/languages/".
        return WithTrailingSlash(std::filesystem::path(installed).lexically_normal().string());
    }
    // This compile-time fallback is returned without checking that it exists.
    return KESTROVA_INSTALLED_LANGUAGE_DIR;
}

}  // namespace kestrova
