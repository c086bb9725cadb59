#include "core/model/thread_cpu_clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// A parse budget counted on this clock is not used up by a thread that waits for the
// processor or for anything else: only working counts.
TEST(ThreadCpuClock, WaitingCountsNothingAndWorkingCounts) {
    const ThreadCpuClock::time_point before = ThreadCpuClock::now();
    std::this_thread::sleep_for(300ms);
    const ThreadCpuClock::duration slept = ThreadCpuClock::now() - before;
    EXPECT_LT(slept, 150ms);

    const ThreadCpuClock::time_point start = ThreadCpuClock::now();
    volatile unsigned long sum = 0;
    while (ThreadCpuClock::now() - start < 20ms) {
        for (int i = 0; i < 1000; ++i) {
            sum = sum + i;
        }
    }
    EXPECT_GE(ThreadCpuClock::now() - start, 20ms);
}

}  // namespace
}  // namespace kestrova
