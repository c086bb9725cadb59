#pragma once

#include <optional>
#include <string>
#include <string_view>

// Starting the program when the user logs in: a desktop entry in the XDG autostart directory.
namespace kestrova {

inline constexpr const char* kAutostartFileName = "kestrova.desktop";

// $XDG_CONFIG_HOME/autostart/, or <home>/.config/autostart/ when XDG_CONFIG_HOME is unset,
// empty or relative (a relative value is not a valid base directory and is ignored). Ends in
// "/"; empty when neither directory is known.
std::string AutostartDirectory(const std::string& xdgConfigHome, const std::string& home);

// The entry's full path for this process's environment; empty when there is no home.
std::string AutostartEntryPath();

// `argument` as one quoted argument of an Exec line, written as the value of a desktop entry
// key: no character of it (blank, quote, dollar, backtick, backslash, percent) can split or
// change the command. Nothing for text that a desktop entry cannot carry: control characters
// and bytes that are not UTF-8.
std::optional<std::string> QuoteExecArgument(std::string_view argument);

// The whole entry that starts `programPath`, with "--data-dir" and `dataDirectory` when that
// is not empty; nothing when a path cannot be quoted.
std::optional<std::string> AutostartEntryContent(const std::string& programPath,
                                                 const std::string& dataDirectory = {});

// Writes the entry for `programPath` at `entryPath` (creating its directory) when `on`, and
// removes it when not. True when the entry is afterwards as asked.
bool SetAutostartEntry(const std::string& entryPath, const std::string& programPath,
                       const std::string& dataDirectory, bool on);
bool SetAutostartEntry(const std::string& entryPath, const std::string& programPath, bool on);

// SetAutostartEntry for the running program file and this environment's autostart directory;
// `dataDirectory` is the chosen data directory to start with (CAppCore::ChosenDataDirectory).
bool SetAutostart(bool on, const std::string& dataDirectory = {});

// Whether the entry is in place in this environment's autostart directory.
bool AutostartEntryExists();

}  // namespace kestrova
