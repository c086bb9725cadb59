/*
 * Tests SingleInstanceLock, which holds an exclusive lock on a file so that one holder per lock
 * path can run. TryAcquire reports Acquired, HeldElsewhere or Unavailable, and Held tells whether
 * this object holds the lock. Release or destruction frees it for the next asker, between objects
 * in one process as well as between processes, and programs the holder starts must not inherit it.
 * DefaultLockPath and DefaultSocketPath are built from an absolute XDG_RUNTIME_DIR or, failing
 * that, a per-user name in /tmp. The fixture points XDG_RUNTIME_DIR at a fresh directory for every
 * test.
 */
#include "core/app/single_instance.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/model/file_utils.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::EnvVar;
using test::TempDir;
using Result = SingleInstanceLock::Result;

// Every test locks inside its own runtime directory, so parallel tests never meet.
class SingleInstanceTest : public ::testing::Test {
  protected:
    TempDir runtime_;
    // Members are initialised in declaration order, so runtime_ must stay declared before the two
    // members that read its path.
    EnvVar runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Path()};
    std::string path_ = runtime_.File("KestrovaApp.lock");
};

TEST_F(SingleInstanceTest, FirstLockIsAcquiredAndCreatesTheFile) {
    SingleInstanceLock lock;
    EXPECT_FALSE(lock.Held());
    // The lock file is created when absent.
    EXPECT_EQ(lock.TryAcquire(path_), Result::Acquired);
    EXPECT_TRUE(lock.Held());
    EXPECT_TRUE(FileExists(path_));
}

TEST_F(SingleInstanceTest, SecondLockOnTheSamePathIsHeldElsewhere) {
    SingleInstanceLock first;
    SingleInstanceLock second;
    ASSERT_EQ(first.TryAcquire(path_), Result::Acquired);
    EXPECT_EQ(second.TryAcquire(path_), Result::HeldElsewhere);
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(first.Held());
    // Asking again changes nothing for either side.
    EXPECT_EQ(second.TryAcquire(path_), Result::HeldElsewhere);
    // Asking again while holding the lock still answers Acquired and keeps it.
    EXPECT_EQ(first.TryAcquire(path_), Result::Acquired);
}

TEST_F(SingleInstanceTest, LocksOnDifferentPathsDoNotConflict) {
    SingleInstanceLock first;
    SingleInstanceLock second;
    EXPECT_EQ(first.TryAcquire(path_), Result::Acquired);
    EXPECT_EQ(second.TryAcquire(runtime_.File("Other.lock")), Result::Acquired);
}

TEST_F(SingleInstanceTest, ReleaseFreesTheLock) {
    SingleInstanceLock first;
    SingleInstanceLock second;
    ASSERT_EQ(first.TryAcquire(path_), Result::Acquired);
    ASSERT_EQ(second.TryAcquire(path_), Result::HeldElsewhere);
    first.Release();
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(second.TryAcquire(path_), Result::Acquired);
    // Once second holds it, first is refused like any other object.
    EXPECT_EQ(first.TryAcquire(path_), Result::HeldElsewhere);
    first.Release();  // releasing a lock not held does nothing
    EXPECT_TRUE(second.Held());
}

TEST_F(SingleInstanceTest, DestructionFreesTheLock) {
    {
        SingleInstanceLock first;
        ASSERT_EQ(first.TryAcquire(path_), Result::Acquired);
        SingleInstanceLock second;
        ASSERT_EQ(second.TryAcquire(path_), Result::HeldElsewhere);
    }
    SingleInstanceLock third;
    EXPECT_EQ(third.TryAcquire(path_), Result::Acquired);
}

TEST_F(SingleInstanceTest, PathInAMissingDirectoryIsUnavailable) {
    const std::string missing = runtime_.File("no-such-dir/KestrovaApp.lock");
    SingleInstanceLock lock;
    // TryAcquire does not create a missing parent directory, and the lock is not taken.
    EXPECT_EQ(lock.TryAcquire(missing), Result::Unavailable);
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(FileExists(runtime_.File("no-such-dir")));
}

TEST_F(SingleInstanceTest, DefaultArgumentIsTheDefaultLockPath) {
    SingleInstanceLock implicit;
    // With no argument the default lock path is used, which under the fixture is path_.
    ASSERT_EQ(implicit.TryAcquire(), Result::Acquired);
    EXPECT_TRUE(FileExists(path_));
    SingleInstanceLock explicitPath;
    EXPECT_EQ(explicitPath.TryAcquire(path_), Result::HeldElsewhere);
}

