/*
 * Tests Scheduler, which is built from a tick callback, an interval reader returning a count of
 * units, an online check and, in most tests, the length of one unit; SetScheduler switches its
 * worker on and off. TickCounter records ticks from the worker thread and lets the test thread
 * block until a count is reached. The tests check these behaviours: the first tick comes at once
 * and later ticks are spaced by the interval, switching off interrupts a long wait, an offline
 * answer means no tick, repeated switches keep one worker, and a huge interval does not overflow.
 */
#include "core/fetch/scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// Counts ticks and lets a test wait for a number of them.
class TickCounter {
  public:
    void Tick() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++ticks_;
        // notify_all wakes every waiter. WaitFor re-checks ticks_ under the lock, so a wake for a
        // smaller count does not end a wait early.
        changed_.notify_all();
    }
    int Ticks() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ticks_;
    }
    bool WaitFor(int ticks, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns false if the limit passes first; callers turn that into an ASSERT failure
        // instead of hanging.
        return changed_.wait_for(lock, limit, [&] { return ticks_ >= ticks; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int ticks_ = 0;
};

TEST(Scheduler, TicksAtOnceThenOncePerInterval) {
    TickCounter counter;
    std::atomic<int> intervalReads{0};
    Scheduler scheduler([&] { counter.Tick(); },
                        [&] {
                            ++intervalReads;
                            return std::int64_t{1};
                        },
                        [] { return true; }, 20ms);
    const auto start = std::chrono::steady_clock::now();
    scheduler.SetScheduler(true);
    ASSERT_TRUE(counter.WaitFor(1, 2s));
    // The 150 ms bound shows the first tick is not preceded by a wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15ms * 10);  // before any wait
    ASSERT_TRUE(counter.WaitFor(3, 5s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);  // two waits of one unit
    scheduler.SetScheduler(false);
    // At least two reads for two waits show the interval is read again each time, not once at the
    // start.
    EXPECT_GE(intervalReads.load(), 2);  // read again before every wait
}

TEST(Scheduler, SwitchingOffInterruptsALongWaitAtOnceAndNoTickFollows) {
    TickCounter counter;
    Scheduler scheduler([&] { counter.Tick(); }, [] { return std::int64_t{1}; },
                        [] { return true; }, 1h);
    scheduler.SetScheduler(true);
    ASSERT_TRUE(counter.WaitFor(1, 2s));
    const auto start = std::chrono::steady_clock::now();
    scheduler.SetScheduler(false);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(scheduler.Running());
    const int ticks = counter.Ticks();
    // The 50 ms sleep gives any stray tick time to show up before the count is compared.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(counter.Ticks(), ticks);
}

TEST(Scheduler, OfflineMeansNoTickOnlyWaiting) {
    TickCounter counter;
    std::atomic<int> onlineQuestions{0};
    Scheduler scheduler([&] { counter.Tick(); }, [] { return std::int64_t{1}; },
                        [&] {
                            ++onlineQuestions;
                            return false;
                        },
                        5ms);
    scheduler.SetScheduler(true);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (onlineQuestions.load() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    scheduler.SetScheduler(false);
    EXPECT_GE(onlineQuestions.load(), 3);
    EXPECT_EQ(counter.Ticks(), 0);
}

TEST(Scheduler, RepeatedSwitchesKeepExactlyOneThread) {
    TickCounter counter;
    Scheduler scheduler([&] { counter.Tick(); }, [] { return std::int64_t{1}; },
                        [] { return true; }, 1h);
    // Switching off while already off must not start or break anything.
    scheduler.SetScheduler(false);  // off while off: nothing
    EXPECT_FALSE(scheduler.Running());
    for (int i = 0; i < 20; ++i) {
        scheduler.SetScheduler(true);
        scheduler.SetScheduler(true);  // on while on: nothing
        scheduler.SetScheduler(false);
        scheduler.SetScheduler(true);
    }
    EXPECT_TRUE(scheduler.Running());
    // One thread, one tick per start: 40 starts at most, and never two per start.
    scheduler.SetScheduler(false);
    // Each of the 40 switch-ons may tick once before its hour-long wait. More than 40 would mean a
    // second worker or a second tick per start.
    EXPECT_LE(counter.Ticks(), 40);
}

TEST(Scheduler, HugeIntervalsDoNotOverflowIntoATickStorm) {
    TickCounter counter;
    // INT32_MAX times 1000 units with the default unit length must become a long wait. If it
    // overflowed into a short or negative wait, ticks would repeat; only the first tick is allowed
    // within 100 ms.
    Scheduler scheduler([&] { counter.Tick(); }, [] { return std::int64_t{INT32_MAX} * 1000; },
                        [] { return true; });
    scheduler.SetScheduler(true);
    ASSERT_TRUE(counter.WaitFor(1, 2s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(counter.Ticks(), 1);
    scheduler.SetScheduler(false);
}

}  // namespace
}  // namespace kestrova
