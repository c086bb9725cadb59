/*
 * Starts a built program as a child with its standard streams redirected, then learns how it
 * ended, either by blocking or by polling; both ways turn the waitpid status into a ProgramEnd
 * through EndOf.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace kestrova::test {
namespace {

ProgramEnd EndOf(int status) {
    ProgramEnd end;
    if (WIFEXITED(status)) {
        end.ExitCode = WEXITSTATUS(status);
    }
    return end;
}

}  // namespace

pid_t StartProgram(const std::vector<std::string>& argv, const std::string& outPath,
                   const std::string& errPath) {
    // The copies and the pointer array are built before fork, so the child only opens files and
    // execs; execv takes argv[0] as a path and does no PATH search.
    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    // In the child, exit code 126 means a file could not be opened and 127 means execv failed.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) {
        ::_exit(126);
    }
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
}

ProgramEnd WaitForProgram(pid_t pid) {
    int status = 0;
    // Retries only when a signal interrupts the wait; any other failure gives a ProgramEnd with no
    // exit code.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return {};
        }
    }
    return EndOf(status);
}

std::optional<ProgramEnd> ProgramEnded(pid_t pid) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
        return EndOf(status);
    }
    return std::nullopt;
}

}  // namespace kestrova::test
