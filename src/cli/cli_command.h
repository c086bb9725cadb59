#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace kestrova {

class CAppCore;

struct CliContext {
    const std::vector<std::string>& Arguments;  // after the command name
    std::ostream& Out;
    std::ostream& Err;
    CAppCore* App;  // started, for commands that use the data directory; null otherwise
};

struct CliCommand {
    const char* Name;
    const char* Arguments;    // for the usage text
    const char* Description;  // for the usage text
    std::size_t MinArguments;
    std::size_t MaxArguments;
    bool UsesDataDirectory;
    std::function<int(CliContext&)> Run;
    // Changes the data directory: refused when the single-instance lock cannot be taken.
    bool Writes = true;
};

// Commands on the subscriptions and article files.
std::vector<CliCommand> StoreCommands();
// Commands that parse, fetch or check.
std::vector<CliCommand> FeedCommands();
// Commands that add subscriptions.
std::vector<CliCommand> SubscribeCommands();

// One field of tab-separated output: backslash, tab, CR and LF written as \\ \t \r \n, other
// control characters as \xHH (U+0080 to U+009F as \u00HH), so that nothing a feed wrote can
// act on the terminal.
std::string EscapeField(const std::string& text);

}  // namespace kestrova
