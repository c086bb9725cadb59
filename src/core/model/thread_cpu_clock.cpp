#include "core/model/thread_cpu_clock.h"

#include <time.h>

namespace kestrova {

ThreadCpuClock::time_point ThreadCpuClock::now() noexcept {
    timespec spent{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
}

}  // namespace kestrova
