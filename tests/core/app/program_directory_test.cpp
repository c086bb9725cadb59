/*
 * Tests how the program's data directory is resolved from a set of candidate sources and how the
 * program and language directories are found. ResolveProgramDirectory must follow a fixed
 * precedence: command line, then environment, then a writable program directory that is not an
 * installation, then an absolute XDG_DATA_HOME plus "Kestrova", then HOME plus
 * ".local/share/Kestrova". It must end the result in exactly one slash and create only the chosen
 * directory, parents included. CurrentDataDirectorySources is checked against the real environment
 * and passwd entry. ChosenDataDirectory, IsInstalledProgramDirectory, ExecutableDirectory and
 * LanguageDirectory are checked against temporary trees.
 */
#include "core/app/program_directory.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kestrova {
namespace {

using test::EnvVar;
using test::TempDir;

// Uses the error_code overload, so a missing or unreadable path reads as false instead of
// throwing.
bool IsDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// True when the path ends in '/' but not in "//"; the root "/" alone also counts. Example: "a/"
// gives true, "a//" false, "" false.
bool EndsInExactlyOneSlash(const std::string& path) {
    if (path.empty() || path.back() != '/') {
        return false;
    }
    // The index size()-2 is reached only for paths of two or more characters, because a
    // one-character path ending in '/' is "/" and returns before it.
    return path == "/" || path[path.size() - 2] != '/';
}

// The table shows that WithTrailingSlash collapses any run of trailing slashes to one or appends
// one if there is none. A bare run of slashes becomes "/", and doubled slashes inside the path are
// left alone.
TEST(WithTrailingSlashTest, EndsInExactlyOneSlash) {
    const struct {
        std::string In;
        std::string Expected;
    } cases[] = {
        {"a", "a/"}, {"a/", "a/"}, {"a///", "a/"},    {"/x/y", "/x/y/"}, {"/x/y//", "/x/y/"},
        {"/", "/"},  {"///", "/"}, {"a//b", "a//b/"},  // only the end is touched
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("input: \"" + c.In + "\"");
        EXPECT_EQ(WithTrailingSlash(c.In), c.Expected);
    }
}

// Which source ResolveProgramDirectory should pick.
enum class Pick { CommandLine, Environment, Executable, XdgDataHome, Home };

// One row of the precedence table: which sources are set, and which one must win.
struct PrecedenceCase {
    const char* Name;
    bool CommandLine;
    bool Environment;
    bool ExecutableExists;    // a directory that does not exist cannot be written, even by root
    std::string XdgDataHome;  // "" unset, "abs" an absolute directory, else taken as is
    Pick Expected;
};

TEST(ResolveProgramDirectoryTest, FollowsThePrecedenceOfTheSources) {
    const PrecedenceCase cases[] = {
        {"all sources", true, true, true, "abs", Pick::CommandLine},
        {"no command line", false, true, true, "abs", Pick::Environment},
        {"command line beats environment", true, true, false, "", Pick::CommandLine},
        {"writable program directory", false, false, true, "abs", Pick::Executable},
        {"missing program directory", false, false, false, "abs", Pick::XdgDataHome},
        {"no XDG_DATA_HOME", false, false, false, "", Pick::Home},
        {"relative XDG_DATA_HOME", false, false, false, "relative/share", Pick::Home},
        {"XDG_DATA_HOME of one dot", false, false, false, ".", Pick::Home},
        {"environment beats a missing program directory", false, true, false, "abs",
         Pick::Environment},
    };
    for (const PrecedenceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh root per case, so a directory made by one case cannot let the next one pass.
        TempDir root;
        const std::string commandLine = root.File("cli");
        const std::string environment = root.File("env");
        const std::string executable = root.File("bin");
        const std::string xdg = root.File("xdg");
        const std::string home = root.File("home");
        // Only the program directory can exist beforehand; every other candidate starts missing,
        // so finding it afterwards proves ResolveProgramDirectory made it.
        if (c.ExecutableExists) {
            std::filesystem::create_directory(executable);
        }

        DataDirectorySources sources;
        if (c.CommandLine) {
            sources.CommandLine = commandLine;
        }
        if (c.Environment) {
            sources.Environment = environment;
        }
        sources.ExecutableDirectory = executable + "/";
        // "abs" is replaced by the absolute xdg path; any other text goes in as it is, and the
        // table expects relative values and "." to fall through to HOME.
        sources.XdgDataHome = c.XdgDataHome == "abs" ? xdg : c.XdgDataHome;
        sources.Home = home;

        // The winning source with one trailing slash; the XDG_DATA_HOME and HOME sources get the
        // program's own subdirectory appended. Home breaks out of the switch to the last return,
        // so the lambda returns on every path.
        const std::string expected = [&] {
            switch (c.Expected) {
                case Pick::CommandLine:
                    return commandLine + "/";
                case Pick::Environment:
                    return environment + "/";
                case Pick::Executable:
                    return executable + "/";
                case Pick::XdgDataHome:
                    return xdg + "/Kestrova/";
                case Pick::Home:
                    break;
            }
            return home + "/.local/share/Kestrova/";
        }();

        const std::string result = ResolveProgramDirectory(sources);
        EXPECT_EQ(result, expected);
        EXPECT_TRUE(IsDirectory(result)) << result;
        // Only the chosen directory is made; the others stay untouched.
        EXPECT_EQ(IsDirectory(commandLine), c.Expected == Pick::CommandLine);
        EXPECT_EQ(IsDirectory(environment), c.Expected == Pick::Environment);
        EXPECT_EQ(IsDirectory(xdg), c.Expected == Pick::XdgDataHome);
        EXPECT_EQ(IsDirectory(home), c.Expected == Pick::Home);
    }
}

// Sources are listed in field order: command line, environment, program directory, XDG_DATA_HOME,
// HOME.
TEST(ResolveProgramDirectoryTest, ResultEndsInExactlyOneSlash) {
    TempDir root;
    const std::string base = root.Path();  // ends in "/"
    // A program directory that does not exist, so the later sources can be reached.
    const std::string missing = base + "missing-bin";
    const struct {
        const char* Name;
        DataDirectorySources Sources;
        std::string Expected;
    } cases[] = {
        {"command line without slash", {base + "a", "", missing, "", ""}, base + "a/"},
        {"command line with slashes", {base + "b///", "", missing, "", ""}, base + "b/"},
        {"environment without slash", {std::nullopt, base + "c", missing, "", ""}, base + "c/"},
        {"environment with slashes", {std::nullopt, base + "d//", missing, "", ""}, base + "d/"},
        {"program directory without slash",
         {std::nullopt, "", base.substr(0, base.size() - 1), "", ""},
         base},
        {"program directory with slashes", {std::nullopt, "", base + "//", "", ""}, base},
        {"XDG_DATA_HOME with slashes",
         {std::nullopt, "", missing, base + "x//", ""},
         base + "x/Kestrova/"},
        {"HOME with slash",
         {std::nullopt, "", missing, "", base + "h/"},
         base + "h/.local/share/Kestrova/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string result = ResolveProgramDirectory(c.Sources);
        EXPECT_EQ(result, c.Expected);
        EXPECT_TRUE(EndsInExactlyOneSlash(result)) << result;
    }
}

TEST(ResolveProgramDirectoryTest, CreatesAMissingDirectoryWithItsParents) {
    TempDir root;
    // The trailing slash is part of the value passed, as ExecutableDirectory returns it.
    const std::string missing = root.File("no-such-bin/");
    const struct {
        const char* Name;
        DataDirectorySources Sources;
        std::string Expected;
    } cases[] = {
        {"--data-dir",
         {root.File("one/two/three"), "", missing, "", ""},
         root.File("one/two/three/")},
        {"KESTROVA_DATA_DIR",
         {std::nullopt, root.File("env/a/b"), missing, "", ""},
         root.File("env/a/b/")},
        {"XDG_DATA_HOME",
         {std::nullopt, "", missing, root.File("xdg/share"), ""},
         root.File("xdg/share/Kestrova/")},
        {"HOME",
         {std::nullopt, "", missing, "", root.File("home/user")},
         root.File("home/user/.local/share/Kestrova/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A target that already existed would hide a missing creation, so the case stops here
        // instead.
        ASSERT_FALSE(IsDirectory(c.Expected));
        EXPECT_EQ(ResolveProgramDirectory(c.Sources), c.Expected);
        EXPECT_TRUE(IsDirectory(c.Expected));
    }
    // The missing program directory is never created: it was passed over.
    EXPECT_FALSE(IsDirectory(missing));
}

// A data directory that already holds a configuration file is taken as it is; resolving must not
// empty or rewrite it. root.Path() already ends in "/", so the result equals it unchanged.
TEST(ResolveProgramDirectoryTest, KeepsTheContentOfAnExistingDataDirectory) {
    TempDir root;
    test::WriteTextFile(root.File("Kestrova.config"), "<Kestrova/>");
    DataDirectorySources sources;
    sources.CommandLine = root.Path();
    EXPECT_EQ(ResolveProgramDirectory(sources), root.Path());
    EXPECT_EQ(test::ReadTextFile(root.File("Kestrova.config")), "<Kestrova/>");
}

TEST(CurrentDataDirectorySourcesTest, ReadsTheEnvironment) {
    TempDir root;
    EnvVar data("KESTROVA_DATA_DIR", root.File("env"));
    EnvVar xdg("XDG_DATA_HOME", root.File("xdg"));
    EnvVar home("HOME", root.File("home"));

    // The command-line value is returned exactly as passed, with no slash added, unlike a resolved
    // directory.
    const DataDirectorySources sources = CurrentDataDirectorySources(root.File("cli"));
    ASSERT_TRUE(sources.CommandLine.has_value());
    EXPECT_EQ(*sources.CommandLine, root.File("cli"));
    EXPECT_EQ(sources.Environment, root.File("env"));
    EXPECT_EQ(sources.XdgDataHome, root.File("xdg"));
    EXPECT_EQ(sources.Home, root.File("home"));
    EXPECT_EQ(sources.ExecutableDirectory, ExecutableDirectory());
}

// With HOME unset, the home directory must come from the passwd entry of the current user id,
// which is looked up the same way here to get the expected value.
TEST(CurrentDataDirectorySourcesTest, UnsetVariablesGiveEmptyTextsAndHomeFromThePasswdFile) {
    EnvVar data("KESTROVA_DATA_DIR", std::nullopt);
    EnvVar xdg("XDG_DATA_HOME", std::nullopt);
    EnvVar home("HOME", std::nullopt);

    const DataDirectorySources sources = CurrentDataDirectorySources(std::nullopt);
    EXPECT_FALSE(sources.CommandLine.has_value());
    EXPECT_EQ(sources.Environment, "");
    EXPECT_EQ(sources.XdgDataHome, "");
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(sources.Home, user->pw_dir);
}

// ChosenDataDirectory gives the user's explicit choice, made absolute with one trailing slash and
// "." parts removed. It gives "" when nothing was chosen or when the choice is the directory the
// defaults lead to anyway.
TEST(ChosenDataDirectoryTest, IsTheAbsoluteDirectoryTheUserChoseUnlessItIsTheDefault) {
    TempDir root;
    // current_path has no trailing slash, so one is added before relative choices are appended.
    const std::string current = std::filesystem::current_path().string() + "/";
    DataDirectorySources base;
    // An absent program directory, so the default is always the XDG_DATA_HOME one.
    base.ExecutableDirectory = "/nonexistent-kestrova-dir/";
    base.XdgDataHome = root.File("xdg");
    const struct {
        const char* Name;
        std::optional<std::string> CommandLine;
        std::string Environment;
        std::string Expected;
    } cases[] = {
        {"nothing chosen", std::nullopt, "", ""},
        {"command line", root.File("cli"), "", root.File("cli/")},
        {"environment", std::nullopt, root.File("env/"), root.File("env/")},
        {"command line over environment", root.File("cli"), root.File("env"), root.File("cli/")},
        {"relative, made absolute", std::string("chosen-dir-test/./data"), "",
         current + "chosen-dir-test/data/"},
        {"the default itself", root.File("xdg/Kestrova"), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        DataDirectorySources sources = base;
        sources.CommandLine = c.CommandLine;
        sources.Environment = c.Environment;
        const std::string resolved = ResolveProgramDirectory(sources);
        EXPECT_EQ(ChosenDataDirectory(sources, resolved), c.Expected);
    }
    // The relative case made its directory under the working directory, outside any TempDir, so it
    // is removed here by hand.
    std::filesystem::remove_all(current + "chosen-dir-test");
}

// With every source empty and the program directory missing, the result is "", the current
// directory. WithTrailingSlash keeps "" empty instead of turning it into "/".
TEST(ResolveProgramDirectoryTest, WithoutAnyHomeItIsTheCurrentDirectory) {
    DataDirectorySources sources;
    sources.ExecutableDirectory = "/nonexistent-kestrova-dir/";
    EXPECT_EQ(ResolveProgramDirectory(sources), "");
    EXPECT_EQ(WithTrailingSlash(""), "");
}

// A directory beside whose parent share/kestrova exists counts as installed, as do the system
// locations listed. A plain build directory and the empty string do not.
TEST(IsInstalledProgramDirectoryTest, TellsAnInstallationFromABuildTree) {
    TempDir root;
    std::filesystem::create_directories(root.File("build"));
    std::filesystem::create_directories(root.File("prefix/bin"));
    std::filesystem::create_directories(root.File("prefix/share/kestrova/languages"));
    const struct {
        const char* Name;
        std::string Directory;
        bool Installed;
    } cases[] = {
        {"build tree", root.File("build/"), false},
        {"unpacked installation", root.File("prefix/bin/"), true},
        {"/usr/bin", "/usr/bin/", true},
        {"/usr/local/bin", "/usr/local/bin/", true},
        {"/opt", "/opt/kestrova/bin/", true},
        {"/bin", "/bin/", true},
        {"unknown", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsInstalledProgramDirectory(c.Directory), c.Installed);
    }
}

TEST(IsInstalledProgramDirectoryTest, AnotherUsersDirectoryIsNotTheProgramsToWriteInto) {
    // Only root can hand a directory to another owner, so other users skip the test.
    if (::getuid() != 0) {
        GTEST_SKIP() << "only root can give a directory to another user";
    }
    TempDir root;
    const std::string directory = root.File("foreign");
    std::filesystem::create_directories(directory);
    // Gives the directory to a user and group other than the caller. A directory owned by someone
    // else must then count as installed, so no data is written into it.
    ASSERT_EQ(::chown(directory.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(IsInstalledProgramDirectory(directory + "/"));
}

// Although the program directory exists and is writable, an installed layout sends the data to
// XDG_DATA_HOME.
TEST(ResolveProgramDirectoryTest, AnInstalledProgramKeepsNoDataBesideItselfEvenWhenItCouldWrite) {
    TempDir root;
    std::filesystem::create_directories(root.File("prefix/bin"));
    std::filesystem::create_directories(root.File("prefix/share/kestrova"));
    DataDirectorySources sources;
    sources.ExecutableDirectory = root.File("prefix/bin/");
    // The installed flag is a field of the sources, filled in here from
    // IsInstalledProgramDirectory.
    sources.ExecutableInstalled = IsInstalledProgramDirectory(sources.ExecutableDirectory);
    sources.XdgDataHome = root.File("xdg");
    EXPECT_EQ(ResolveProgramDirectory(sources), root.File("xdg/Kestrova/"));
}

TEST(ExecutableDirectoryTest, IsTheDirectoryOfTheRunningTestProgram) {
    const std::string directory = ExecutableDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.front(), '/');
    EXPECT_TRUE(EndsInExactlyOneSlash(directory)) << directory;
    EXPECT_TRUE(IsDirectory(directory));
    // /proc/self/exe names the running binary. Its directory plus its file name must give back the
    // full path, so ExecutableDirectory is that binary's directory with one slash.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(directory + self.filename().string(), self.string());
}

TEST(LanguageDirectoryTest, PrefersLanguagesBesideTheProgram) {
    TempDir root;
    std::filesystem::create_directory(root.File("languages"));
    EXPECT_EQ(LanguageDirectory(root.Path()), root.File("languages/"));
}

// For a bin directory, the sibling share/kestrova/languages of the same prefix is taken.
TEST(LanguageDirectoryTest, AnInstalledTreeUsesItsOwnShareDirectory) {
    TempDir prefix;
    std::filesystem::create_directories(prefix.File("bin"));
    std::filesystem::create_directories(prefix.File("share/kestrova/languages"));
    EXPECT_EQ(LanguageDirectory(prefix.File("bin/")), prefix.File("share/kestrova/languages/"));
}

// None of these has a usable languages directory beside the program: there is none, a plain file
// of that name, a missing program directory, or no program directory at all. The result must then
// be some absolute directory ending in "/kestrova/languages/", not the path beside the program.
TEST(LanguageDirectoryTest, FallsBackToTheInstalledDirectory) {
    TempDir noLanguages;
    TempDir fileNotFolder;
    test::WriteTextFile(fileNotFolder.File("languages"), "not a folder");
    const std::string cases[] = {noLanguages.Path(), fileNotFolder.Path(),
                                 noLanguages.File("missing/"), ""};
    for (const std::string& executable : cases) {
        SCOPED_TRACE("program directory: \"" + executable + "\"");
        const std::string result = LanguageDirectory(executable);
        EXPECT_NE(result, executable + "languages/");
        ASSERT_FALSE(result.empty());
        EXPECT_EQ(result.front(), '/');
        EXPECT_TRUE(result.ends_with("/kestrova/languages/")) << result;
    }
}

}  // namespace
}  // namespace kestrova
