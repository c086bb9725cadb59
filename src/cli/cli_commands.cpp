/*
 * Turns one kestrova-cli command line into a run of one registered command and its exit code.
 * RunCli takes --help, --version and --data-dir from anywhere among the arguments and looks the
 * first remaining word up in the table Commands() builds. It checks the argument count, then
 * either runs the command with no application or first starts a CAppCore on the data directory,
 * asking for the lock only when the command writes. After a command that used the data directory,
 * ReportFileProblems puts the file problems on the error stream and may turn a success into a
 * failure.
 */
#include "cli/cli_commands.h"

#include <optional>
#include <ostream>
#include <sstream>

#include "cli/cli_command.h"
#include "core/app/app_core.h"
#include "core/model/file_problems.h"
#include "core/model/version.h"

namespace kestrova {
namespace {

// Built once, on first use, in the order store, feed, subscribe commands; the usage text lists
// them in that order.
const std::vector<CliCommand>& Commands() {
    static const std::vector<CliCommand> commands = [] {
        std::vector<CliCommand> all = StoreCommands();
        for (CliCommand& command : FeedCommands()) {
            all.push_back(std::move(command));
        }
        for (CliCommand& command : SubscribeCommands()) {
            all.push_back(std::move(command));
        }
        return all;
    }();
    return commands;
}

std::string Usage() {
    std::ostringstream usage;
    usage << "usage: kestrova-cli [--data-dir DIR] COMMAND [ARGUMENTS]\n"
             "       kestrova-cli --help | --version\n\ncommands:\n";
    for (const CliCommand& command : Commands()) {
        std::string synopsis = std::string(command.Name) + " " + command.Arguments;
        // Pads the synopsis so that descriptions start in one column: "list " (5 characters)
        // becomes 34, while a synopsis of 34 characters or more gets only one trailing space,
        // because size + 1 is then the larger.
        synopsis.resize(std::max<std::size_t>(synopsis.size() + 1, 34), ' ');
        usage << "  " << synopsis << command.Description << '\n';
    }
    return usage.str();
}

// Damaged files and failed saves that the command met on its way, on the error stream. Either
// makes the command fail: a script must not take a run that lost or set aside data for a
// good one. A command that failed has named the configuration already, but not the article
// files it could not write.
int ReportFileProblems(std::ostream& err, int result, const std::string& configPath) {
    bool any = false;
    for (const FileProblem& problem : TakeFileProblems()) {
        any = true;
        // A damaged file is reported whatever the result was; an empty KeptAs means it was left
        // where it is.
        if (problem.What == FileProblem::Kind::Damaged) {
            err << "kestrova-cli: " << problem.Path << " could not be read whole; "
                << (problem.KeptAs.empty()
                        ? "it stays as it is and will not be written over"
                        : "it was kept as " + problem.KeptAs + " and what was readable was kept")
                << '\n';
        } else if (result == kExitOk || problem.Path != configPath) {
            err << "kestrova-cli: cannot write " << EscapeField(problem.Path) << '\n';
        }
    }
    // A failing result keeps its own code, so 64 stays 64; only a success that met a problem
    // becomes kExitFailure.
    return any && result == kExitOk ? kExitFailure : result;
}

}  // namespace

std::string EscapeField(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // U+0080 to U+009F: a terminal may take U+009B as the start of a control sequence.
        if (byte == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // The pre-increment consumes the second byte of the pair, so the loop does not see it
            // again.
            const auto low = static_cast<unsigned char>(text[++i]);
            escaped += "\\u00";
            escaped += kHex[low >> 4];
            escaped += kHex[low & 0x0F];
            continue;
        }
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\n':
                escaped += "\\n";
                break;
            default:
                // DEL (7F) is escaped along with the C0 range below 0x20.
                if (byte < 0x20 || byte == 0x7F) {
                    // Escape sequences and other control characters must not reach the
                    // terminal, which would act on them.
                    escaped += "\\x";
                    escaped += kHex[byte >> 4];
                    escaped += kHex[byte & 0x0F];
                } else {
                    escaped += c;
                }
                break;
        }
    }
    return escaped;
}

// Options may stand before or after the command name, and a later --data-dir replaces an earlier
// one; --help or --version anywhere wins at once, so "list --help" only prints the usage.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::optional<std::string> dataDirectory;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            out << Usage();
            return kExitOk;
        }
        if (argument == "--version") {
            out << "kestrova-cli " << kVersion << '\n';
            return kExitOk;
        }
        if (argument == "--data-dir") {
            // A trailing --data-dir with nothing after it becomes the empty string, which the
            // check below refuses.
            dataDirectory = i + 1 < arguments.size() ? arguments[++i] : "";
        } else if (argument.rfind("--data-dir=", 0) == 0) {
            // 11 is the length of "--data-dir=", so "--data-dir=" alone also leaves an empty
            // directory.
            dataDirectory = argument.substr(11);
        } else {
            rest.push_back(argument);
            continue;
        }
        // Reached only through the two --data-dir forms, since every other argument has continued
        // the loop.
        if (dataDirectory->empty()) {
            err << "kestrova-cli: --data-dir needs a directory\n" << Usage();
            return kExitUsage;
        }
    }
    if (rest.empty()) {
        err << Usage();
        return kExitUsage;
    }
    const CliCommand* command = nullptr;
    // The search does not stop at a match, so if two commands shared a name the later one would
    // win.
    for (const CliCommand& candidate : Commands()) {
        if (rest.front() == candidate.Name) {
            command = &candidate;
        }
    }
    const std::vector<std::string> commandArguments(rest.begin() + 1, rest.end());
    // An unknown name and a wrong argument count give the same message.
    if (command == nullptr || commandArguments.size() < command->MinArguments ||
        commandArguments.size() > command->MaxArguments) {
        err << "kestrova-cli: unknown command line\n" << Usage();
        return kExitUsage;
    }

    CliContext context{commandArguments, out, err, nullptr};
    // Such a command runs with App null and must not use it.
    if (!command->UsesDataDirectory) {
        return command->Run(context);
    }
    CAppCore app;
    StartupOptions options;
    options.DataDirectory = dataDirectory;
    // Read-only commands may start when the lock file cannot be created, but a lock held by
    // another process refuses them too.
    options.RequireLock = command->Writes;
    const StartupResult started = app.Start(options);
    if (started == StartupResult::DataDirectoryInUse) {
        err << "kestrova-cli: Kestrova is already running on this data directory (the window or "
               "another kestrova-cli); close it first, as both would change the same files.\n";
        return kExitAlreadyRunning;
    }
    if (started == StartupResult::LockUnavailable) {
        // Without the lock nothing tells whether Kestrova runs; one of two writers would lose.
        err << "kestrova-cli: cannot create the lock file " << app.DataLockPath
            << ", so it cannot tell whether Kestrova is running; nothing was changed.\n";
        return kExitAlreadyRunning;
    }
    context.App = &app;
    const int result = command->Run(context);
    // The configuration path lets ReportFileProblems leave out a failed configuration save that a
    // failed command has reported already.
    return ReportFileProblems(err, result, app.ConfigPath());
}

}  // namespace kestrova
