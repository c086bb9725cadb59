/*
 * Hands the arguments, without the program name, to RunCli and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return kestrova::RunCli(arguments, std::cout, std::cerr);
}
