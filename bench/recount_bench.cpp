// Times the unread recount of a start with 300 feeds of 300 articles each (about 1 KB of text
// per article, 90 MB in all): after a kill that left every file newer than the configuration,
// and after a clean exit, when no file is.
//
//   recount_bench [FEEDS] [ARTICLES]
#include <unistd.h>
#include <chrono>
#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/model/article_store.h"
#include "core/model/config_file.h"
#include "core/model/unread_recount.h"

using namespace kestrova;

namespace {

double Milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double TimedStart(const std::string& directory, std::size_t* recounted) {
    const auto start = std::chrono::steady_clock::now();
    CConfig config;
    LoadConfig(config, directory + kConfigFileName);
    *recounted = RecountChangedFeeds(config, directory, directory + kConfigFileName);
    return Milliseconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    const int feeds = argc > 1 ? std::atoi(argv[1]) : 300;
    const int perFeed = argc > 2 ? std::atoi(argv[2]) : 300;
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("recount_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string dir = directory.string() + "/";

    ArticleList articles;
    for (int i = 0; i < perFeed; ++i) {
        CRSSFeed& article = articles.emplace_back();
        article.Title = "Article number " + std::to_string(i) + " about something new";
        article.Link = "https://news.example.org/articles/" + std::to_string(i) + ".html";
        while (article.Description.size() < 1000) {
            article.Description += "<p>Lorem ipsum dolor sit amet, consectetur adipiscing.</p>";
        }
        article.PullTime = "2026-12-13 10:00";
        article.Readed = i % 3 == 0;
    }
    CConfig config;
    std::uintmax_t bytes = 0;
    for (int f = 0; f < feeds; ++f) {
        const std::int32_t group =
            f % 20 == 0 ? config.AddGroup("Group " + std::to_string(f)) : config.GroupCount() - 1;
        const std::string name = "Feed " + std::to_string(f);
        config.AddFeed(group, "http://127.0.0.1:9/" + std::to_string(f), name);
        const std::string path = ArticleStorePath(dir, config.Group(group).Name, name);
        SaveArticles(path, ArticleFileMode::Update, articles);
        bytes += std::filesystem::file_size(path);
    }
    const std::string configPath = dir + kConfigFileName;
    // Saved before the files: every file is newer, as after a kill during an update of all.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    SaveConfig(config, configPath);
    std::filesystem::last_write_time(configPath, old);
    std::size_t recounted = 0;
    const double afterKill = TimedStart(dir, &recounted);
    std::printf("%d feeds, %d articles each, %.0f MB: start after a kill %.0f ms (%zu recounted)\n",
                feeds, perFeed, static_cast<double>(bytes) / 1e6, afterKill, recounted);
    SaveConfig(config, configPath);  // a clean exit: the configuration is the newest file
    const double clean = TimedStart(dir, &recounted);
    std::printf("start after a clean exit %.1f ms (%zu recounted)\n", clean, recounted);
    std::filesystem::remove_all(directory);
    return 0;
}
