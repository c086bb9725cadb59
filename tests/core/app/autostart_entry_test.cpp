/*
 * Tests the autostart helpers: where the desktop autostart file goes (from XDG_CONFIG_HOME, else
 * HOME), how a program path is quoted for the Exec key, what the entry contains, and how it is
 * written and removed. ExecArguments reads an Exec value back the way a desktop would, so tests
 * check round trips rather than one exact escaping. ExecLine pulls that value out of an entry's
 * text. Tests that touch the disk point the config home or HOME at temporary directories through
 * environment variables.
 */
#include "core/app/autostart_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/app/program_directory.h"
#include "core/model/file_utils.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::EnvVar;
using test::TempDir;

// Reads an Exec value back the way a desktop reads it: first the string-value escapes of the
// file, then the argument quoting. Returns the arguments, or nothing for a malformed line.
std::optional<std::vector<std::string>> ExecArguments(const std::string& value) {
    // First pass: a backslash followed by s, n or t becomes a space, newline or tab; any other
    // escaped character stands for itself, so two backslashes become one. A lone backslash at the
    // end is kept.
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool inArgument = false;
    // Second pass: unquoted spaces separate arguments. inArgument lets an empty pair of quotes
    // still count as an argument, while runs of spaces add nothing.
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        // Inside or outside quotes, "%%" is a literal percent sign; any other percent sign starts
        // a field code and the line is refused.
        if (c == '%') {
            if (i + 1 >= unescaped.size() || unescaped[i + 1] != '%') {
                return std::nullopt;  // a field code
            }
            current += '%';
            ++i;
            inArgument = true;
        } else if (quoted && c == '\\') {
            if (i + 1 >= unescaped.size() ||
                std::string("\"`$\\").find(unescaped[i + 1]) == std::string::npos) {
                return std::nullopt;
            }
            current += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && c == ' ') {
            if (inArgument) {
                arguments.push_back(current);
            }
            current.clear();
            inArgument = false;
        } else if (!quoted && std::string("`$\\'><~|&;*?#()").find(c) != std::string::npos) {
            return std::nullopt;  // reserved outside quotes
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote makes the whole line malformed.
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

std::string ExecLine(const std::string& entry) {
    // Searching for "\nExec=" finds the key only at the start of a line other than the first.
    // Without a line after it, end is npos and substr takes the rest of the text.
    const std::size_t start = entry.find("\nExec=");
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = entry.find('\n', start + 1);
    return entry.substr(start + 6, end - start - 6);
}

// Absolute config homes get "autostart/" with any extra slashes dropped. An empty or relative one
// falls back to HOME plus ".config/autostart/". With both empty the result is "".
TEST(AutostartDirectoryTest, FollowsTheConfigHomeOnlyWhenItIsAbsolute) {
    const struct {
        std::string ConfigHome;
        std::string Home;
        std::string Expected;
    } cases[] = {
        {"/x/cfg", "/home/u", "/x/cfg/autostart/"},
        {"/x/cfg//", "/home/u", "/x/cfg/autostart/"},
        {"", "/home/u", "/home/u/.config/autostart/"},
        {"relative/cfg", "/home/u/", "/home/u/.config/autostart/"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutostartDirectory(c.ConfigHome, c.Home), c.Expected)
            << c.ConfigHome << " | " << c.Home;
    }
}

// The paths hold spaces, quotes, dollar signs, backticks, backslashes, percent signs and
// shell-like text. Each must parse back to exactly itself as one argument.
TEST(QuoteExecArgumentTest, EveryPathComesBackAsOneUnchangedArgument) {
    const std::vector<std::string> paths = {
        "/usr/bin/kestrova",        "/opt/My Apps/kestrova",         "/tmp/a\"b/kestrova",
        "/tmp/$HOME/kestrova",      "/tmp/`reboot`/kestrova",        "/tmp/a\\b\\\\c/kestrova",
        "/tmp/100%/%f %u/kestrova", "/tmp/x'; rm -rf ~; '/kestrova", "/tmp/Ärger & Übel/kestrova",
    };
    for (const std::string& path : paths) {
        const std::optional<std::string> quoted = QuoteExecArgument(path);
        ASSERT_TRUE(quoted) << path;
        EXPECT_EQ(ExecArguments(*quoted), std::vector<std::string>{path}) << *quoted;
    }
}

TEST(QuoteExecArgumentTest, WritesTheEscapesOfBothRules) {
    EXPECT_EQ(QuoteExecArgument("/a b/k"), "\"/a b/k\"");
    // One backslash is doubled by the argument quoting, then each of those is doubled again by the
    // string-value escape. That gives four in the file and eight in this literal.
    EXPECT_EQ(QuoteExecArgument("/a\\k"), "\"/a\\\\\\\\k\"");  // four backslashes in the file
    EXPECT_EQ(QuoteExecArgument("/a\"$`k"), "\"/a\\\\\"\\\\$\\\\`k\"");
    // A percent sign is doubled so it cannot be read as a field code.
    EXPECT_EQ(QuoteExecArgument("/a%k"), "\"/a%%k\"");
}

TEST(QuoteExecArgumentTest, RefusesWhatAnEntryCannotCarry) {
    // A newline, carriage return, tab, DEL or bytes outside UTF-8 make QuoteExecArgument return
    // nothing rather than a value.
    for (const std::string& path :
         {std::string("/tmp/a\nExec=evil"), std::string("/tmp/a\rb"), std::string("/tmp/a\tb"),
          std::string("/tmp/\x7f"), std::string("/tmp/\xff\xfe")}) {
        EXPECT_FALSE(QuoteExecArgument(path)) << path;
    }
}

TEST(AutostartEntryContentTest, StartsTheProgramWithoutATerminal) {
    const std::optional<std::string> entry = AutostartEntryContent("/opt/My Apps/kestrova");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(entry->find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry->find("\nName=Kestrova\n"), std::string::npos);
    EXPECT_NE(entry->find("\nTerminal=false\n"), std::string::npos);
    // The path contains a space, yet the Exec value must still give it back as one argument.
    EXPECT_EQ(ExecArguments(ExecLine(*entry)), std::vector<std::string>{"/opt/My Apps/kestrova"});
    // An empty program path yields no entry.
    EXPECT_FALSE(AutostartEntryContent(""));
}

TEST(AutostartEntryContentTest, NamesItsIconAndTheProgramToLookForBeforeStarting) {
    const struct {
        std::string Program;
        std::string TryExecLine;
    } cases[] = {
        {"/usr/bin/kestrova", "\nTryExec=/usr/bin/kestrova\n"},
        {"/opt/My Apps/kestrova", "\nTryExec=/opt/My Apps/kestrova\n"},
        {"/opt/a\\b/kestrova", "\nTryExec=/opt/a\\\\b/kestrova\n"},  // a string value's escape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Program);
        const std::optional<std::string> entry = AutostartEntryContent(c.Program);
        ASSERT_TRUE(entry);
        EXPECT_NE(entry->find("\nIcon=kestrova\n"), std::string::npos) << *entry;
        EXPECT_NE(entry->find(c.TryExecLine), std::string::npos) << *entry;
    }
}

TEST(AutostartEntryContentTest, CarriesAChosenDataDirectoryAsOneQuotedArgument) {
    for (const std::string directory :
         {"/home/ann/News/", "/home/ann/My \"Data\" $HOME `x` \\ 100%/", "/tmp/Grüße/"}) {
        SCOPED_TRACE(directory);
        const std::optional<std::string> entry =
            AutostartEntryContent("/opt/k/kestrova", directory);
        ASSERT_TRUE(entry);
        EXPECT_EQ(ExecArguments(ExecLine(*entry)),
                  (std::vector<std::string>{"/opt/k/kestrova", "--data-dir", directory}));
    }
    // A newline in the data directory refuses the whole entry.
    EXPECT_FALSE(AutostartEntryContent("/opt/k/kestrova", "/tmp/a\nX-Evil=1"));
}

TEST(SetAutostartTest, WritesTheDataDirectoryItIsGiven) {
    TempDir config;
    EnvVar configHome("XDG_CONFIG_HOME", config.Path());
    ASSERT_TRUE(SetAutostart(true, "/srv/kestrova data/"));
    EXPECT_EQ(ExecArguments(ExecLine(test::ReadTextFile(AutostartEntryPath()))),
              (std::vector<std::string>{ExecutablePath(), "--data-dir", "/srv/kestrova data/"}));
}

TEST(SetAutostartTest, WritesAndRemovesTheEntryInTheConfigHome) {
    TempDir config;
    // A config home containing a space shows the entry path is built as given.
    EnvVar configHome("XDG_CONFIG_HOME", config.Path() + "my config");
    const std::string entryPath = config.Path() + "my config/autostart/kestrova.desktop";
    ASSERT_EQ(AutostartEntryPath(), entryPath);
    EXPECT_FALSE(AutostartEntryExists());

    ASSERT_TRUE(SetAutostart(true));
    EXPECT_TRUE(AutostartEntryExists());
    const std::string entry = test::ReadTextFile(entryPath);
    EXPECT_EQ(ExecArguments(ExecLine(entry)), std::vector<std::string>{ExecutablePath()});

    ASSERT_TRUE(SetAutostart(false));
    EXPECT_FALSE(FileExists(entryPath));
    EXPECT_FALSE(AutostartEntryExists());
    // Removing an entry that does not exist still reports success.
    EXPECT_TRUE(SetAutostart(false));  // nothing to remove is no failure
}

TEST(SetAutostartTest, WithoutConfigHomeTheEntryGoesUnderTheHome) {
    TempDir home;
    // With XDG_CONFIG_HOME unset, HOME decides where the entry goes.
    EnvVar configHome("XDG_CONFIG_HOME", std::nullopt);
    EnvVar homeVariable("HOME", home.Path());
    ASSERT_TRUE(SetAutostart(true));
    EXPECT_TRUE(FileExists(home.File(".config/autostart/kestrova.desktop")));
}

TEST(SetAutostartTest, AProgramPathThatCannotBeQuotedWritesNothing) {
    TempDir config;
    const std::string entryPath = config.File("autostart/kestrova.desktop");
    // The program path cannot be quoted, so the call fails and no entry file is created.
    EXPECT_FALSE(SetAutostartEntry(entryPath, "/tmp/a\nX-Evil=1", true));
    EXPECT_FALSE(FileExists(entryPath));
}

}  // namespace
}  // namespace kestrova
