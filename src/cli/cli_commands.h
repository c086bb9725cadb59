#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kestrova {

// Exit codes of kestrova-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitAlreadyRunning = 3;
inline constexpr int kExitUsage = 64;

// Runs one command line (without the program name) and returns the exit code.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace kestrova
