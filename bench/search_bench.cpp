// Times the search over all feeds at the size of a heavy user: 1,000 feeds of 500 stored
// articles each (500,000 articles, about 600 MB of article files), written as the program
// writes them. Prints the time to build the index, the time of searches after the first, the
// time to bring the index up to date after an update run, and the size of the index file.
// usage: search_bench [FEEDS [ARTICLES_PER_FEED]]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/model/article_store.h"
#include "core/model/store_file_names.h"
#include "core/search/search_index.h"

using namespace kestrova;

namespace {

// Wall-clock seconds taken by work, measured on the steady clock.
double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A vocabulary of made-up words, some with accents, drawn so that a few are very common and
// most are rare, as in real text.
class Words {
  public:
    // Each word is 2 to 4 syllables from the 20 below, four of which hold non-ASCII UTF-8 bytes,
    // followed by i % 97. The fixed seed makes the vocabulary the same on every run, though two
    // indexes can still produce the same word.
    explicit Words(std::size_t count) {
        static const char* const syllables[] = {"ka",
                                                "ro",
                                                "mi",
                                                "tu",
                                                "be",
                                                "ne",
                                                "sa",
                                                "li",
                                                "do",
                                                "gu",
                                                "fe",
                                                "wa",
                                                "zi",
                                                "po",
                                                "he",
                                                "ja",
                                                "\xC3\xBC"
                                                "r",
                                                "m\xC3\xA4",
                                                "s\xC3\xB6",
                                                "t\xC3\xA9"};
        std::mt19937 random(7);
        for (std::size_t i = 0; i < count; ++i) {
            std::string word;
            const int length = 2 + static_cast<int>(random() % 3);
            for (int s = 0; s < length; ++s) {
                // The modulus 20 matches the number of syllables in the table.
                word += syllables[random() % 20];
            }
            words_.push_back(word + std::to_string(i % 97));
        }
    }
    const std::string& Draw(std::mt19937& random) const {
        // Cubing skews toward the front. For example, u = 0.5 gives 0.125, which is index 7,500 of
        // 60,000. Any u below the cube root of 0.1 (about 0.46) lands in the first 6,000 words.
        // Because u < 1, the index stays below size.
        const double u = std::uniform_real_distribution<double>(0, 1)(random);
        return words_[static_cast<std::size_t>(u * u * u * static_cast<double>(words_.size()))];
    }
    // The queries pick by rank: a low index is a common word and a high one a rare word.
    const std::string& At(std::size_t index) const { return words_[index]; }

  private:
    std::vector<std::string> words_;
};

// Joins count drawn words with single spaces and no trailing space.
std::string Sentence(const Words& words, std::mt19937& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : " ") + words.Draw(random);
    }
    return text;
}

// Makes count articles numbered first to first + count - 1, highest first. Link and guid hold the
// feed and the number, so they are unique per feed and stay apart from later batches.
ArticleList MakeFeed(const Words& words, std::mt19937& random, int feed, int count, int first) {
    ArticleList articles;
    for (int i = count - 1; i >= 0; --i) {  // newest first, as the files hold them
        CRSSFeed article;
        const int n = first + i;
        article.Title = Sentence(words, random, 7);
        article.Autor = "Autor " + words.Draw(random);
        article.Description = "<p>" + Sentence(words, random, 40) + " <b>" +
                              Sentence(words, random, 3) + "</b></p><p>" +
                              Sentence(words, random, 40) + " <a href=\"https://example.org/" +
                              std::to_string(n) + "\">mehr</a></p>";
        article.Link =
            "https://feed" + std::to_string(feed) + ".example.org/a/" + std::to_string(n);
        article.Guid = article.Link;
        // Days cycle 1 to 28, and the month moves on every 28 numbers. Example: n = 30 gives month
        // index 30 / 28 % 12 = 1, hence "02", and day 1 + 30 % 28 = 3, hence "2026-02-03". The
        // minute is 10 + feed % 50.
        const int day = 1 + n % 28;
        // A month index below 9 means months 1 to 9 get a leading "0"; indexes 9 to 11 give 10 to
        // 12.
        article.Date = "2026-" + std::string(n / 28 % 12 < 9 ? "0" : "") +
                       std::to_string(1 + n / 28 % 12) + "-" + (day < 10 ? "0" : "") +
                       std::to_string(day) + "T10:" + std::to_string(10 + feed % 50) + ":00Z";
        article.PullTime = "2026-12-13 10:00";
        articles.push_back(std::move(article));
    }
    return articles;
}

}  // namespace

