// Times what a reader waits for after clicking a feed of 20,000 stored articles in the tree:
// the article file is read, the unread articles counted and the list filled and painted.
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

// The row count each click must produce; main exits with 1 as soon as the list model reports any
// other number.
constexpr int kArticles = 20000;

// Titles and links carry the index, so no two articles share them. Each description grows by whole
// paragraphs until it reaches at least 850 bytes. Every third article (i = 0, 3, 6, …) is marked
// read.
ArticleList MakeArticles() {
    ArticleList articles;
    const std::string paragraph =
        "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
        "incididunt ut labore et dolore magna aliqua.</p>";
    for (int i = 0; i < kArticles; ++i) {
        CRSSFeed article;
        article.Title = "Article number " + std::to_string(i) + " about something new";
        // Minutes run from 10 to 59 (10 + i % 50 for i % 50 in 0…49), so the minute field always
        // has two digits.
        article.Date = "13 DEC 2026 10:" + std::to_string(10 + i % 50) + ":00";
        while (article.Description.size() < 850) {
            article.Description += paragraph;
        }
        article.Link = "https://news.example.org/articles/" + std::to_string(i) + ".html";
        article.Readed = i % 3 == 0;
        articles.push_back(std::move(article));
    }
    return articles;
}

// Searches the whole tree, children included, and returns the first item whose text begins with
// the given text, or null when none does.
QTreeWidgetItem* ItemStartingWith(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/kestrova-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 1;
    }
    // The trailing slash lets the file names below be appended directly to the folder.
    const std::string dir = std::string(pattern) + "/";
    WriteFileAtomically(dir + "Kestrova.config",
                        "<Kestrova><GroupList><Group1><Name>G</Name><Expanded>true</Expanded>"
                        "<FeedList Link=\"http://127.0.0.1:9/\" Desc=\"Big\" LastCheck=\"\" "
                        "Unread=\"0\" ID=\"1\"/><FeedList Link=\"http://127.0.0.1:9/s\" "
                        "Desc=\"Small\" LastCheck=\"\" Unread=\"0\" ID=\"2\"/></Group1>"
                        "</GroupList><Settings Schedule=\"false\"/></Kestrova>");
    // Only the big feed gets a stored article file; the small feed is selected only so that each
    // round can switch away from the big one.
    SaveArticles(dir + "GBig.config", ArticleFileMode::Display, MakeArticles());

    QApplication app(argc, argv);
    CAppCore core;
    StartupOptions options;
    options.DataDirectory = dir;
    options.LanguageFolder = dir;
    // The temporary folder serves as both data and language folder, so the core starts from the
    // config written above.
    if (core.Start(options) != StartupResult::Started) {
        return 1;
    }
    CMainFrame frame(core);
    frame.SetWindowShown(true);
    frame.resize(1200, 800);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) {
        return 1;
    }
    QTreeWidget* tree = frame.FeedTree()->Tree();
    std::vector<double> times;
    // Each of the five rounds first selects the small feed and lets its events run. The timed
    // selection of the big feed is then a real change of the current item, not a repeat of the one
    // already selected.
    for (int round = 0; round < 5; ++round) {
        tree->setCurrentItem(ItemStartingWith(tree, "Small"));
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        tree->setCurrentItem(ItemStartingWith(tree, "Big"));
        frame.ArticleList()->viewport()->repaint();  // the rows on screen, painted
        // Nanoseconds divided by 1e6 give milliseconds.
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (frame.ArticleList()->Model()->rowCount() != kArticles) {
            std::fprintf(stderr, "the list shows %d rows\n",
                         frame.ArticleList()->Model()->rowCount());
            return 1;
        }
        // Events queued by the switch are handled here, after the measurement, so they do not fall
        // into the next round's timing.
        QApplication::processEvents();
    }
    // With five sorted times, index 5 / 2 = 2 is the median, the front is the best round and the
    // back is the worst.
    std::sort(times.begin(), times.end());
    std::printf(
        "feed of %d articles selected to list painted: median %.0f ms, best %.0f ms, "
        "worst %.0f ms (target < 300 ms)\n",
        kArticles, times[times.size() / 2], times.front(), times.back());
    std::filesystem::remove_all(dir);
    return 0;
}
