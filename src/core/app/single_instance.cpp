#include "core/app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kestrova {

SingleInstanceLock::~SingleInstanceLock() {
    Release();
}

namespace {

// $XDG_RUNTIME_DIR/KestrovaApp<suffix>, or a per-user name in /tmp when that is unset.
std::string RuntimePath(const std::string& suffix) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/') {
        return std::string(runtime) + "/KestrovaApp" + suffix;
    }
    // /tmp is shared by all users: the user id keeps one user's files from blocking another.
    return "/tmp/KestrovaApp-" + std::to_string(::getuid()) + suffix;
}

}  // namespace

std::string SingleInstanceLock::DefaultLockPath() {
    return RuntimePath(".lock");
}

std::string SingleInstanceLock::DefaultSocketPath() {
    return RuntimePath(".socket");
}

std::string SingleInstanceLock::DataDirectoryLockPath(const std::string& directory) {
    return directory + "Kestrova.lock";
}

SingleInstanceLock::Result SingleInstanceLock::TryAcquire(const std::string& path) {
    if (fd_ >= 0) {
        return Result::Acquired;
    }
    // Close-on-exec: a browser or helper started by the program must not inherit the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::HeldElsewhere : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Acquired;
}

void SingleInstanceLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace kestrova
