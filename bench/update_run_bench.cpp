// Times an all-groups update run over 200 feeds of 50 items each, served from 127.0.0.1,
// without and with 50 ms of server latency per request, each followed by a second pass in
// which every feed answers "304 Not Modified". Prints the wall time, feeds per second and the
// peak memory of the process (the in-process server included).
#include <httplib.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/fetch/feed_downloader.h"
#include "core/fetch/update_observer.h"
#include "core/fetch/update_run.h"

using namespace kestrova;

namespace {

// RunOnce spreads the feeds over 10 groups of kFeeds / 10 each; with integer division only a
// multiple of 10 subscribes every feed.
constexpr int kFeeds = 200;
constexpr int kItemsPerFeed = 50;

// Each document is an RSS 2.0 channel of 50 items with 400 bytes of escaped text each; titles
// carry the feed number, so items of different feeds differ, while links repeat from feed to feed.
std::string FeedDocument(int feed) {
    std::string xml = "<?xml version='1.0'?><rss version='2.0'><channel><title>Feed</title>";
    for (int i = 0; i < kItemsPerFeed; ++i) {
        xml += "<item><title>Feed " + std::to_string(feed) + " item " + std::to_string(i) +
               "</title><link>http://example.org/" + std::to_string(i) +
               "</link><pubDate>Sun, 13 Dec 2026 10:00:00 GMT</pubDate><description>&lt;p&gt;" +
               std::string(400, 'x') + "&lt;/p&gt;</description></item>";
    }
    return xml + "</channel></rss>";
}

// Returns the new directory with a trailing slash, or an empty string if mkdtemp fails.
std::string NewDirectory() {
    char pattern[] = "/tmp/kestrova-bench-XXXXXX";
    return ::mkdtemp(pattern) == nullptr ? std::string() : std::string(pattern) + "/";
}

// Builds a fresh configuration of the same feeds on every call, so the two passes over one
// directory differ only in what the first pass left in that directory.
void RunOnce(const std::string& baseUrl, const std::string& directory, const char* pass,
             int latencyMs) {
    const std::string version = "bench";
    // Both positions are shared between the downloader and the runner below, as in the
    // application, and start at a default FeedPosition.
    std::atomic<FeedPosition> busy{FeedPosition{}};
    std::atomic<FeedPosition> downloading{FeedPosition{}};
    CConfig store;
    for (int g = 0; g < 10; ++g) {
        const std::int32_t group = store.AddGroup("Group " + std::to_string(g));
        for (int f = 0; f < kFeeds / 10; ++f) {
            const int feed = g * (kFeeds / 10) + f;
            store.AddFeed(group, baseUrl + "/feed/" + std::to_string(feed),
                          "Feed " + std::to_string(feed));
        }
    }
    CRSSFeedDownloader downloader(store, directory, version, busy, downloading);
    UpdateRunner runner(store, downloader, busy);
    const auto start = std::chrono::steady_clock::now();
    // Only this call is timed; building the configuration and the objects above is excluded.
    runner.RunHere(UpdateRequest::AllGroupsRun(false));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Feeds per second divides the fixed feed count by the wall time, whatever the outcome of each
    // feed.
    std::printf("latency %3d ms, %-9s: %d feeds in %.3f s, %.1f feeds/s (%d at once)\n", latencyMs,
                pass, kFeeds, seconds, kFeeds / seconds, runner.Concurrency());
}

}  // namespace

int main() {
    std::vector<std::string> documents;
    for (int feed = 0; feed < kFeeds; ++feed) {
        documents.push_back(FeedDocument(feed));
    }
    std::atomic<int> latencyMs{0};
    httplib::Server server;
    // Enough server threads that the server is never what limits the run.
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // The pattern captures the feed number; the ETag is that number in quotes, so a request
    // repeating it in If-None-Match gets a 304 with no body.
    server.Get(R"(/feed/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        // latencyMs is read on every request, so main changes the delay between runs without
        // restarting the server; the sleep comes before the ETag check, so 304 answers are delayed
        // as well.
        if (latencyMs.load() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs.load()));
        }
        const std::string& feed = request.matches[1].str();
        const std::string etag = "\"" + feed + "\"";
        response.set_header("ETag", etag);
        if (request.get_header_value("If-None-Match") == etag) {
            response.status = 304;
            return;
        }
        response.set_content(documents.at(std::stoul(feed)), "application/rss+xml");
    });
    // Binds a free loopback port and serves on its own thread; the loop waits for is_running so
    // the first request cannot arrive before the server listens.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string baseUrl = "http://127.0.0.1:" + std::to_string(port);

    // Each latency gets its own empty directory, so the full pass starts with nothing stored and
    // the 304 pass follows it on the same files.
    for (const int latency : {0, 50}) {
        latencyMs = latency;
        const std::string directory = NewDirectory();
        RunOnce(baseUrl, directory, "full", latency);
        RunOnce(baseUrl, directory, "all 304", latency);
        std::filesystem::remove_all(directory);
    }

    server.stop();
    serving.join();
    // ru_maxrss is the peak over the whole life of the process, the server's threads included; on
    // Linux it is in kilobytes, hence the division by 1024.
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
