#pragma once

#include <string>

namespace kestrova {

// An exclusive lock on a file (flock), held for the life of the process or until this object
// goes away. The window takes one in the user's runtime directory (one window per user); every
// process that changes a data directory takes the one inside it, which no environment variable
// can hide from another process using the same directory.
class SingleInstanceLock {
  public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // $XDG_RUNTIME_DIR/KestrovaApp.lock, or a per-user file in /tmp when that is unset.
    static std::string DefaultLockPath();
    // Beside the lock: the local socket on which the running instance hears of later starts.
    static std::string DefaultSocketPath();
    // The lock that guards the data directory `directory` (ending in "/", or empty for the
    // current directory): a file inside it.
    static std::string DataDirectoryLockPath(const std::string& directory);

    enum class Result {
        Acquired,       // this process now holds the lock
        HeldElsewhere,  // another process holds it
        Unavailable,    // the lock file cannot be opened: no one can hold it
    };
    Result TryAcquire(const std::string& path = DefaultLockPath());
    bool Held() const { return fd_ >= 0; }
    void Release();

  private:
    int fd_ = -1;
};

}  // namespace kestrova
