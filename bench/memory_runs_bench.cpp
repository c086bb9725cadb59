// The memory of a process that runs all-groups updates one after another, as the window does:
// N feeds at BASE_URL/feed/1.xml … BASE_URL/feed/N.xml (feedserver.py, best with
// --no-conditional so that every run parses and merges every feed), RUNS runs. Prints the
// resident memory after each run and the peak; flat figures mean that a run gives back what
// it took. memory_runs.sh starts the server and runs this.
// Usage: memory_runs_bench BASE_URL N RUNS
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/fetch/feed_downloader.h"
#include "core/fetch/update_observer.h"
#include "core/fetch/update_run.h"

using namespace kestrova;

namespace {

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;
        }
    }
    return -1;
}

class Counting : public UpdateObserver {
  public:
    void FeedFinished(std::int32_t, std::uint32_t, const std::string&,
                      const FeedResult& result) override {
        added += result.NewArticles;
        failed += result.Succeeded() ? 0 : 1;
    }
    std::atomic<long> added{0};
    std::atomic<long> failed{0};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: memory_runs_bench BASE_URL N RUNS\n");
        return 2;
    }
    const std::string base = argv[1];
    const int feeds = std::atoi(argv[2]);
    const int runs = std::atoi(argv[3]);
    char pattern[] = "/tmp/kestrova-memory-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 2;
    }
    const std::string directory = std::string(pattern) + "/";
    const std::string version = "bench";
    std::atomic<FeedPosition> busy{FeedPosition{}};
    std::atomic<FeedPosition> downloading{FeedPosition{}};
    CConfig store;
    const std::int32_t group = store.AddGroup("Bench");
    for (int i = 1; i <= feeds; ++i) {
        store.AddFeed(group, base + "/feed/" + std::to_string(i) + ".xml",
                      "Feed " + std::to_string(i));
    }
    CRSSFeedDownloader downloader(store, directory, version, busy, downloading);
    UpdateRunner runner(store, downloader, busy);
    Counting observer;
    runner.SetObserver(&observer);
    std::printf("before: %.1f MB resident\n", StatusMb("VmRSS"));
    for (int run = 1; run <= runs; ++run) {
        observer.added = 0;
        observer.failed = 0;
        const auto start = std::chrono::steady_clock::now();
        runner.RunHere(UpdateRequest::AllGroupsRun(false));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("run %2d: %.2f s, %ld new, %ld failed, %.1f MB resident, peak %.1f MB\n", run,
                    seconds, observer.added.load(), observer.failed.load(), StatusMb("VmRSS"),
                    StatusMb("VmHWM"));
        std::fflush(stdout);
    }
    std::filesystem::remove_all(directory);
    return 0;
}
