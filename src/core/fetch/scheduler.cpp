#include "core/fetch/scheduler.h"

#include <algorithm>

namespace kestrova {
namespace {

// A wait longer than this is as good as forever; bounding it keeps the clock arithmetic of
// the timed wait from overflowing for absurd intervals.
constexpr std::int64_t kLongestWaitMinutes = 10LL * 365 * 24 * 60;

}  // namespace

Scheduler::Scheduler(std::function<void()> tick, std::function<std::int64_t()> minutes,
                     std::function<bool()> online, std::chrono::milliseconds minute)
    : tick_(std::move(tick)),
      minutes_(std::move(minutes)),
      online_(std::move(online)),
      minute_(minute) {}

Scheduler::~Scheduler() {
    SetScheduler(false);
}

void Scheduler::SetScheduler(bool on) {
    std::lock_guard<std::mutex> switching(switchMutex_);
    if (on) {
        if (thread_.joinable()) {
            return;
        }
        running_ = true;
        thread_ = std::thread(&Scheduler::Loop, this);
        return;
    }
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    wake_.notify_all();
    thread_.join();
}

void Scheduler::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_.load()) {
        lock.unlock();
        if (online_()) {
            tick_();
        }
        const std::int64_t minutes = std::clamp<std::int64_t>(minutes_(), 1, kLongestWaitMinutes);
        lock.lock();
        wake_.wait_for(lock, minute_ * minutes, [this] { return !running_.load(); });
    }
}

}  // namespace kestrova
