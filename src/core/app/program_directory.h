#pragma once

#include <optional>
#include <string>

namespace kestrova {

// What decides where the program keeps its files.
struct DataDirectorySources {
    std::optional<std::string> CommandLine;  // --data-dir
    std::string Environment;                 // KESTROVA_DATA_DIR
    std::string ExecutableDirectory;         // the program file's directory
    std::string XdgDataHome;                 // XDG_DATA_HOME
    std::string Home;                        // HOME, else the user's home from the passwd file
    bool ExecutableInstalled = false;        // the program file's directory is an installation's
};

// The full path of the running program file; empty when it cannot be read.
std::string ExecutablePath();

// The directory of the running program file, ending in "/"; empty when it cannot be read.
std::string ExecutableDirectory();

// HOME, else the user's home directory from the passwd file; empty when neither is known.
std::string HomeDirectory();

// Whether `directory` (the program file's) belongs to an installation rather than a build
// tree: a system directory (/usr, /bin, /sbin, /opt, /snap), a directory another user owns,
// or one beside the installed share/kestrova/. The program never keeps data there, even
// where it could write (as root).
bool IsInstalledProgramDirectory(const std::string& directory);

// The sources as this process sees them, with the command-line value given.
DataDirectorySources CurrentDataDirectorySources(std::optional<std::string> commandLine);

// The program's data directory, ending in "/": --data-dir, else KESTROVA_DATA_DIR, else the
// program file's directory when it is writable and not an installation's, else
// $XDG_DATA_HOME/Kestrova/ (by default
// ~/.local/share/Kestrova/). The chosen directory is created when missing. Empty (the current
// directory) only when there is no home directory either.
std::string ResolveProgramDirectory(const DataDirectorySources& sources);

// Where the program keeps its files when neither --data-dir nor KESTROVA_DATA_DIR says
// otherwise; ends in "/". Creates nothing.
std::string DefaultProgramDirectory(const DataDirectorySources& sources);

// The data directory the user chose (--data-dir or KESTROVA_DATA_DIR) as an absolute path
// ending in "/", when `programDirectory` came from that choice and is not the default one;
// empty otherwise. What a later start elsewhere (the autostart entry) must be told again.
std::string ChosenDataDirectory(const DataDirectorySources& sources,
                                const std::string& programDirectory);

// Where the language files are: languages/ beside the program, else share/kestrova/languages/
// of the tree the program is installed in, else the copy of the configured installation prefix.
std::string LanguageDirectory(const std::string& executableDirectory);

// The path with exactly one trailing slash; the empty path stays empty.
std::string WithTrailingSlash(std::string path);

}  // namespace kestrova
