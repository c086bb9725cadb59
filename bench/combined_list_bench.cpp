// Times what a reader waits for after clicking a list across feeds: "Ungelesene Artikel" over
// 1,000 feeds holding 500,000 stored articles (every feed file read, the list filled, sorted
// and painted), and one group of 100 feeds (50,000 articles). Pass a smaller number of
// articles per feed as the first argument for a quicker run.
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/app_core.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"
#include "gui/frame/main_frame.h"
#include "gui/list/article_list.h"
#include "gui/list/article_list_model.h"
#include "gui/tree/feed_tree.h"

using namespace kestrova;

namespace {

// Ten groups of 100 feeds make 1,000 feeds; at the default 500 articles per feed that gives
// 500,000 articles.
constexpr int kGroups = 10;
constexpr int kFeedsPerGroup = 100;

// Titles and links carry both the feed number and the article number, so nothing repeats across
// feeds. Hours run from 10 to 21 and minutes from 10 to 59. Every third article is read and every
// 97th (i = 0, 97, 194, …) is starred.
ArticleList MakeArticles(int feed, int count) {
    ArticleList articles;
    const std::string paragraph =
        "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
        "incididunt ut labore et dolore magna aliqua.</p>";
    for (int i = 0; i < count; ++i) {
        CRSSFeed article;
        article.Title = "Article " + std::to_string(i) + " of feed " + std::to_string(feed);
        article.Date = "13 DEC 2026 " + std::to_string(10 + i % 12) + ":" +
                       std::to_string(10 + i % 50) + ":00";
        article.Description = paragraph + paragraph;
        article.Link =
            "https://news.example.org/" + std::to_string(feed) + "/" + std::to_string(i) + ".html";
        article.Readed = i % 3 == 0;
        article.Starred = i % 97 == 0;
        article.PullTime = "2026-12-13 10:00";
        articles.push_back(std::move(article));
    }
    return articles;
}

QTreeWidgetItem* ItemStartingWith(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Takes its own copy, so sorting it leaves the caller's order alone; for the three rounds timed
// here, index 3 / 2 = 1 is the middle value.
double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // atoi turns a non-number into 0, and max raises that, like any negative, to 1; an argument of
    // 20 gives 20 articles per feed, 20,000 in all.
    const int perFeed = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    char pattern[] = "/tmp/kestrova-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const std::string dir = std::string(pattern) + "/";
    // The config is built up as text while each feed's article file is written, one group element
    // at a time, Group1 to Group10 with the names G0 to G9.
    std::string config = "<Kestrova><GroupList>";
    int feed = 0;
    for (int g = 0; g < kGroups; ++g) {
        const std::string group = "Group" + std::to_string(g + 1);
        config += "<" + group + "><Name>G" + std::to_string(g) + "</Name>";
        // feed keeps counting across groups, so the feeds are named Feed0 to Feed999 with IDs 1 to
        // 1000.
        for (int f = 0; f < kFeedsPerGroup; ++f, ++feed) {
            const std::string name = "Feed" + std::to_string(feed);
            config += "<FeedList Link=\"http://127.0.0.1:9/" + name + "\" Desc=\"" + name +
                      "\" LastCheck=\"\" Unread=\"0\" ID=\"" + std::to_string(feed + 1) + "\"/>";
            // Each feed's articles are saved at the path ArticleStorePath gives for its group name
            // and feed name.
            SaveArticles(ArticleStorePath(dir, "G" + std::to_string(g), name),
                         ArticleFileMode::Display, MakeArticles(feed, perFeed));
        }
        config += "</" + group + ">";
    }
    config += "</GroupList><Settings Schedule=\"false\"/></Kestrova>";
    WriteFileAtomically(dir + "Kestrova.config", config);
    const int total = kGroups * kFeedsPerGroup * perFeed;

    QApplication app(argc, argv);
    CAppCore core;
    StartupOptions options;
    options.DataDirectory = dir;
    options.LanguageFolder = dir;
    if (core.Start(options) != StartupResult::Started) {
        return 1;
    }
    // The timer starts only after core.Start, so windowMs covers just the construction of the main
    // frame.
    QElapsedTimer startup;
    startup.start();
    CMainFrame frame(core);
    const double windowMs = static_cast<double>(startup.nsecsElapsed()) / 1e6;
    frame.SetWindowShown(true);
    frame.resize(1200, 800);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) {
        return 1;
    }
    QTreeWidget* tree = frame.FeedTree()->Tree();
    // Each of three rounds first selects Feed0 and lets its events run, so the timed selection is
    // a real change. rows ends up holding the row count the last round leaves in the list model.
    const auto timeShowing = [&](const QString& item, int& rows) {
        std::vector<double> times;
        for (int round = 0; round < 3; ++round) {
            // A prefix match on "Feed0" finds only that feed, because no other name among Feed0 to
            // Feed999 starts with it.
            tree->setCurrentItem(ItemStartingWith(tree, "Feed0"));
            QApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            tree->setCurrentItem(ItemStartingWith(tree, item));
            frame.ArticleList()->viewport()->repaint();  // the rows on screen, painted
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            rows = frame.ArticleList()->Model()->rowCount();
            QApplication::processEvents();
        }
        return times;
    };
    int unreadRows = 0;
    const std::vector<double> unread = timeShowing("Ungelesene Artikel", unreadRows);
    int groupRows = 0;
    // "G3" matches only the fourth group, which holds Feed300 to Feed399: 100 feeds, 50,000
    // articles at the default size.
    const std::vector<double> group = timeShowing("G3", groupRows);
    std::printf("%d feeds, %d articles; window with its tree (starred articles counted): %.0f ms\n",
                kGroups * kFeedsPerGroup, total, windowMs);
    std::printf(
        "\"Ungelesene Artikel\" (%d rows of %d articles) selected to list painted: median "
        "%.0f ms, best %.0f ms\n",
        unreadRows, total, Median(unread), *std::min_element(unread.begin(), unread.end()));
    std::printf(
        "a group of %d feeds (%d rows) selected to list painted: median %.0f ms, best "
        "%.0f ms\n",
        kFeedsPerGroup, groupRows, Median(group), *std::min_element(group.begin(), group.end()));
    std::filesystem::remove_all(dir);
    return 0;
}
