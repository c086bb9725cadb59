// Times merging a feed document into an article store: a feed of N new articles into a store
// of N, with distinct descriptions (real feeds) and with one description shared by all (the
// worst case of the matching rule, which the merge's deadline bounds); then a feed whose
// 20,200 stored articles were all deleted (title, link and guid left of each) and that share
// a title (microblog feeds give none), merged with 20,200 items again and with 20,200 new.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/fetch/article_merge.h"

using namespace kestrova;

namespace {

ArticleList MakeArticles(int count, int first, bool sharedDescription) {
    ArticleList articles;
    for (int i = first; i < first + count; ++i) {
        CRSSFeed article;
        article.Title = "Article number " + std::to_string(i) + " about something new";
        article.Description = sharedDescription ? std::string("The same text for all")
                                                : "Text of article " + std::to_string(i);
        article.Link = "https://news.example.org/articles/" + std::to_string(i) + ".html";
        articles.push_back(article);
    }
    return articles;
}

}  // namespace

int main(int argc, char** argv) {
    // "merge_bench deleted" runs only the deleted feed, for instruction counts (perf stat).
    const bool onlyDeleted = argc > 1 && std::string(argv[1]) == "deleted";
    std::printf("%-8s %-12s %10s %10s %s\n", "articles", "descriptions", "added", "seconds",
                "complete");
    for (const bool shared : {false, true}) {
        if (onlyDeleted) {
            break;
        }
        for (const int count : {1000, 10000, 50000}) {
            ArticleList stored = MakeArticles(count, 0, shared);
            const ArticleList parsed = MakeArticles(count, count, shared);
            MergeBudget budget;
            budget.Deadline = ThreadCpuClock::now() + std::chrono::seconds(10);
            bool complete = true;
            const auto start = std::chrono::steady_clock::now();
            const std::size_t added = MergeNewArticles(parsed, stored, {}, budget, &complete);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%-8d %-12s %10zu %10.3f %s\n", count, shared ? "shared" : "distinct",
                        added, seconds, complete ? "yes" : "no (deadline)");
        }
    }
    std::printf("\n%-8s %-22s %10s %10s %s\n", "stored", "deleted, shared title", "added",
                "seconds", "complete");
    for (const bool fresh : {false, true}) {
        ArticleList stored;
        ArticleList parsed;
        for (int i = 0; i < 20200; ++i) {
            CRSSFeed article;
            article.Link = "https://social.example.org/@someone/" + std::to_string(i);
            article.Guid = article.Link;
            article.Active = false;
            stored.push_back(article);
            article.Active = true;
            article.Description = "Post number " + std::to_string(i);
            if (fresh) {
                article.Link += "/new";
                article.Guid = article.Link;
            }
            parsed.push_back(article);
        }
        MergeBudget budget;
        budget.Deadline = ThreadCpuClock::now() + std::chrono::seconds(60);
        bool complete = true;
        const auto start = std::chrono::steady_clock::now();
        const std::size_t added = MergeNewArticles(parsed, stored, {}, budget, &complete);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-8d %-22s %10zu %10.3f %s\n", 20200, fresh ? "20,200 new" : "sent again",
                    added, seconds, complete ? "yes" : "no (deadline)");
    }
    return 0;
}
