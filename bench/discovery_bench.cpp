// Times the feed search on a 4 MB web page that announces 62,765 alternate feed links, served
// from 127.0.0.1: the scan of the page alone, and the whole search as the new-feed dialog and
// `kestrova-cli add` run it. Prints the times and how many feeds were offered.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>

#include "core/fetch/feed_discovery.h"
#include "core/fetch/http_download.h"

using namespace kestrova;

namespace {

constexpr int kLinks = 62765;

std::string BigPage() {
    std::string page = "<!DOCTYPE html><html><head><title>Viele Feeds</title>";
    for (int i = 0; i < kLinks; ++i) {
        page += "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/feeds/" +
                std::to_string(i) + ".xml\">\n";
    }
    return page + "</head><body></body></html>";
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    const std::string page = BigPage();
    httplib::Server server;
    server.Get("/", [&](const httplib::Request&, httplib::Response& response) {
        // Not text/html: the test server would compress it with brotli at its slowest setting,
        // which takes longer than anything measured here.
        response.set_content(page, "application/octet-stream");
    });
    // The feeds the page names answer at once; without keep-alive no idle connection holds
    // one of the server's few threads.
    server.Get(R"(/feeds/(\d+)\.xml)",
               [](const httplib::Request& request, httplib::Response& response) {
                   response.set_content("<rss version=\"2.0\"><channel><title>Feed " +
                                            request.matches[1].str() + "</title></channel></rss>",
                                        "application/rss+xml");
               });
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::yield();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";

    std::printf("page: %zu bytes, %d alternate links\n", page.size(), kLinks);
    auto start = std::chrono::steady_clock::now();
    std::size_t links = FeedLinksOfPage(page, url, std::numeric_limits<std::size_t>::max()).size();
    std::printf("scan of the page, all links:  %.3f s, %zu links kept\n", SecondsSince(start),
                links);
    start = std::chrono::steady_clock::now();
    links = FeedLinksOfPage(page, url).size();
    std::printf("scan of the page as searched: %.3f s, %zu links kept\n", SecondsSince(start),
                links);

    start = std::chrono::steady_clock::now();
    const bool isFeed = FeedTitleOf(page, "text/html", url).has_value();
    std::printf("reading the page as a feed:   %.3f s, %s\n", SecondsSince(start),
                isFeed ? "a feed" : "no feed");

    start = std::chrono::steady_clock::now();
    std::string body;
    DownloadOptions download;
    download.MaxBytes = 8ull * 1024 * 1024;
    DownloadToString(url, &body, download);
    std::printf("download of the page:         %.3f s\n", SecondsSince(start));
    start = std::chrono::steady_clock::now();
    DownloadToString(url + "feeds/1.xml", &body, download);
    std::printf("download of one feed:         %.3f s\n", SecondsSince(start));

    DiscoveryOptions options;
    options.TimeOutSeconds = 60;
    options.MaxBytes = 8ull * 1024 * 1024;
    start = std::chrono::steady_clock::now();
    const DiscoveryResult result = DiscoverFeeds(url, options);
    std::printf("whole search:                 %.3f s, %zu feeds offered\n", SecondsSince(start),
                result.Feeds.size());

    server.stop();
    thread.join();
    return 0;
}
