// The scheduling cost of a run in which every feed answers "304 Not Modified": N jobs to one
// host (127.0.0.1) served by an in-process server, downloaded under the default limits.
// Prints the CPU time of the thread that schedules and drives the transfers (the server's
// threads are not counted) for N = 1000 … 16000, so that the growth with N shows.
// Usage: schedule_bench [N ...]
#include <httplib.h>
#include <time.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/fetch/parallel_fetch.h"
#include "core/fetch/update_run.h"

using namespace kestrova;

namespace {

double ThreadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) {
        counts = {1000, 2000, 4000, 8000, 16000};
    }
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server.Get(R"(/feed/(\d+))",
               [](const httplib::Request&, httplib::Response& response) { response.status = 304; });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FetchShare share;
    double previous = 0;
    int previousCount = 0;
    for (const int count : counts) {
        std::vector<FetchJob> jobs;
        for (int i = 0; i < count; ++i) {
            FetchJob job;
            job.Url = "http://127.0.0.1:" + std::to_string(port) + "/feed/" + std::to_string(i);
            job.Options.IfNoneMatch = "\"x\"";
            jobs.push_back(std::move(job));
        }
        std::atomic<bool> abort{false};
        int notModified = 0;
        const double start = ThreadCpuSeconds();
        ParallelFetch(FetchLimits{ClampFetchConcurrency(0), kTransfersPerHost}, &share)
            .Run(
                jobs, abort, [](std::size_t) {},
                [&](std::size_t, FetchedDocument document) {
                    notModified += document.Result.Status == DownloadStatus::NotModified;
                });
        const double cpu = ThreadCpuSeconds() - start;
        std::printf("%6d feeds, all 304 (%d): scheduling thread %.3f s CPU", count, notModified,
                    cpu);
        if (previousCount > 0 && previous > 0) {
            std::printf(", growth exponent %.2f",
                        std::log(cpu / previous) / std::log(double(count) / previousCount));
        }
        std::printf("\n");
        previous = cpu;
        previousCount = count;
    }
    server.stop();
    serving.join();
    return 0;
}
