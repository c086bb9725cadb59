#pragma once

#include <chrono>

namespace kestrova {

// The processor time the calling thread has used, as a clock. The budgets of parsing and
// merging a document count this, not the time on the wall: on a machine busy with other work
// a feed that takes a tenth of its budget may wait many times its budget for the processor,
// and refusing it then lost that run's new articles. Time points of different threads are
// not comparable.
struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

}  // namespace kestrova
