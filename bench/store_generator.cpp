// Writes a data directory for the update benchmarks: N feeds × M stored articles each, a share
// of them deleted (reduced to title, link and guid as the list saves them) and a third of the
// rest read. The feeds point at BASE_URL/feed/1.xml … (feedserver.py), and no stored article
// is one the server sends, so a run over the directory finds every served item new: the cost
// of a run that adds the same articles to an empty and to a large store can be compared.
// Usage: store_generator DATA_DIR BASE_URL N M [DELETED_PERCENT]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/model/article_store.h"
#include "core/model/config_file.h"

using namespace kestrova;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: store_generator DATA_DIR BASE_URL N M [DELETED_PERCENT]\n");
        return 2;
    }
    const std::string directory = std::string(argv[1]) + "/";
    const std::string base = argv[2];
    const int feeds = std::atoi(argv[3]);
    const int articles = std::atoi(argv[4]);
    const int deletedPercent = argc > 5 ? std::atoi(argv[5]) : 10;
    std::filesystem::create_directories(directory);
    CConfig config;
    const std::int32_t group = config.AddGroup("Bench");
    const std::string paragraph =
        "<p>Stored text of an older article, long enough to look like a summary &amp; more: "
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>";
    std::size_t bytes = 0;
    for (int feed = 1; feed <= feeds; ++feed) {
        const std::string name = "Feed " + std::to_string(feed);
        config.AddFeed(group, base + "/feed/" + std::to_string(feed) + ".xml", name);
        ArticleList list;
        list.reserve(static_cast<std::size_t>(articles));
        std::uint32_t unread = 0;
        for (int i = 0; i < articles; ++i) {
            CRSSFeed article;
            article.Title = "Stored article " + std::to_string(i) + " of feed " + name;
            article.Link = "https://archive.example.org/" + std::to_string(feed) + "/" +
                           std::to_string(i) + ".html";
            article.Guid = article.Link;
            article.PullTime = "2026-11-01 10:00";
            article.Active = (i * 100 / std::max(1, articles)) >= deletedPercent;
            if (article.Active) {
                article.Description = paragraph;
                article.Autor = "Author " + std::to_string(i % 17);
                article.Date = "2026-11-01 10:00";
                article.Readed = i % 3 != 0;
                unread += article.Readed ? 0 : 1;
            }
            list.push_back(std::move(article));
        }
        const std::string path = ArticleStorePath(directory, "Bench", name);
        if (!SaveArticles(path, ArticleFileMode::Update, list)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        bytes += std::filesystem::file_size(path);
        config.SetUnread(group, static_cast<std::size_t>(feed - 1), unread);
    }
    config.Schedule = false;
    if (!SaveConfig(config, directory + kConfigFileName)) {
        std::fprintf(stderr, "cannot write the configuration\n");
        return 1;
    }
    std::printf("%d feeds x %d articles (%d %% deleted), %.1f MB of stores in %s\n", feeds,
                articles, deletedPercent, bytes / 1e6, directory.c_str());
    return 0;
}
