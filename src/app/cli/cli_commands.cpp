/*
 * Runs the command-line tool: RunCli reads the options, looks up one command by name in a fixed
 * table, starts the application core with the chosen data directory and hands the core to the
 * command. Parsing and the command lookup finish before Start runs, so a usage error never takes
 * the single-instance lock or reads the configuration. Each command writes results to out and
 * problems to err, and its return value is the exit code.
 */
#include "app/cli/cli_commands.h"

#include <functional>
#include <map>
#include <optional>
#include <ostream>

#include "app/app_core.h"
#include "model/text_utils.h"

namespace kestrova {
namespace {

constexpr const char* kUsage =
    "usage: kestrova-cli [--data-dir DIR] COMMAND\n"
    "\n"
    "commands:\n"
    "  list      print each group and its feeds (name, unread, ID, address)\n"
    "  settings  print the settings of the configuration file\n"
    "  resave    load the configuration and write it back\n";

// Groups are walked by index and those marked deleted are skipped; each feed follows its group's
// name as one indented, tab-separated line of name, unread count, ID and address.
void PrintList(const CConfig& store, std::ostream& out) {
    for (std::int32_t g = 0; g < store.GroupCount(); ++g) {
        const CRSSConfig& group = store.Group(g);
        if (group.Deleted) {
            continue;
        }
        out << group.Name << '\n';
        for (const Subscription& feed : group.Feeds()) {
            out << "  " << feed.Desc << '\t' << feed.Unread << '\t' << feed.ID << '\t' << feed.Link
                << '\n';
        }
    }
}

// Splits a packed colour into one line per channel, such as ColorBackgroundR=, ColorBackgroundG=
// and ColorBackgroundB=.
void PrintColor(std::ostream& out, const char* name, std::uint32_t color) {
    out << name << "R=" << RedOf(color) << '\n'
        << name << "G=" << GreenOf(color) << '\n'
        << name << "B=" << BlueOf(color) << '\n';
}

void PrintSettings(const CConfig& store, std::ostream& out) {
    out << "Schedule=" << BoolText(store.Schedule) << '\n'
        << "ScheduleMinutes=" << store.ScheduleMinutes << '\n'
        << "TimeOut=" << store.TimeOut << '\n'
        << "ShowPopUps=" << BoolText(store.ShowPopUps) << '\n'
        << "ShowMinimze=" << BoolText(store.ShowMinimze) << '\n'
        << "AutoStart=" << BoolText(store.AutoStart) << '\n';
    PrintColor(out, "ColorBackground", store.ColorBackground);
    PrintColor(out, "ColorEffect", store.ColorEffect);
    out << "RootExpanded=" << BoolText(store.RootExpanded) << '\n'
        << "RightViewY=" << store.RightViewY << '\n';
}

using Command = std::function<int(CAppCore&, std::ostream&, std::ostream&)>;

// A function-local static, built once on the first call; names are matched exactly and
// case-sensitively.
const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands = {
        {"list",
         [](CAppCore& app, std::ostream& out, std::ostream&) {
             PrintList(app.Store, out);
             return kExitOk;
         }},
        {"settings",
         [](CAppCore& app, std::ostream& out, std::ostream&) {
             PrintSettings(app.Store, out);
             return kExitOk;
         }},
        {"resave",
         [](CAppCore& app, std::ostream&, std::ostream& err) {
             // The configuration is written back as it was loaded; only a failed write is an
             // error.
             if (!app.SaveConfiguration()) {
                 err << "kestrova-cli: cannot write " << app.ConfigPath() << '\n';
                 return kExitFailure;
             }
             return kExitOk;
         }},
    };
    return commands;
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::optional<std::string> dataDirectory;
    std::vector<std::string> rest;
    // Arguments are read left to right, and --help or -h returns at once wherever it stands, so
    // "list --help" prints the usage and runs nothing.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            out << kUsage;
            return kExitOk;
        }
        if (argument == "--data-dir") {
            // A trailing --data-dir, or --data-dir= with nothing after the sign, leaves an empty
            // value and fails the check below; when the option is repeated, the last value wins.
            dataDirectory = i + 1 < arguments.size() ? arguments[++i] : "";
        } else if (argument.rfind("--data-dir=", 0) == 0) {
            // 11 is the length of "--data-dir=".
            dataDirectory = argument.substr(11);
        } else {
            rest.push_back(argument);
            continue;
        }
        if (dataDirectory->empty()) {
            err << "kestrova-cli: --data-dir needs a directory\n" << kUsage;
            return kExitUsage;
        }
    }
    if (rest.empty()) {
        err << kUsage;
        return kExitUsage;
    }
    const auto command = Commands().find(rest.front());
    // Exactly one word besides the options is accepted: "list extra" fails like an unknown
    // command.
    if (command == Commands().end() || rest.size() != 1) {
        err << "kestrova-cli: unknown command line\n" << kUsage;
        return kExitUsage;
    }

    CAppCore app;
    StartupOptions options;
    options.DataDirectory = dataDirectory;
    if (app.Start(options) == StartupResult::AlreadyRunning) {
        err << "kestrova-cli: Kestrova is already running; close it first, as both would "
               "change the same files.\n";
        return kExitAlreadyRunning;
    }
    // The command's return value becomes the exit code of RunCli.
    return command->second(app, out, err);
}

}  // namespace kestrova
