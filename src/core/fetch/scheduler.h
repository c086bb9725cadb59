#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace kestrova {

// Requests an all-groups update at a fixed interval while switched on: the first tick comes
// at once, then one after each wait of `minutes()` minutes (read anew before every wait). A tick
// happens only while `online()` says the machine is online.
class Scheduler {
  public:
    // `minute` is the length of one interval unit; tests shorten it.
    Scheduler(std::function<void()> tick, std::function<std::int64_t()> minutes,
              std::function<bool()> online,
              std::chrono::milliseconds minute = std::chrono::minutes(1));
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // On starts the scheduler thread unless it runs. Off wakes it from its wait and ends it
    // before returning, so no tick comes after SetScheduler(false) has returned.
    void SetScheduler(bool on);
    bool Running() const { return running_.load(); }

  private:
    void Loop();

    std::function<void()> tick_;
    std::function<std::int64_t()> minutes_;
    std::function<bool()> online_;
    std::chrono::milliseconds minute_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::mutex switchMutex_;  // one SetScheduler at a time
};

}  // namespace kestrova
