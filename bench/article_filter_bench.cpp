// Figures for the search field, the unread-only switch and the sorting headings on a feed of
// 20,000 articles: preparing the list once, then each keystroke and each sort.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/model/article_filter.h"

using namespace kestrova;

namespace {

constexpr int kArticles = 20000;

ArticleList MakeFeed() {
    const char* words[] = {"market",   "weather", "election", "football", "science",
                           "Kestrova", "Über",    "Москва",   "release",  "concert"};
    ArticleList articles;
    articles.reserve(kArticles);
    for (int i = 0; i < kArticles; ++i) {
        CRSSFeed article;
        article.Title = std::string("News ") + words[i % 10] + " number " + std::to_string(i);
        for (int p = 0; p < 12; ++p) {
            article.Description += "<p>Paragraph " + std::to_string(p) + " about " +
                                   words[(i + p) % 10] +
                                   " with <a href=\"http://example.org/\">a link</a> and some "
                                   "ordinary text to make it as long as real ones are.</p>";
        }
        // Both stored forms, Atom's and the cleaned RSS one.
        char date[32];
        std::snprintf(date, sizeof date,
                      i % 3 == 0 ? "2026-11-%02dT10:00:00Z" : "%02d NOV 2026 10:00:00", 1 + i % 28);
        article.Date = date;
        article.Readed = i % 4 != 0;
        articles.push_back(std::move(article));
    }
    return articles;
}

// Wall-clock milliseconds; on a busy shared machine the processor time below says more.
template <typename F>
double Milliseconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Processor milliseconds of this process.
template <typename F>
double CpuMilliseconds(F&& work) {
    const std::clock_t start = std::clock();
    work();
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace

int main() {
    const ArticleList articles = MakeFeed();
    std::size_t bytes = 0;
    for (const CRSSFeed& article : articles) {
        bytes += article.Title.size() + article.Description.size();
    }
    std::printf("feed: %d articles, %.1f MB of title and text\n", kArticles, bytes / 1e6);

    ArticleFilter filter;
    std::printf("fill the list (parse every date): %.1f ms\n",
                Milliseconds([&] { filter.Build(articles); }));

    const std::string typed = "concert number 1999";
    std::size_t rows = 0;
    {
        // While the program is idle the text is folded in shares of 500 articles; each share
        // holds up the window this long.
        ArticleFilter idle;
        idle.Build(articles);
        double worstShare = 0;
        bool done = false;
        while (!done) {
            worstShare = std::max(worstShare,
                                  Milliseconds([&] { done = idle.PrepareSearch(articles, 500); }));
        }
        std::printf(
            "folding in idle shares of 500 articles: %.1f ms at worst per share; first "
            "keystroke after it: %.1f ms\n",
            worstShare,
            Milliseconds([&] { rows = idle.Select(articles, typed.substr(0, 1), false).size(); }));
    }
    {
        // The same first keystroke again, counted in processor time.
        ArticleFilter fresh;
        fresh.Build(articles);
        std::printf("first keystroke, processor time: %.1f ms\n", CpuMilliseconds([&] {
                        rows = fresh.Select(articles, typed.substr(0, 1), false).size();
                    }));
    }
    // The first keystroke also folds every title and text once.
    std::printf("first keystroke (folds all text once): %.1f ms\n", Milliseconds([&] {
                    rows = filter.Select(articles, typed.substr(0, 1), false).size();
                }));
    double worst = 0;
    double total = 0;
    for (std::size_t length = 2; length <= typed.size(); ++length) {
        const double ms = Milliseconds(
            [&] { rows = filter.Select(articles, typed.substr(0, length), false).size(); });
        worst = std::max(worst, ms);
        total += ms;
    }
    std::printf(
        "typing on to \"%s\": %zu keystrokes, %.1f ms each on average, %.1f ms at worst, "
        "%zu rows left\n",
        typed.c_str(), typed.size() - 1, total / (typed.size() - 1), worst, rows);

    std::vector<std::size_t> selected;
    const double unreadOnly = Milliseconds([&] { selected = filter.Select(articles, "", true); });
    std::printf("unread-only switch: %.1f ms (%zu rows)\n", unreadOnly, selected.size());
    std::vector<std::size_t> all = filter.Select(articles, "", false);
    std::printf("sort by date, newest first: %.1f ms\n", Milliseconds([&] {
                    filter.Sort(articles, {ArticleSortKey::Date, true}, all);
                }));
    std::printf("sort by title: %.1f ms\n", Milliseconds([&] {
                    filter.Sort(articles, {ArticleSortKey::Title, false}, all);
                }));
    std::printf("back to the stored order: %.1f ms\n",
                Milliseconds([&] { filter.Sort(articles, {}, all); }));
    return 0;
}
