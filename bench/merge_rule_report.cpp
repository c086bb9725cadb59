// Reads every feed document of the shared corpus the way an update reads a download and
// merges its articles into an empty store: once by the title rule the program used before
// guids and links told articles apart, once by today's rule. Prints how many articles each
// keeps, what a second update adds, and what the first update after an upgrade adds to a
// store the earlier rule wrote.
//
//   merge_rule_report [CORPUS_DIR]     (default: ../shared/corpus beside the source tree)
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/fetch/article_merge.h"
#include "core/fetch/feed_reading.h"
#include "core/model/file_utils.h"

using namespace kestrova;

namespace {

std::vector<std::string> FeedPaths(const std::string& corpus) {
    std::vector<std::string> paths;
    std::ifstream manifest(corpus + "MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);  // header
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string path;
        std::string source;
        std::string kind;
        std::getline(fields, path, '\t');
        std::getline(fields, source, '\t');
        std::getline(fields, kind, '\t');
        if (kind != "opml") {
            paths.push_back(path);
        }
    }
    return paths;
}

// The earlier rule: a stored article whose title contains the parsed one and whose
// description is the same or empty; a shorter title with another link did not count.
bool KnownBefore(const std::string& title, const std::string& description, const std::string& link,
                 const ArticleList& stored) {
    for (const CRSSFeed& candidate : stored) {
        const bool sameTitle = candidate.Title == title;
        if ((candidate.Description.empty() || candidate.Description == description) &&
            (sameTitle || candidate.Title.find(title) != std::string::npos) &&
            (sameTitle || candidate.Link.empty() || link.empty() || candidate.Link == link)) {
            return true;
        }
    }
    return false;
}

ArticleList MergeBefore(const ParsedFeed& feed) {
    ArticleList stored;
    for (std::size_t i = 0; i < feed.Articles.size(); ++i) {
        const CRSSFeed& article = feed.Articles[i];
        const EarlierReading& earlier = feed.Earlier[i];
        if (KnownBefore(article.Title, article.Description, article.Link, stored) ||
            (!earlier.Title.empty() &&
             KnownBefore(earlier.Title, earlier.Description, earlier.Link, stored))) {
            continue;
        }
        stored.push_back(article);
        stored.back().Guid.clear();  // that version kept no guid
    }
    return stored;
}

struct Difference {
    std::string Path;
    std::size_t Before = 0;
    std::size_t Now = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::string corpus = argc > 1 ? argv[1] : KESTROVA_CORPUS_DIR;
    if (!corpus.empty() && corpus.back() != '/') {
        corpus += '/';
    }
    if (!FileExists(corpus + "MANIFEST.tsv")) {
        std::fprintf(stderr, "no corpus at %s (give its folder as the argument)\n", corpus.c_str());
        return 2;
    }
    std::size_t documents = 0;
    std::size_t read = 0;
    std::size_t items = 0;
    std::size_t keptBefore = 0;
    std::size_t keptNow = 0;
    std::size_t secondUpdate = 0;
    std::size_t upgradeAdds = 0;
    std::size_t upgradeAgain = 0;
    // Stored articles a merge changed in place (an edit taken, a guid given): each costs a
    // rewrite of the store, which an unchanged document must never cause.
    std::size_t secondChanged = 0;
    std::size_t upgradeChanged = 0;
    std::size_t upgradeChangedAgain = 0;
    std::size_t withGuid = 0;
    std::vector<Difference> differences;
    for (const std::string& path : FeedPaths(corpus)) {
        ++documents;
        std::string bytes;
        ReadWholeFile(corpus + path, &bytes);
        const FeedReading reading =
            ReadFeedBytes(bytes, "", "https://feeds.example.org/" + path, 1118845805);
        if (!reading.Ok) {
            continue;
        }
        ++read;
        const ParsedFeed& feed = reading.Feed;
        items += feed.Articles.size();
        withGuid += static_cast<std::size_t>(
            std::count_if(feed.Articles.begin(), feed.Articles.end(),
                          [](const CRSSFeed& article) { return !article.Guid.empty(); }));

        const ArticleList before = MergeBefore(feed);
        ArticleList now;
        const std::size_t added = MergeNewArticles(feed.Articles, now, feed.Earlier);
        keptBefore += before.size();
        keptNow += added;
        std::size_t changed = 0;
        secondUpdate += MergeNewArticles(feed.Articles, now, feed.Earlier, {}, nullptr, &changed);
        secondChanged += changed;
        if (before.size() != added) {
            differences.push_back({path, before.size(), added});
        }

        ArticleList upgraded = before;
        upgradeAdds +=
            MergeNewArticles(feed.Articles, upgraded, feed.Earlier, {}, nullptr, &changed);
        upgradeChanged += changed;
        upgradeAgain +=
            MergeNewArticles(feed.Articles, upgraded, feed.Earlier, {}, nullptr, &changed);
        upgradeChangedAgain += changed;
    }
    const auto gain = [](const Difference& d) {
        return static_cast<std::ptrdiff_t>(d.Now) - static_cast<std::ptrdiff_t>(d.Before);
    };
    std::sort(differences.begin(), differences.end(),
              [&](const Difference& a, const Difference& b) { return gain(a) > gain(b); });
    std::printf("documents %zu, read as feeds %zu, items read %zu (%zu with a guid or id)\n",
                documents, read, items, withGuid);
    std::printf("articles kept by the earlier rule %zu, by today's rule %zu: %zd more\n",
                keptBefore, keptNow,
                static_cast<std::ptrdiff_t>(keptNow) - static_cast<std::ptrdiff_t>(keptBefore));
    std::printf("a second update adds %zu and changes %zu\n", secondUpdate, secondChanged);
    std::printf(
        "the first update after the upgrade adds %zu to the earlier stores and changes "
        "%zu, the next adds %zu and changes %zu\n",
        upgradeAdds, upgradeChanged, upgradeAgain, upgradeChangedAgain);
    std::printf("documents where the rules differ: %zu\n", differences.size());
    for (const Difference& difference : differences) {
        std::printf("  %4zu -> %4zu  %s\n", difference.Before, difference.Now,
                    difference.Path.c_str());
    }
    return 0;
}