int main(int argc, char** argv) {
    const int feeds = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int perFeed = argc > 2 ? std::atoi(argv[2]) : 500;
    char pattern[] = "/tmp/kestrova-search-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const std::string dir = std::string(pattern) + "/";

    // The fixed seeds 7 and 11 make every run write the same files and search the same words.
    const Words words(60000);
    std::mt19937 random(11);
    CConfig store;
    std::int32_t group = -1;
    const double written = Seconds([&] {
        for (int f = 0; f < feeds; ++f) {
            // A new group every 50 feeds, so feed f is entry f % 50 of group f / 50. The update
            // loop below relies on this.
            if (f % 50 == 0) {
                group = store.AddGroup("Gruppe " + std::to_string(f / 50));
            }
            const std::string name = "Feed " + std::to_string(f);
            store.AddFeed(group, "https://feed" + std::to_string(f) + ".example.org/rss", name);
            SaveArticles(ArticleStorePath(dir, store.Group(group).Name, name),
                         ArticleFileMode::Update, MakeFeed(words, random, f, perFeed, 0));
        }
    });
    std::uintmax_t fileBytes = 0;
    // The size is taken before any index exists, so the figure counts article files only.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        fileBytes += entry.file_size();
    }
    std::printf("%d feeds, %d articles, %.0f MB of article files (written in %.1f s)\n", feeds,
                feeds * perFeed, static_cast<double>(fileBytes) / 1e6, written);

    {
        // The first index lives in its own scope and is destroyed before the second opens the same
        // file, as a new process would.
        ArticleSearchIndex index(store, dir);
        const double build = Seconds([&] { index.Sync(); });
        std::printf("build the index:                 %8.1f s\n", build);
        std::printf("index file:                      %8.0f MB\n",
                    static_cast<double>(std::filesystem::file_size(index.Path())) / 1e6);
        // The second Sync measures only the check that nothing changed since the build.
        const double unchanged = Seconds([&] { index.Sync(); });
        std::printf("sync with nothing changed:       %8.1f ms\n", unchanged * 1000);
    }

    // A fresh process: the first search opens the file; the figures are for those after it.
    ArticleSearchIndex index(store, dir);
    std::size_t firstHits = 0;
    // The trailing space, as in the finished-word queries below, sets this query apart from the
    // typed-prefix ones, which have none.
    const double first = Seconds([&] { firstHits = index.Search(words.At(5) + " ").size(); });
    std::printf("first search (opens the index):  %8.1f ms (%zu hits)\n", first * 1000, firstHits);

    // Index 59,000 lies near the end of the vocabulary, so Draw seldom picked it; index 3 lies
    // near the start and is among the most common.
    const std::string rare = words.At(59000);
    const std::string common = words.At(3);
    const std::vector<std::pair<std::string, std::string>> queries = {
        {"rare word", rare + " "},
        {"common word", common + " "},
        {"two words", common + " " + words.At(40)},
        {"word being typed (3 letters)", words.At(20000).substr(0, 3)},
        {"word being typed (2 letters)", words.At(20000).substr(0, 2)},
        {"typed letter by letter", words.At(30000)},
        {"no match", "zzzzqx "},
    };
    for (const auto& [what, typed] : queries) {
        std::vector<double> times;
        std::size_t hits = 0;
        // Letter by letter searches every prefix from one byte up, with one time per length. The
        // other queries run 10 times each.
        if (what == "typed letter by letter") {
            std::printf("typed letter by letter (ms):");
            for (std::size_t length = 1; length <= typed.size(); ++length) {
                times.push_back(
                    Seconds([&] { hits = index.Search(typed.substr(0, length)).size(); }));
                std::printf(" %.0f", times.back() * 1000);
            }
            std::printf("\n");
        } else {
            for (int run = 0; run < 10; ++run) {
                times.push_back(Seconds([&] { hits = index.Search(typed).size(); }));
            }
        }
        // After sorting, times[size / 2] is the median and back() the slowest. For ten runs the
        // median is the sixth-fastest.
        std::sort(times.begin(), times.end());
        std::printf("%-32s median %7.1f ms, slowest %7.1f ms (%zu hits of at most 1000)\n",
                    (what + ":").c_str(), times[times.size() / 2] * 1000, times.back() * 1000,
                    hits);
    }

    // An update run that brought 5 new articles to each of 100 feeds.
    for (int f = 0; f < 100; ++f) {
        // Feeds 0 to 99 are the 50 feeds of each of the first two groups, found by the same f / 50
        // and f % 50 split as when they were written.
        const CRSSConfig& g = store.Group(f / 50);
        const std::string path = ArticleStorePath(dir, g.Name, g.Feed(f % 50).Desc);
        ArticleList articles;
        LoadArticles(path, ArticleFileMode::Update, articles);
        // The new articles are numbered perFeed to perFeed + 4, so their links differ from the
        // stored ones. Inserting them at the front keeps the file highest-numbered first.
        ArticleList fresh = MakeFeed(words, random, f, 5, perFeed);
        articles.insert(articles.begin(), fresh.begin(), fresh.end());
        SaveArticles(path, ArticleFileMode::Update, articles);
        index.NoteChanged(ArticleStoreFileName(g.Name, g.Feed(f % 50).Desc));
    }
    // Only ApplyNoted is timed; the file rewrites and the NoteChanged calls above are not.
    const double refresh = Seconds([&] { index.ApplyNoted(); });
    std::printf("after a run (100 feeds, 5 new):  %8.1f ms\n", refresh * 1000);

    std::filesystem::remove_all(dir);
    return 0;
}
