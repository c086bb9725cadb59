// Times an all-groups update run over 200 feeds of 50 items each, served from 127.0.0.1,
// first without and then with 50 ms of server latency per request. Prints feeds per second
// and the peak memory of the process.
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

constexpr int kFeeds = 200;
constexpr int kItemsPerFeed = 50;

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

double RunOnce(const std::string& baseUrl, std::atomic<int>& latencyMs) {
    char pattern[] = "/tmp/kestrova-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 0;
    }
    const std::string directory = std::string(pattern) + "/";
    const std::string version = "bench";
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
    runner.RunHere(UpdateRequest::AllGroupsRun(false));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("latency %3d ms: %d feeds in %.2f s, %.1f feeds/s\n", latencyMs.load(), kFeeds,
                seconds, kFeeds / seconds);
    std::filesystem::remove_all(directory);
    return seconds;
}

}  // namespace

int main() {
    std::vector<std::string> documents;
    for (int feed = 0; feed < kFeeds; ++feed) {
        documents.push_back(FeedDocument(feed));
    }
    std::atomic<int> latencyMs{0};
    httplib::Server server;
    server.Get(R"(/feed/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        if (latencyMs.load() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs.load()));
        }
        response.set_content(documents.at(std::stoul(request.matches[1].str())),
                             "application/rss+xml");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string baseUrl = "http://127.0.0.1:" + std::to_string(port);

    RunOnce(baseUrl, latencyMs);
    latencyMs = 50;
    RunOnce(baseUrl, latencyMs);

    server.stop();
    serving.join();
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
