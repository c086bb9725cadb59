#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// Running the built programs from tests.
namespace kestrova::test {

// Starts the program argv[0] with the current environment, standard input from /dev/null and
// standard output and error into the files named (created or truncated). -1 when fork fails.
pid_t StartProgram(const std::vector<std::string>& argv, const std::string& outPath,
                   const std::string& errPath);

// How a program ended: its exit code, or nothing when a signal ended it.
struct ProgramEnd {
    std::optional<int> ExitCode;
};

// Waits until the program has ended.
ProgramEnd WaitForProgram(pid_t pid);

// The end of the program when it has ended already; nothing while it still runs.
std::optional<ProgramEnd> ProgramEnded(pid_t pid);

}  // namespace kestrova::test