TEST(SingleInstanceDefaultPathTest, UsesTheRuntimeDirectoryWhenItIsAbsolute) {
    TempDir runtime;
    // Without the trailing slash, as the variable is usually set.
    const std::string directory = runtime.Path().substr(0, runtime.Path().size() - 1);
    EnvVar variable("XDG_RUNTIME_DIR", directory);
    EXPECT_EQ(SingleInstanceLock::DefaultLockPath(), directory + "/KestrovaApp.lock");
    EXPECT_EQ(SingleInstanceLock::DefaultSocketPath(), directory + "/KestrovaApp.socket");
}

TEST(SingleInstanceDefaultPathTest, FallsBackToAPerUserFileInTmp) {
    const std::string expected = "/tmp/KestrovaApp-" + std::to_string(::getuid()) + ".lock";
    // Unset, empty and relative values all fall back to /tmp.
    const std::optional<std::string> values[] = {std::nullopt, "", "run/user/1000", "./run"};
    for (const std::optional<std::string>& value : values) {
        SCOPED_TRACE(value ? "XDG_RUNTIME_DIR=\"" + *value + "\"" : "XDG_RUNTIME_DIR unset");
        EnvVar variable("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(SingleInstanceLock::DefaultLockPath(), expected);
        EXPECT_EQ(SingleInstanceLock::DefaultSocketPath(),
                  expected.substr(0, expected.size() - 5) + ".socket");
    }
}

// Reads one byte; false at end of file or on an error.
bool ReadByte(int fd) {
    char byte = 0;
    ssize_t got;
    // Retries when a signal interrupts the read.
    do {
        got = ::read(fd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1;
}

// Waits for the child, retrying on interruption, and returns its exit code, or -1 if it did not
// exit normally.
int WaitForExit(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SingleInstanceTest, LockHeldByAnotherProcessIsHeldElsewhereUntilItExits) {
    // ready carries the child's outcome to the parent; release keeps the child, and so its lock,
    // alive until the parent closes the write end.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        SingleInstanceLock lock;
        // The outcome goes back as one byte, and the exit status mirrors it.
        const char acquired = lock.TryAcquire(path_) == Result::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &acquired, 1);
        ReadByte(release[0]);  // wait until the parent has looked
        ::_exit(acquired == 'y' ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(release[0]);

    char acquired = 0;
    ASSERT_EQ(::read(ready[0], &acquired, 1), 1);
    EXPECT_EQ(acquired, 'y');
    SingleInstanceLock parent;
    // Another process now holds the lock, so this object is refused.
    EXPECT_EQ(parent.TryAcquire(path_), Result::HeldElsewhere);
    EXPECT_FALSE(parent.Held());

    ::close(release[1]);  // the child reads end of file and exits
    EXPECT_EQ(WaitForExit(child), 0);
    ::close(ready[0]);

    // The child's exit freed the lock without anyone calling Release.
    EXPECT_EQ(parent.TryAcquire(path_), Result::Acquired);
}

// If the lock's descriptor passed into programs started by the holder, such a program would keep
// the lock after the holder let go.
TEST_F(SingleInstanceTest, ProgramsStartedByTheHolderDoNotInheritTheLock) {
    SingleInstanceLock holder;
    ASSERT_EQ(holder.TryAcquire(path_), Result::Acquired);

    int input[2];    // the started program waits for end of file on its input
    int started[2];  // closed by exec: end of file here means the exec has happened
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::close(input[0]);
        ::close(input[1]);
        ::close(started[0]);
        // cat's output goes to /dev/null so the test prints nothing.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execlp("cat", "cat", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(started[1]);
    EXPECT_FALSE(ReadByte(started[0]));  // end of file once cat runs
    ::close(started[0]);

    // The holder lets go while the started program still runs.
    holder.Release();
    SingleInstanceLock other;
    // Succeeds only if cat, still running, did not inherit the lock.
    EXPECT_EQ(other.TryAcquire(path_), Result::Acquired);

    ::close(input[1]);
    // Closing the write end of its input gives cat end of file, and it exits with 0.
    EXPECT_EQ(WaitForExit(child), 0);
}

}  // namespace
}  // namespace kestrova
