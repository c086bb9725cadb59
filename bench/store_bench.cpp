// Times the article store and configuration files at the sizes of a heavy user:
// an article store of 20,000 articles (about 20 MB) and 500 groups of 20 feeds.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/model/article_store.h"
#include "core/model/config_file.h"
#include "core/model/thread_cpu_clock.h"
#include "core/model/xml_writer.h"

using namespace kestrova;

namespace {

// Wall time from steady_clock, which never goes backwards, so a clock change during the work
// cannot distort the result; the seconds cover everything the work does, disk writes included.
double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Articles differ in title, author, date and link, so the store is not a file of identical
// records; each description grows to a little over 850 bytes, which over 20,000 articles gives the
// store size the header names.
ArticleList MakeArticles(int count) {
    ArticleList articles;
    articles.reserve(static_cast<std::size_t>(count));
    // The escaped ampersand and the non-ASCII bytes make the writer's escaping and multibyte
    // handling part of what is timed.
    const std::string paragraph =
        "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
        "incididunt ut labore et dolore magna aliqua &amp; \xc3\xa4\xc3\xb6\xc3\xbc.</p>";
    for (int i = 0; i < count; ++i) {
        CRSSFeed article;
        article.Title = "Article number " + std::to_string(i) + " about something new";
        article.Autor = "Author " + std::to_string(i % 37);
        article.Date = "2026-12-13 10:" + std::to_string(10 + i % 50);
        article.Description.reserve(1000);
        // Whole paragraphs are appended until the size reaches 850, so the final length is the
        // first multiple of the paragraph's length at or past 850, not exactly 850.
        while (article.Description.size() < 850) {
            article.Description += paragraph;
        }
        article.Link = "https://news.example.org/articles/" + std::to_string(i) + ".html";
        article.Image = "https://news.example.org/logo.png";
        article.PullTime = "2026-12-13 10:00";
        // Every tenth article is inactive and every third read, so both flags appear in the file
        // in mixed combinations: article 30 is both inactive and read.
        article.Active = i % 10 != 0;
        article.Readed = i % 3 == 0;
        articles.push_back(std::move(article));
    }
    return articles;
}

}  // namespace

int main() {
    // mkdtemp fills in the six X characters in place, so the pattern must be a writable array; on
    // failure nothing was created and the benchmark exits with 1.
    char pattern[] = "/tmp/kestrova-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const std::string dir = std::string(pattern) + "/";

    const ArticleList articles = MakeArticles(20000);
    const std::string storePath = dir + "GroupFeed.config";
    ArticleList loaded;
    // The four timings run in order on one file: the update save writes the store and its size is
    // read at once, the update load fills loaded, and the display save and load then work from
    // that loaded list, so each step relies on the one before.
    const double updateSave =
        Seconds([&] { SaveArticles(storePath, ArticleFileMode::Update, articles); });
    const auto storeBytes = std::filesystem::file_size(storePath);
    const double updateLoad =
        Seconds([&] { LoadArticles(storePath, ArticleFileMode::Update, loaded); });
    const double displaySave =
        Seconds([&] { SaveArticles(storePath, ArticleFileMode::Display, loaded); });
    const double displayLoad =
        Seconds([&] { LoadArticles(storePath, ArticleFileMode::Display, loaded); });
    std::printf("article store: %zu articles, %.1f MB\n", articles.size(), storeBytes / 1e6);
    std::printf("  update save  %.3f s\n  update load  %.3f s (%zu read)\n", updateSave, updateLoad,
                loaded.size());
    std::printf("  display save %.3f s\n  display load %.3f s\n", displaySave, displayLoad);
    // The writing alone, without the disk, in processor time: steady on a loaded machine.
    const ThreadCpuClock::time_point writeStart = ThreadCpuClock::now();
    std::size_t written = 0;
    // Five rounds build the same document; written sums all five sizes, which is why the printout
    // divides by 5e6 to give megabytes per round.
    for (int round = 0; round < 5; ++round) {
        XmlWriter writer;
        writer.StartElement("Kestrova");
        // Only title, description and link are written, so this size is not that of the store file
        // saved above.
        for (const CRSSFeed& article : articles) {
            writer.StartElement("FeedList");
            writer.Attribute("Title", article.Title);
            writer.Attribute("Description", article.Description);
            writer.Attribute("Link", article.Link);
            writer.EndElement();
        }
        written += writer.Finish().size();
    }
    std::printf("  writing 5 x %.1f MB in memory: %.3f s processor time\n", written / 5e6,
                std::chrono::duration<double>(ThreadCpuClock::now() - writeStart).count());

    // 500 groups of 20 feeds give 10,000 feeds, the count the configuration line should show after
    // reloading.
    CConfig config;
    for (int g = 0; g < 500; ++g) {
        const std::int32_t group = config.AddGroup("Group " + std::to_string(g));
        for (int f = 0; f < 20; ++f) {
            config.AddFeed(
                group,
                "https://feeds.example.org/" + std::to_string(g) + "/" + std::to_string(f) + ".xml",
                "Feed " + std::to_string(f));
        }
    }
    const std::string configPath = dir + kConfigFileName;
    const double configSave = Seconds([&] { SaveConfig(config, configPath); });
    // A separate object, so the printed group and feed counts come from the file rather than from
    // the configuration built above.
    CConfig reloaded;
    const double configLoad = Seconds([&] { LoadConfig(reloaded, configPath); });
    std::printf("configuration: %d groups, %d feeds, %.1f MB\n", reloaded.GroupCount(),
                reloaded.FeedCount.load(), std::filesystem::file_size(configPath) / 1e6);
    std::printf("  save %.3f s\n  load %.3f s\n", configSave, configLoad);

    // Removes the temporary directory with every file saved in it.
    std::filesystem::remove_all(dir);
    return 0;
}
