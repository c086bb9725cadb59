// An all-groups update run over 200 feeds spread over 40 hosts (127.0.0.2 … 127.0.0.41, one
// port, one in-process server per address) with 300 ms of latency per request, beside the
// same run with all feeds on 127.0.0.1. Runs with the default number of transfers and with
// 32; the lower bound of a run is its feeds / transfers × latency. For the peer reader on the
// one-host case see update_vs_peer.sh.
// Usage: many_hosts_bench [LATENCY_MS]
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/fetch/feed_downloader.h"
#include "core/fetch/update_observer.h"
#include "core/fetch/update_run.h"

using namespace kestrova;

namespace {

// With 40 hosts, feed f goes to 127.0.0.(2 + f % 40), so each host gets 200 / 40 = 5 feeds in the
// many-host run.
constexpr int kFeeds = 200;
constexpr int kHosts = 40;
// Each response carries 20 items with a 300-character description, so every run parses and merges
// a real body, not just an empty channel.
constexpr int kItemsPerFeed = 20;

// Titles and links carry the feed number, so no two feeds share items. The same number always
// gives the same document.
std::string FeedDocument(const std::string& feed) {
    std::string xml = "<?xml version='1.0'?><rss version='2.0'><channel><title>Feed</title>";
    for (int i = 0; i < kItemsPerFeed; ++i) {
        xml += "<item><title>Feed " + feed + " item " + std::to_string(i) +
               "</title><link>http://example.org/" + feed + "/" + std::to_string(i) +
               "</link><description>" + std::string(300, 'x') + "</description></item>";
    }
    return xml + "</channel></rss>";
}

// Each call makes a new temporary directory and a new store, so no run sees articles that another
// stored. Returns the seconds of the update alone, or -1 when the directory cannot be made.
double Run(const std::vector<std::string>& urls, int concurrency) {
    char pattern[] = "/tmp/kestrova-hosts-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return -1;
    }
    const std::string directory = std::string(pattern) + "/";
    const std::string version = "bench";
    // The downloader gets both positions; the runner shares only busy with it.
    std::atomic<FeedPosition> busy{FeedPosition{}};
    std::atomic<FeedPosition> downloading{FeedPosition{}};
    CConfig store;
    const std::int32_t group = store.AddGroup("Bench");
    for (std::size_t i = 0; i < urls.size(); ++i) {
        store.AddFeed(group, urls[i], "Feed " + std::to_string(i));
    }
    CRSSFeedDownloader downloader(store, directory, version, busy, downloading);
    UpdateRunner runner(store, downloader, busy);
    // Passing 0 keeps the runner's own default, which main prints as ClampFetchConcurrency(0).
    if (concurrency > 0) {
        runner.SetConcurrency(concurrency);
    }
    const auto start = std::chrono::steady_clock::now();
    // The timed span is only this call: building the store before it and removing the files after
    // it are left out.
    runner.RunHere(UpdateRequest::AllGroupsRun(false));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(directory);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for an argument that is not a number, which means no delay at all.
    const int latencyMs = argc > 1 ? std::atoi(argv[1]) : 300;
    // The sleep runs on a worker of the answering server, so one address with its 12-thread pool
    // serves at most 12 requests per latency period.
    const auto handler = [latencyMs](const httplib::Request& request, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
        response.set_content(FeedDocument(request.matches[1].str()), "application/rss+xml");
    };
    // One server per address, all on one port; 127.0.0.1 serves the one-host case.
    std::vector<std::unique_ptr<httplib::Server>> servers;
    std::vector<std::thread> serving;
    int port = 0;
    for (int host = 1; host <= kHosts + 1; ++host) {
        auto server = std::make_unique<httplib::Server>();
        server->new_task_queue = [] { return new httplib::ThreadPool(12); };
        server->Get(R"(/feed/(\d+))", handler);
        const std::string bound = "127.0.0." + std::to_string(host);
        // The first server picks a free port, and every later one must bind that same port on its
        // own address. A failure ends main with code 2.
        if (port == 0) {
            port = server->bind_to_any_port(bound);
        } else if (!server->bind_to_port(bound, port)) {
            std::fprintf(stderr, "cannot listen on %s:%d\n", bound.c_str(), port);
            return 2;
        }
        httplib::Server* raw = server.get();
        // listen_after_bind blocks, so each server gets its own thread. The raw pointer stays
        // valid because servers keeps the unique_ptr until after the joins.
        serving.emplace_back([raw] { raw->listen_after_bind(); });
        servers.push_back(std::move(server));
    }
    for (const auto& server : servers) {
        // Waits for every server before the first request, so no run pays for server start-up.
        while (!server->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::vector<std::string> oneHost;
    std::vector<std::string> manyHosts;
    for (int feed = 0; feed < kFeeds; ++feed) {
        const std::string path = ":" + std::to_string(port) + "/feed/" + std::to_string(feed);
        oneHost.push_back("http://127.0.0.1" + path);
        manyHosts.push_back("http://127.0.0." + std::to_string(2 + feed % kHosts) + path);
    }
    std::printf("%d feeds, %d ms latency, default transfers %d\n", kFeeds, latencyMs,
                ClampFetchConcurrency(0));
    for (const int concurrency : {0, 32}) {
        const int transfers = ClampFetchConcurrency(concurrency);
        // This is a ceiling division in integers before scaling. For 32 transfers: (200 + 31) / 32
        // = 7 rounds, times 300 ms = 2.1 s.
        const double bound = (kFeeds + transfers - 1) / transfers * latencyMs / 1000.0;
        const double many = Run(manyHosts, concurrency);
        const double one = Run(oneHost, concurrency);
        std::printf("transfers %2d%s: %d hosts %.2f s (%.2fx the %.2f s bound), one host %.2f s\n",
                    transfers, concurrency == 0 ? " (default)" : "", kHosts, many, many / bound,
                    bound, one);
    }
    // stop makes each listen_after_bind return, so the joins below can finish.
    for (const auto& server : servers) {
        server->stop();
    }
    for (std::thread& thread : serving) {
        thread.join();
    }
    return 0;
}
